// Debian's Firefox ESR through puppeteer-core over WebDriver BiDi: headless, no geckodriver. A
// touch screen is a second browser whose only pointer is coarse and cannot hover, as a tablet's.
import puppeteer from 'puppeteer-core';

const touchScreen = { 'ui.primaryPointerCapabilities': 1, 'ui.allPointerCapabilities': 1, 'dom.w3c_touch_events.enabled': 1 };
const start = (touch) => puppeteer.launch({
  browser: 'firefox',
  executablePath: process.env.QUENVO_FIREFOX || '/usr/bin/firefox-esr',
  headless: true,
  extraPrefsFirefox: { 'intl.accept_languages': 'zh-CN', ...(touch ? touchScreen : {}) },
});

export async function launch() {
  const browsers = { desktop: await start(false), touch: null };
  return {
    name: 'firefox',
    can: new Set(['ratio', 'resize', 'touch', 'initScript']),
    async open(url, { viewport, ratio = 1, touch = false, initScript } = {}) {
      const browser = touch ? (browsers.touch ??= await start(true)) : browsers.desktop;
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      const setView = (size) => page.setViewport({ ...size, deviceScaleFactor: ratio, hasTouch: touch, isMobile: touch });
      await setView(viewport);
      if (initScript) await page.evaluateOnNewDocument(initScript);
      await page.goto(url);
      // Puppeteer presses one key at a time; a chord is its modifiers held around the last key.
      const press = async (chord) => {
        const keys = chord === '+' ? ['+'] : chord.split('+');
        for (const k of keys.slice(0, -1)) await page.keyboard.down(k);
        await page.keyboard.press(keys.at(-1));
        for (const k of keys.slice(0, -1).reverse()) await page.keyboard.up(k);
      };
      return {
        evaluate: (fn, arg) => page.evaluate(fn, arg),
        click: (x, y) => page.mouse.click(x, y),
        tap: (x, y) => page.touchscreen.tap(x, y),
        touchDrag: async (points) => {
          const finger = await page.touchscreen.touchStart(points[0].x, points[0].y);
          for (const point of points.slice(1)) await finger.move(point.x, point.y);
          await finger.end();
        },
        press,
        down: (key) => page.keyboard.down(key),
        up: (key) => page.keyboard.up(key),
        type: (text) => page.keyboard.type(text),
        screenshot: async () => Buffer.from(await page.screenshot()),
        setView,
        reload: () => page.reload(),
        close: () => context.close(),
      };
    },
    async close() {
      for (const browser of Object.values(browsers)) if (browser) await browser.close();
    },
  };
}
