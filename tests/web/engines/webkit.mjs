// The two WebKits through their WebDriver servers, driven by selenium-webdriver, which is only
// ever pointed at the server started here (usingServer) and so never looks for a driver itself:
//   webkitgtk: WebKitGTK's WebKitWebDriver and MiniBrowser, on an Xvfb screen of its own; GDK_SCALE
//              gives a whole pixel ratio;
//   wpe:       WPE WebKit's WPEWebDriver and cog on its headless platform, an older WebKit (the one
//              Safari 16 is built on); it has no pointing device, so the page sees a touch screen,
//              and its view is a fixed 800 x 600 at ratio 1.
// One driver and one browser session per page, so every page starts with nothing stored.
import { Builder, Key, Origin } from 'selenium-webdriver';
import { spawn } from 'node:child_process';
import net from 'node:net';

const keys = {
  Tab: Key.TAB, Shift: Key.SHIFT, Control: Key.CONTROL, Enter: Key.ENTER, Escape: Key.ESCAPE, End: Key.END,
  Home: Key.HOME, Backspace: Key.BACK_SPACE, Delete: Key.DELETE, ArrowLeft: Key.ARROW_LEFT, ArrowRight: Key.ARROW_RIGHT,
};
const key = (name) => keys[name] ?? name;

const freePort = () => new Promise((resolve) => {
  const probe = net.createServer();
  probe.listen(0, '127.0.0.1', () => { const { port } = probe.address(); probe.close(() => resolve(port)); });
});

// Xvfb on a display it picks itself; resolves to { display, stop }.
function startXvfb(size) {
  return new Promise((resolve, reject) => {
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${size}x24`, '-nolisten', 'tcp', '-noreset'],
      { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
    let out = '';
    xvfb.stdio[3].on('data', (chunk) => {
      out += chunk;
      if (out.includes('\n')) resolve({ display: `:${out.trim()}`, stop: () => xvfb.kill() });
    });
    xvfb.on('exit', () => reject(new Error('Xvfb did not start')));
  });
}

async function startDriver(binary, env) {
  const port = await freePort();
  const server = spawn(binary, [`--port=${port}`], { stdio: 'ignore', env });
  const url = `http://127.0.0.1:${port}`;
  for (let tries = 0; tries < 100; ++tries) {
    if (await fetch(`${url}/status`).then((r) => r.ok, () => false)) return { url, stop: () => server.kill() };
    await new Promise((r) => setTimeout(r, 100));
  }
  server.kill();
  throw new Error(`${binary} did not start`);
}

const engines = {
  webkitgtk: {
    driver: '/usr/bin/WebKitWebDriver',
    ratios: [1, 2],
    capabilities: {
      browserName: 'MiniBrowser',
      'webkitgtk:browserOptions': { binary: '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser', args: ['--automation'] },
    },
    can: ['ratio', 'resize'],
  },
  wpe: {
    driver: '/usr/bin/WPEWebDriver',
    ratios: [1],
    capabilities: {
      browserName: 'cog',
      'wpe:browserOptions': { binary: '/usr/bin/cog', args: ['--automation', '--platform=headless'] },
    },
    can: [],
  },
};

export async function launch(name) {
  const engine = engines[name];
  const screen = name === 'webkitgtk' ? await startXvfb('2560x2048') : null;
  const env = { ...process.env, LANG: 'zh_CN.UTF-8', ...(screen ? { DISPLAY: screen.display } : {}) };
  delete env.WAYLAND_DISPLAY;
  // GDK_SCALE is read when the browser starts: a driver for each ratio asked for.
  const drivers = new Map();
  const sessions = new Set();  // quit at the end too, should a scenario fail before closing its page
  const driverFor = async (ratio) => {
    if (!drivers.has(ratio))
      drivers.set(ratio, await startDriver(engine.driver, name === 'webkitgtk' ? { ...env, GDK_SCALE: String(ratio) } : env));
    return drivers.get(ratio);
  };
  return {
    name,
    can: new Set(engine.can),
    ratios: engine.ratios,
    async open(url, { viewport, ratio = 1 } = {}) {
      if (!engine.ratios.includes(ratio)) throw new Error(`${name} has no pixel ratio ${ratio}`);
      const driver = await new Builder().usingServer((await driverFor(ratio)).url).withCapabilities(engine.capabilities).build();
      sessions.add(driver);
      const window = driver.manage().window();
      // The window's size is asked for; the view is that less the browser's own bars.
      const setView = async (size) => {
        await window.setRect({ x: 0, y: 0, ...size });
        const [width, height] = await driver.executeScript('return [innerWidth, innerHeight]');
        if (width !== size.width || height !== size.height)
          await window.setRect({ width: 2 * size.width - width, height: 2 * size.height - height });
      };
      if (viewport && engine.can.includes('resize')) await setView(viewport);
      await driver.get(url);
      const actions = () => driver.actions({ async: true });
      const press = async (chord) => {
        const parts = chord === '+' ? ['+'] : chord.split('+').map(key);
        let a = actions();
        for (const k of parts.slice(0, -1)) a = a.keyDown(k);
        a = a.keyDown(parts.at(-1)).keyUp(parts.at(-1));
        for (const k of parts.slice(0, -1).reverse()) a = a.keyUp(k);
        await a.perform();
      };
      return {
        evaluate: (fn, arg) => driver.executeScript(`return (${fn})(arguments[0]);`, arg),
        click: (x, y) => actions().move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT, duration: 0 }).press().release().perform(),
        press,
        down: (k) => actions().keyDown(key(k)).perform(),
        up: (k) => actions().keyUp(key(k)).perform(),
        type: (text) => actions().sendKeys(text).perform(),
        screenshot: async () => Buffer.from(await driver.takeScreenshot(), 'base64'),
        setView,
        reload: () => driver.navigate().refresh(),
        close: () => { sessions.delete(driver); return driver.quit(); },
      };
    },
    async close() {
      for (const driver of sessions) await driver.quit().catch(() => {});
      for (const d of drivers.values()) d.stop();
      if (screen) screen.stop();
    },
  };
}
