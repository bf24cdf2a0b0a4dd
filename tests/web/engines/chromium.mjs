// Debian's chromium through Playwright's driver library: the one engine with the DevTools
// protocol, so the only one that emulates touch, device pixel ratios per page, and going offline.
import { chromium } from 'playwright-core';

export async function launch() {
  const browser = await chromium.launch({
    executablePath: process.env.QUENVO_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--lang=zh-CN'],
  });
  return {
    name: 'chromium',
    can: new Set(['ratio', 'resize', 'touch', 'initScript', 'devtools']),
    // options: viewport, ratio, touch, initScript (run before the page's own scripts).
    async open(url, { viewport, ratio = 1, touch = false, initScript } = {}) {
      const context = await browser.newContext({ viewport, locale: 'zh-CN', deviceScaleFactor: ratio, hasTouch: touch, isMobile: touch });
      if (initScript) await context.addInitScript(initScript);
      const page = await context.newPage();
      await page.goto(url);
      return {
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        click: (x, y) => page.mouse.click(x, y),
        tap: (x, y) => page.touchscreen.tap(x, y),
        // One finger down at the first point, moved through the others, lifted.
        touchDrag: async (points) => {
          const cdp = await context.newCDPSession(page);
          const touch = (type, touchPoints) => cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
          await touch('touchStart', [points[0]]);
          for (const point of points.slice(1)) await touch('touchMove', [point]);
          await touch('touchEnd', []);
          await cdp.detach();
        },
        press: (key) => page.keyboard.press(key),
        down: (key) => page.keyboard.down(key),
        up: (key) => page.keyboard.up(key),
        type: (text) => page.keyboard.type(text),
        screenshot: () => page.screenshot(),
        setView: (size) => page.setViewportSize(size),
        reload: () => page.reload(),
        close: () => context.close(),
        devtools: { page, context },
      };
    },
    close: () => browser.close(),
  };
}
