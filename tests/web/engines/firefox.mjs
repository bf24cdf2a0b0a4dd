// Debian's Firefox ESR through puppeteer-core over WebDriver BiDi: headless, no geckodriver.
import puppeteer from 'puppeteer-core';

export async function launch() {
  const browser = await puppeteer.launch({
    browser: 'firefox',
    executablePath: process.env.QUENVO_FIREFOX || '/usr/bin/firefox-esr',
    headless: true,
    extraPrefsFirefox: { 'intl.accept_languages': 'zh-CN' },
  });
  return {
    name: 'firefox',
    can: new Set(['ratio', 'resize']),
    async open(url, { viewport, ratio = 1 } = {}) {
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      await page.setViewport({ ...viewport, deviceScaleFactor: ratio });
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
        press,
        down: (key) => page.keyboard.down(key),
        up: (key) => page.keyboard.up(key),
        type: (text) => page.keyboard.type(text),
        screenshot: async () => Buffer.from(await page.screenshot()),
        setView: (size) => page.setViewport({ ...size, deviceScaleFactor: ratio }),
        reload: () => page.reload(),
        close: () => context.close(),
      };
    },
    close: () => browser.close(),
  };
}
