// The browser suite: the page served from 127.0.0.1 and used as a child would (clicks and taps,
// typed digits, Tab, Enter and Esc) in one browser engine (engines/): Debian's chromium, Firefox ESR,
// WebKitGTK or WPE WebKit. Scenarios that need what only one engine's driver gives (touch, pixel
// ratios changed under the page, going offline) are played where it is. Closes with
// "N passed, N failed" and exits 1 on any failure.
//   node e2e.mjs --engine chromium|firefox|webkitgtk|wpe --page DIR --fault-page DIR [--screenshots DIR] [--only NAME]
import { launchEngine } from './engines/index.mjs';
import { serve } from '../../tools/web/serve.mjs';
import {
  sleep, until, element, control, value, labelText, focused, windowNames, view, waitForWindow, waitForGone, windowState,
  problem, answer, setRange, exitCode, openAbout, answerRightly,
} from './user.mjs';
import { spawn } from 'node:child_process';
import crypto from 'node:crypto';
import http from 'node:http';
import { fileURLToPath } from 'node:url';
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';

const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, arg, i, all) => (i % 2 ? pairs : [...pairs, [arg.replace(/^--/, ''), all[i + 1]]]), []));
if (!args.page || !args['fault-page']) {
  console.error('e2e.mjs: --page and --fault-page name the pages to test');
  process.exit(2);
}
const engineName = args.engine || 'chromium';
const shots = args.screenshots && path.join(args.screenshots, engineName);
if (shots) fs.mkdirSync(shots, { recursive: true });

let passed = 0, failed = 0;
// Compared as JSON with the keys in order: the WebDriver servers hand objects back sorted.
const canonical = (v) => JSON.stringify(v, (key, x) => (x && typeof x === 'object' && !Array.isArray(x)
  ? Object.fromEntries(Object.entries(x).sort(([a], [b]) => (a < b ? -1 : a > b))) : x));
function expect(name, actual, expected) {
  const same = canonical(actual) === canonical(expected);
  if (same) {
    passed++;
    console.log(`ok   ${name}`);
  } else {
    failed++;
    console.log(`FAIL ${name}: got ${JSON.stringify(actual)}, expected ${JSON.stringify(expected)}`);
  }
  return same;
}

const title = 'Pimbo“Quenvo”V2.5';
const mainSize = { width: 358, height: 262 };
const verdictSize = { width: 176, height: 174 };
const aboutSize = { width: 280, height: 166 };
// The verdict windows' backgrounds: yellow-green for a right answer, light red for a wrong one.
const yellowGreen = [128, 224, 0], lightRed = [255, 128, 128];
const centred = (size, viewport) => ({ left: Math.trunc((viewport.width - size.width) / 2), top: Math.trunc((viewport.height - size.height) / 2) });
const scaled = (size, scale) => ({ width: size.width * scale, height: size.height * scale });

async function shot(page, name) {
  if (shots) fs.writeFileSync(path.join(shots, name), await page.screenshot());
}

// Whether the rose shows more than one picture within two seconds, as a person sees it: the
// screen's pixels where it stands. With a DevTools session the pictures are taken through it:
// Playwright's own screenshots put back the context's pixel ratio, undoing one the session has set.
async function plays(page, windowName, cdp = null) {
  const rose = element(page, `.qwindow[data-name="${windowName}"] .qpicture`);
  const box = await rose.boundingBox();
  const ratio = await page.evaluate(() => devicePixelRatio);
  const take = async () => {
    if (cdp) return (await cdp.send('Page.captureScreenshot', { clip: { ...box, scale: 1 } })).data;
    const picture = decodePng(await page.screenshot());
    const rows = [];
    for (let y = Math.ceil(box.y * ratio); y < Math.floor((box.y + box.height) * ratio); ++y)
      for (let x = Math.ceil(box.x * ratio); x < Math.floor((box.x + box.width) * ratio); ++x) rows.push(picture.rgb(x, y).join(','));
    return crypto.createHash('sha256').update(rows.join(';')).digest('hex');
  };
  const seen = new Set();
  for (let i = 0; i < 20 && seen.size < 2; ++i) {
    seen.add(await take());
    await sleep(100);
  }
  return seen.size > 1;
}

// The canvases of a window (labels, pictures, the background, the rose's frames) whose pixels are
// not the screen's at that ratio, or that show one colour only: "WxH for CSS WxH" or "WxH blank"
// each; none when all are sharp and painted. A window without canvases has painted nothing.
async function canvasFaults(page, windowName, ratio) {
  return page.evaluate(([name, ratio]) => {
    const canvases = [...document.querySelectorAll(`.qwindow[data-name="${name}"] canvas`)];
    if (!canvases.length) return [`${name} has no canvases`];
    const found = [];
    for (const c of canvases) {
      const { width: cw, height: ch } = c.getBoundingClientRect();
      if (c.width !== Math.round(cw * ratio) || c.height !== Math.round(ch * ratio))
        found.push(`${c.width}x${c.height} for CSS ${cw}x${ch}`);
      else if (!c.width || !c.height || new Set(new Uint32Array(c.getContext('2d').getImageData(0, 0, c.width, c.height).data.buffer)).size < 2)
        found.push(`${c.width}x${c.height} blank`);
    }
    return found;
  }, [windowName, ratio]);
}

// The right-answer rose: 15 frames of 48 x 48 pixels.
const rightRose = { frames: 15, side: 48 };
// What is wrong with the frames of a window's rose in the strip the browser animates, at the
// screen's pixels: the strip's size, and each frame, read at its own place in the strip: not fully
// opaque (the box's background is drawn into every frame), a single colour, not in whole blocks
// at a whole ratio, or unlike the first frame in more than a tenth of its pixels (only a few
// glints move between frames). None when all is well.
async function roseFrameFaults(page, windowName, ratio, rose) {
  return page.evaluate(([name, ratio, rose]) => {
    const strip = document.querySelector(`.qwindow[data-name="${name}"] .qpicture .qframes canvas`);
    if (!strip) return ['no strip of frames'];
    const side = Math.round(rose.side * ratio);
    if (strip.width !== side || strip.height !== side * rose.frames)
      return [`strip ${strip.width}x${strip.height}, expected ${side}x${side * rose.frames}`];
    const pixels = new Uint32Array(strip.getContext('2d').getImageData(0, 0, strip.width, strip.height).data.buffer);
    const at = (k, x, y) => pixels[(k * side + y) * side + x];
    const faults = [];
    const block = Number.isInteger(ratio) ? ratio : 1;
    for (let k = 0; k < rose.frames; ++k) {
      const colours = new Set();
      let transparent = 0, unblocked = 0, differing = 0;
      for (let y = 0; y < side; ++y)
        for (let x = 0; x < side; ++x) {
          const p = at(k, x, y);
          colours.add(p);
          if (p >>> 24 !== 255) ++transparent;  // little-endian: alpha is the high byte
          if (p !== at(k, x - x % block, y - y % block)) ++unblocked;
          if (p !== at(0, x, y)) ++differing;
        }
      if (transparent) faults.push(`frame ${k}: ${transparent} pixels not opaque`);
      if (colours.size < 2) faults.push(`frame ${k}: one colour`);
      if (unblocked) faults.push(`frame ${k}: ${unblocked} pixels outside whole ${block}x${block} blocks`);
      if (differing > side * side / 10) faults.push(`frame ${k}: ${differing} of ${side * side} pixels unlike frame 0`);
    }
    return faults;
  }, [windowName, ratio, rose]);
}

// The pixels of a PNG as Chromium writes its screenshots: 8 bits a channel, RGB or RGBA, not
// interlaced. Returns {width, height, rgb(x, y)}.
function decodePng(bytes) {
  let width = 0, height = 0, type = 0;
  const idat = [];
  for (let at = 8; at < bytes.length;) {
    const length = bytes.readUInt32BE(at), kind = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (kind === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      type = body[9];
      if (body[8] !== 8 || (type !== 2 && type !== 6) || body[12] !== 0) throw new Error('decodePng: unexpected PNG format');
    } else if (kind === 'IDAT') {
      idat.push(body);
    }
    at += 12 + length;
  }
  const channels = type === 6 ? 4 : 3, stride = width * channels;
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const out = Buffer.alloc(height * stride);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    for (let i = 0; i < stride; ++i) {
      const x = raw[y * (stride + 1) + 1 + i];
      const a = i >= channels ? out[y * stride + i - channels] : 0;
      const b = y ? out[(y - 1) * stride + i] : 0;
      const c = i >= channels && y ? out[(y - 1) * stride + i - channels] : 0;
      let predicted = 0;
      if (filter === 1) predicted = a;
      else if (filter === 2) predicted = b;
      else if (filter === 3) predicted = (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c, pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        predicted = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      out[y * stride + i] = (x + predicted) & 255;
    }
  }
  return { width, height, rgb: (x, y) => [...out.subarray((y * width + x) * channels, (y * width + x) * channels + 3)] };
}

// Windows cut to a rounded rectangle whose corners are ellipses min(width / 5, height / 5) wide
// and high (integer division): a radius of half that, in page pixels at every ratio.
const cornerRadius = (size) => Math.min(Math.trunc(size.width / 5), Math.trunc(size.height / 5)) / 2;
// The screen's pixels around a verdict window's four corners, as a person sees them, against the
// rounded shape of that radius: pixels clear of the edge's anti-aliasing show the window's
// background colour inside the shape and something else outside it. Returns the pixels that break
// this, counted per corner; none when the corners are right.
async function cornerFaults(page, windowName, ratio, radius, colour) {
  const w = await windowState(page, windowName);
  const picture = decodePng(await page.screenshot());
  const margin = 1.5 / ratio + 0.25;  // the edge's anti-aliased pixels, either way
  const faults = [];
  for (const [cx, cy] of [[0, 0], [1, 0], [0, 1], [1, 1]]) {
    let wrong = 0;
    // The corner's square, with 2 page pixels around it.
    const x0 = cx ? w.left + w.width - radius : w.left - 2, y0 = cy ? w.top + w.height - radius : w.top - 2;
    for (let py = Math.floor(y0 * ratio); py < Math.ceil((y0 + radius + 2) * ratio); ++py)
      for (let px = Math.floor(x0 * ratio); px < Math.ceil((x0 + radius + 2) * ratio); ++px) {
        // The pixel's centre in page pixels, relative to the window's centre, and its signed
        // distance from the rounded rectangle (negative inside).
        const x = Math.abs((px + 0.5) / ratio - w.left - w.width / 2), y = Math.abs((py + 0.5) / ratio - w.top - w.height / 2);
        const qx = x - w.width / 2 + radius, qy = y - w.height / 2 + radius;
        const distance = Math.hypot(Math.max(qx, 0), Math.max(qy, 0)) + Math.min(Math.max(qx, qy), 0) - radius;
        if (Math.abs(distance) < margin) continue;
        const isWindow = picture.rgb(px, py).every((v, i) => Math.abs(v - colour[i]) <= 2);
        if (isWindow !== distance < 0) ++wrong;
      }
    if (wrong) faults.push(`${cy ? 'bottom' : 'top'} ${cx ? 'right' : 'left'}: ${wrong} pixels`);
  }
  return faults;
}

// Each engine's desktop: the view the scenarios run in, and the scale the page then draws at. WPE
// on its headless platform has a fixed view and no pointing device: the page sees a touch screen,
// and draws MainWindow, the largest window, as large as fits, twice its size.
const desktops = {
  chromium: { viewport: { width: 1024, height: 768 }, scale: 1 },
  firefox: { viewport: { width: 1024, height: 768 }, scale: 1 },
  webkitgtk: { viewport: { width: 1024, height: 768 }, scale: 1 },
  wpe: { viewport: { width: 800, height: 600 }, scale: 2 },
};
const { viewport, scale } = desktops[engineName];
const engine = await launchEngine(engineName);
const page_ = await serve(args.page, { recordErrors: true });
const faultPage = await serve(args['fault-page'], { recordErrors: true });
const errors = [];

// A page of the engine, with MainWindow open; its script errors are kept when it closes or reloads.
async function open(url, options = {}) {
  const page = await engine.open(url, { viewport, ...options });
  const keepErrors = async () => errors.push(...await page.evaluate(() => window.quenvoErrors || []));
  const { close, reload } = page;
  page.close = async () => { await keepErrors(); await close(); };
  page.reload = async () => { await keepErrors(); await reload(); };
  await waitForWindow(page, 'MainWindow');
  return page;
}

const scenarios = {
  // The page's files as make web writes them: each recorded with its size and hash, and the
  // service worker caching every one under a name made from the hashes.
  async files() {
    const record = JSON.parse(fs.readFileSync(path.join(args.page, 'files.json'), 'utf8'));
    const all = fs.readdirSync(args.page);
    const twins = all.filter((name) => /\.(br|gz)$/.test(name));
    const written = all.filter((name) => name !== 'files.json' && !twins.includes(name)).sort();
    expect('files: every file recorded', record.map((f) => f.name).sort(), written);
    // The compressed twins a host sends: one of each kind for the program, each the bytes of its file.
    expect('files: the program compressed both ways', ['quenvo.js.br', 'quenvo.js.gz', 'quenvo.wasm.br', 'quenvo.wasm.gz']
      .filter((name) => !twins.includes(name)), []);
    expect('files: each twin unpacks to its file', twins.filter((name) => {
      const packed = fs.readFileSync(path.join(args.page, name));
      const unpacked = name.endsWith('.br') ? zlib.brotliDecompressSync(packed) : zlib.gunzipSync(packed);
      return !unpacked.equals(fs.readFileSync(path.join(args.page, name.slice(0, -3))));
    }), []);
    expect('files: sizes and hashes', record.filter((f) => {
      const bytes = fs.readFileSync(path.join(args.page, f.name));
      return bytes.length !== f.size || crypto.createHash('sha256').update(bytes).digest('hex') !== f.sha256;
    }).map((f) => f.name), []);
    const worker = fs.readFileSync(path.join(args.page, 'sw.js'), 'utf8');
    expect('files: the service worker caches them all',
      written.filter((name) => name !== 'sw.js' && !worker.includes(`'${name}'`)), []);
    expect('files: its cache is named by the build', /const version = '[0-9a-f]{16}';/.test(worker), true);
  },

  async start() {
    const page = await open(page_.url);
    const main = await windowState(page, 'MainWindow');
    expect('start: the view', await view(page), viewport);
    expect('start: MainWindow size', { width: main.width, height: main.height }, scaled(mainSize, scale));
    expect('start: MainWindow centred', { left: main.left, top: main.top }, centred(scaled(mainSize, scale), viewport));
    expect('start: title', main.title, title);
    expect('start: MainWindow active', main.active, true);
    expect('start: a frame called by its title', [main.role, main.spoken], ['region', title]);
    expect('start: focus in 编辑框1', await focused(page), 'MainWindow/编辑框1');
    const boxes = [];
    for (const name of ['编辑框1', '编辑框2', '编辑框3', '编辑框4', '编辑框5']) boxes.push(await value(page, 'MainWindow', name));
    expect('start: the boxes', boxes, ['', '', '', '0', '30']);
    expect('start: the boxes are named for a screen reader',
      await page.evaluate(() => [...document.querySelectorAll('.qwindow[data-name="MainWindow"] input')].map((e) => e.getAttribute('aria-label'))),
      ['题目和答案', '答对次数', '答错次数', '范围下限', '范围上限']);
    // Sent as a host sends it, and unpacked by the browser: the page runs on it.
    expect('start: the program sent compressed', ['br', 'gzip'].includes(page_.state.encodings['/quenvo.wasm']), true);
    expect('start: the menu bar', await page.evaluate(() => [...document.querySelectorAll('.qwindow[data-name="MainWindow"] .qbaritem')].map((e) => e.textContent)), ['关于软件']);
    await shot(page, 'main.png');
    await page.close();
  },

  async verdicts() {
    const page = await open(page_.url);
    // A right answer: CorrectWindow, modal, its rose playing; OK closes it.
    await control(page, 'MainWindow', '按钮2').click();
    let p = await problem(page);
    expect('right: addition operands in range', p.a >= 0 && p.a <= 30 && p.b >= 0 && p.b <= 30 && p.op === '+', true);
    expect('right: focus in 编辑框1 for the answer', await focused(page), 'MainWindow/编辑框1');
    expect('right: caret behind the problem', await control(page, 'MainWindow', '编辑框1').evaluate((e) => [e.selectionStart, e.selectionEnd]),
      [p.text.length, p.text.length]);
    await answer(page, p.result);
    await waitForWindow(page, 'CorrectWindow');
    const correct = await windowState(page, 'CorrectWindow');
    expect('right: CorrectWindow label', await labelText(page, 'CorrectWindow'), '解答正确');
    expect('right: CorrectWindow centred, no frame', { left: correct.left, top: correct.top, width: correct.width, height: correct.height },
      { ...centred(scaled(verdictSize, scale), viewport), ...scaled(verdictSize, scale) });
    expect('right: CorrectWindow rounded by its definition',
      await cornerFaults(page, 'CorrectWindow', 1, cornerRadius(verdictSize) * scale, yellowGreen), []);
    expect('right: a dialog called by its verdict', [correct.role, correct.spoken], ['dialog', '解答正确']);
    expect('right: CorrectWindow active', correct.active, true);
    expect('right: focus on 按钮1', await focused(page), 'CorrectWindow/按钮1');
    expect('right: the box', await value(page, 'CorrectWindow', '编辑框1'), '(*^__^*)');
    expect('right: MainWindow inert', (await windowState(page, 'MainWindow')).inert, true);
    expect('right: the rose plays', await plays(page, 'CorrectWindow'), true);
    await shot(page, 'correct.png');
    // A press on the disabled MainWindow's + button does nothing; one beside the rounded corner
    // goes below, to MainWindow, and does nothing either.
    const before = await value(page, 'MainWindow', '编辑框1');
    const plus = await control(page, 'MainWindow', '按钮2').boundingBox();
    await page.click(plus.x + plus.width / 2, plus.y + plus.height / 2);
    await page.click(correct.left + 1, correct.top + 1);
    expect('right: clicks on MainWindow change nothing', await value(page, 'MainWindow', '编辑框1'), before);
    expect('right: CorrectWindow stays active', (await windowState(page, 'CorrectWindow')).active, true);
    await control(page, 'CorrectWindow', '按钮1').click();
    await waitForGone(page, 'CorrectWindow');
    expect('right: counters', [await value(page, 'MainWindow', '编辑框2'), await value(page, 'MainWindow', '编辑框3')], ['1', '0']);
    const again = await windowState(page, 'MainWindow');
    expect('right: MainWindow enabled and active again', [again.inert, again.active], [false, true]);

    // A wrong answer: WrongWindow shows the problem with its right result; Esc closes it.
    await control(page, 'MainWindow', '按钮2').click();
    p = await problem(page);
    await answer(page, p.result + 1);
    await waitForWindow(page, 'WrongWindow');
    expect('wrong: WrongWindow label', await labelText(page, 'WrongWindow'), '解答错误');
    expect('wrong: the box shows the right result', await value(page, 'WrongWindow', '编辑框1'), `${p.a}+${p.b}=${p.result}`);
    expect('wrong: the rose plays', await plays(page, 'WrongWindow'), true);
    expect('wrong: WrongWindow rounded by its definition',
      await cornerFaults(page, 'WrongWindow', 1, cornerRadius(verdictSize) * scale, lightRed), []);
    await shot(page, 'wrong.png');
    await page.press('Escape');
    await waitForGone(page, 'WrongWindow');
    expect('wrong: counters', [await value(page, 'MainWindow', '编辑框2'), await value(page, 'MainWindow', '编辑框3')], ['1', '1']);

    // Division by zero: over the range 0 to 0 the problem is 0÷0, judged 0.
    await setRange(page, '0', '0');
    await control(page, 'MainWindow', '按钮5').click();
    p = await problem(page);
    expect('division: 0÷0', p.text, '0÷0=');
    await answer(page, 0);
    await waitForWindow(page, 'CorrectWindow');
    expect('division: 0 is right', await labelText(page, 'CorrectWindow'), '解答正确');
    await page.press('Escape');
    await waitForGone(page, 'CorrectWindow');
    await page.close();
  },

  async ranges() {
    const page = await open(page_.url);
    const table = [
      ['full-width digits', '１２', '１２', '12+12='],
      ['letters read as 0', 'abc', 'xyz', '0+0='],
      ['decimals truncated', '2.6', '2.9', '2+2='],
      ['leading digits of 7abc', '7abc', '7', '7+7='],
    ];
    for (const [name, low, high, expected] of table) {
      await setRange(page, low, high);
      await control(page, 'MainWindow', '按钮2').click();
      expect(`range: ${name}`, (await problem(page)).text, expected);
    }
    await page.close();
  },

  async keys() {
    const page = await open(page_.url);
    const order = ['编辑框1', '编辑框2', '编辑框3', '编辑框4', '编辑框5', '按钮1', '按钮2', '按钮3', '按钮4', '按钮5'];
    const forward = [];
    for (let i = 0; i < order.length; ++i) {
      await page.press('Tab');
      forward.push(await focused(page));
    }
    expect('Tab walks the tab order and wraps', forward, [...order.slice(1), order[0]].map((n) => `MainWindow/${n}`));
    await page.press('Shift+Tab');
    expect('Shift+Tab goes back and wraps', await focused(page), 'MainWindow/按钮5');

    // Enter is inert: in the problem box, and on a focused button, which it does not click.
    await control(page, 'MainWindow', '按钮2').click();
    const posed = await value(page, 'MainWindow', '编辑框1');
    await page.press('Enter');
    expect('Enter in 编辑框1 does nothing', [await value(page, 'MainWindow', '编辑框1'), await windowNames(page)], [posed, ['MainWindow']]);
    await control(page, 'MainWindow', '按钮1').focus();
    await page.press('Enter');
    await sleep(300);
    expect('Enter on the judge button does not click it', await windowNames(page), ['MainWindow']);
    // Space is the button's own key, as on Windows.
    await control(page, 'MainWindow', '按钮3').focus();
    await page.press(' ');
    expect('Space clicks a focused button', /^\d+-\d+=$/.test(await value(page, 'MainWindow', '编辑框1')), true);

    // Esc in MainWindow ends the program with 0; a held Esc's repeats are ignored elsewhere.
    await control(page, 'MainWindow', '编辑框1').focus();
    await page.press('Escape');
    expect('Esc ends the program with 0', await exitCode(page), '0');
    expect('the page says so', await element(page, '#endedText').textContent(), '程序已结束，退出代码 0。');
    await shot(page, 'ended.png');
    await page.close();
  },

  // An older WebKit (Safari 16, WPE 2.38) moves the focus into an edit box whose selection is set,
  // as this page's engine is made to here. The verdict windows still open with the focus on their
  // button.
  async olderWebKit() {
    const page = await open(page_.url, { initScript: () => {
      const set = HTMLInputElement.prototype.setSelectionRange;
      HTMLInputElement.prototype.setSelectionRange = function (...args) {
        if (document.activeElement !== this) this.focus();
        return set.apply(this, args);
      };
    } });
    await control(page, 'MainWindow', '按钮2').click();
    let p = await problem(page);
    await answer(page, p.result + 1);
    await waitForWindow(page, 'WrongWindow');
    expect('older WebKit: WrongWindow opens with the focus on its button', await focused(page), 'WrongWindow/按钮1');
    await page.press('Escape');
    await waitForGone(page, 'WrongWindow');
    await control(page, 'MainWindow', '按钮3').click();
    p = await problem(page);
    await answer(page, p.result);
    await waitForWindow(page, 'CorrectWindow');
    expect('older WebKit: CorrectWindow opens with the focus on its button', await focused(page), 'CorrectWindow/按钮1');
    await page.press('Enter');
    await page.press('Escape');
    await waitForGone(page, 'CorrectWindow');
    expect('older WebKit: both answers counted',
      [await value(page, 'MainWindow', '编辑框2'), await value(page, 'MainWindow', '编辑框3')], ['1', '1']);
    await page.close();
  },

  // A tablet, by touch: the boxes typed with digits ask for a numeric keyboard, a tapped button
  // keeps no hover colour, and a drag on a caption moves the window rather than the page.
  async touch() {
    const tablet = { width: 768, height: 1024 };
    const page = await open(page_.url, { viewport: tablet, ratio: 2, touch: true });
    expect('touch: the page knows no hovering pointer', await page.evaluate(() => matchMedia('(hover: hover)').matches), false);
    // A touch screen is a screen of another scale: MainWindow, the largest window, as large as fits.
    const main = await windowState(page, 'MainWindow');
    expect('touch: MainWindow drawn at scale 2, in view',
      [main.width, main.height, main.left >= 0 && main.top >= 0 && main.left + main.width <= tablet.width && main.top + main.height <= tablet.height],
      [mainSize.width * 2, mainSize.height * 2, true]);
    const small = [];
    for (const name of ['按钮1', '按钮2', '按钮3', '按钮4', '按钮5', '编辑框1', '编辑框2', '编辑框3', '编辑框4', '编辑框5']) {
      const r = await control(page, 'MainWindow', name).boundingBox();
      if (r.width < 44 || r.height < 44) small.push(`${name} ${r.width}x${r.height}`);
    }
    expect('touch: every button and box at least 44 x 44', small, []);
    expect("touch: MainWindow's canvases at the screen's pixels", await canvasFaults(page, 'MainWindow', 2), []);
    await shot(page, 'tablet.png');
    const keyboards = {};
    for (const name of ['编辑框1', '编辑框2', '编辑框3', '编辑框4', '编辑框5'])
      keyboards[name] = await control(page, 'MainWindow', name).evaluate((el) => el.inputMode);
    expect('touch: numeric keyboards for the problem and the range', keyboards,
      { 编辑框1: 'numeric', 编辑框2: '', 编辑框3: '', 编辑框4: 'numeric', 编辑框5: 'numeric' });
    const plus = control(page, 'MainWindow', '按钮2');
    const box = await plus.boundingBox();
    await page.tap(box.x + box.width / 2, box.y + box.height / 2);
    await sleep(300);
    expect('touch: a tap poses a problem', /^\d+\+\d+=$/.test(await value(page, 'MainWindow', '编辑框1')), true);
    expect('touch: the tapped button keeps no hover colour',
      await plus.evaluate((el) => getComputedStyle(el).backgroundColor), 'rgb(225, 225, 225)');
    expect('touch: a window takes pinches and drags itself',
      await element(page, '.qwindow[data-name="MainWindow"]').evaluate((el) => getComputedStyle(el).touchAction), 'none');
    expect('touch: a tap acts at once, no double-tap zoom',
      await page.evaluate(() => getComputedStyle(document.documentElement).touchAction), 'manipulation');
    const before = await windowState(page, 'MainWindow');
    const at = { x: before.left + 120, y: before.top + 10 };
    await page.touchDrag([at, ...[1, 2, 3, 4, 5].map((step) => ({ x: at.x + step * 10, y: at.y + step * 8 }))]);
    await sleep(100);
    const after = await windowState(page, 'MainWindow');
    expect('touch: a drag on the caption moves the window', [after.left - before.left, after.top - before.top], [50, 40]);
    expect('touch: the page did not scroll', await page.evaluate(() => [scrollX, scrollY]), [0, 0]);
    // Turned on its side: the scale is chosen again, and MainWindow stays in view.
    const side = { width: 1024, height: 768 };
    await page.setView(side);
    let turned = null;
    for (let tries = 0; tries < 50; ++tries) {
      turned = await windowState(page, 'MainWindow');
      if (Math.abs(turned.width / mainSize.width - 2.75) < 0.01) break;
      await sleep(50);
    }
    expect('touch: turned, MainWindow at scale 2.75, in view',
      [Math.abs(turned.width / mainSize.width - 2.75) < 0.01, turned.left >= 0 && turned.top >= 0 &&
        turned.left + turned.width <= side.width && turned.top + turned.height <= side.height], [true, true]);
    expect("touch: turned, MainWindow's canvases at the screen's pixels", await canvasFaults(page, 'MainWindow', 2), []);
    await page.close();
  },

  // The devices children use, one row each, played as a child would: by touch where the device has
  // it. The scale each gets is the largest quarter step at which MainWindow fits with 8 pixels to
  // spare, worked out here by hand.
  // The on-screen keyboard of a tablet on its side. It covers the lower part of the page and
  // shrinks only the visual viewport, which the browser may then pan to show the box typed in;
  // chromium shows no keyboard, so the page is given a visual viewport that does what iPadOS's does.
  async keyboard() {
    const side = { width: 1024, height: 768 };
    const page = await open(page_.url, { viewport: side, ratio: 2, touch: true, initScript: () => {
      const seen = new EventTarget();
      let covered = 0, panned = 0;
      Object.defineProperties(seen, {
        width: { get: () => innerWidth }, height: { get: () => innerHeight - covered },
        offsetLeft: { get: () => 0 }, offsetTop: { get: () => panned }, scale: { get: () => 1 },
        pageLeft: { get: () => 0 }, pageTop: { get: () => panned },
      });
      Object.defineProperty(window, 'visualViewport', { get: () => seen, configurable: true });
      window.keyboard = (height, pan) => {
        covered = height;
        panned = pan;
        seen.dispatchEvent(new Event('resize'));
        seen.dispatchEvent(new Event('scroll'));
      };
    } });
    // Whether a window and the focused box lie inside what is seen, and the scale MainWindow is at.
    const seen = (top, height) => page.evaluate(([top, height, mainWidth]) => {
      const inside = (el) => { const r = el.getBoundingClientRect(); return r.left >= 0 && r.right <= innerWidth + 0.01 && r.top >= top - 0.01 && r.bottom <= top + height + 0.01; };
      const main = document.querySelector('.qwindow[data-name="MainWindow"]');
      return { main: inside(main), focused: inside(document.activeElement), scale: main.getBoundingClientRect().width / mainWidth };
    }, [top, height, mainSize.width]);
    const settled = async (top, height, scale) => {
      let now = null;
      for (let tries = 0; tries < 50; ++tries) {
        now = await seen(top, height);
        if (now.main && now.focused && Math.abs(now.scale - scale) < 0.01) break;
        await sleep(50);
      }
      return now;
    };
    await control(page, 'MainWindow', '编辑框1').tap();
    expect('keyboard: before it, MainWindow at scale 2.75', await settled(0, side.height, 2.75), { main: true, focused: true, scale: 2.75 });
    // 400 pixels of keyboard leave 368: MainWindow, 262 high, fits at 1.25 with its margin.
    await page.evaluate(() => window.keyboard(400, 0));
    expect('keyboard: shown, MainWindow and the box typed in above it', await settled(0, 368, 1.25), { main: true, focused: true, scale: 1.25 });
    await shot(page, 'keyboard.png');
    await page.evaluate(() => window.keyboard(400, 120));
    expect('keyboard: the view panned, the windows follow it', await settled(120, 368, 1.25), { main: true, focused: true, scale: 1.25 });
    await answerRightly(page);
    expect('keyboard: the verdict in what is seen', await page.evaluate(() => {
      const r = document.querySelector('.qwindow[data-name="CorrectWindow"]').getBoundingClientRect();
      return r.top >= 120 && r.bottom <= 120 + 368;
    }), true);
    await control(page, 'CorrectWindow', '按钮1').tap();
    await waitForGone(page, 'CorrectWindow');
    await control(page, 'MainWindow', '编辑框1').tap();
    await page.evaluate(() => window.keyboard(0, 0));
    expect('keyboard: hidden, MainWindow as large as before', await settled(0, side.height, 2.75), { main: true, focused: true, scale: 2.75 });
    await page.close();
  },

  async devices() {
    const rows = [
      { name: 'tablet upright', viewport: { width: 768, height: 1024 }, ratio: 2, touch: true, scale: 2, turned: { width: 1024, height: 768 } },
      { name: 'tablet on its side', viewport: { width: 1024, height: 768 }, ratio: 2, touch: true, scale: 2.75, turned: { width: 768, height: 1024 } },
      { name: 'phone upright', viewport: { width: 390, height: 844 }, ratio: 3, touch: true, scale: 1, turned: { width: 844, height: 390 } },
      { name: 'phone on its side', viewport: { width: 844, height: 390 }, ratio: 3, touch: true, scale: 1.25, turned: { width: 390, height: 844 } },
      { name: 'laptop with a mouse', viewport: { width: 1366, height: 768 }, ratio: 1.25, touch: false, scale: 1, turned: { width: 800, height: 600 } },
    ];
    const targets = { 按钮1: [216, 40], 按钮2: [32, 24], 按钮3: [32, 24], 按钮4: [32, 24], 按钮5: [32, 24],
      编辑框1: [336, 96], 编辑框2: [48, 24], 编辑框3: [48, 24], 编辑框4: [48, 24], 编辑框5: [48, 24] };
    for (const row of rows) {
      const page = await open(page_.url,
        { viewport: row.viewport, ratio: row.ratio, touch: row.touch });
      const tap = async (windowName, name) => {
        const box = await control(page, windowName, name).boundingBox();
        if (row.touch) await page.tap(box.x + box.width / 2, box.y + box.height / 2);
        else await page.click(box.x + box.width / 2, box.y + box.height / 2);
      };
      // Unrounded: at scale 1.25 a window's edges fall on half pixels.
      const inView = (name, view) => page.evaluate(([name, view]) => {
        const r = document.querySelector(`.qwindow[data-name="${name}"]`).getBoundingClientRect();
        return r.left >= 0 && r.top >= 0 && r.right <= view.width + 0.01 && r.bottom <= view.height + 0.01;
      }, [name, view]);
      const main = await windowState(page, 'MainWindow');
      expect(`${row.name}: the whole of MainWindow in view, at scale ${row.scale}`,
        [await inView('MainWindow', row.viewport), Math.abs(main.width / mainSize.width - row.scale) < 0.01], [true, true]);
      const sizes = [];
      for (const [name, [width, height]] of Object.entries(targets)) {
        const r = await control(page, 'MainWindow', name).boundingBox();
        const least = row.scale === 2 || row.scale === 2.75 ? 44 : 0;  // the tablets: the touch guideline
        if (Math.abs(r.width - width * row.scale) > 0.5 || Math.abs(r.height - height * row.scale) > 0.5 ||
            r.width < least || r.height < least) sizes.push(`${name} ${r.width}x${r.height}`);
      }
      expect(`${row.name}: every target at its size`, sizes, []);
      expect(`${row.name}: a digits keyboard for the problem`,
        await control(page, 'MainWindow', '编辑框1').evaluate((el) => el.inputMode), 'numeric');
      const posed = [];
      for (const name of ['按钮2', '按钮3', '按钮4', '按钮5']) {
        await tap('MainWindow', name);
        posed.push((await problem(page)).op);
      }
      expect(`${row.name}: every operation by a tap`, posed, ['+', '-', '×', '÷']);
      const p = await problem(page);
      await control(page, 'MainWindow', '编辑框1').press('End');
      await page.type(String(p.result));
      await tap('MainWindow', '按钮1');
      await waitForWindow(page, 'CorrectWindow');
      expect(`${row.name}: the verdict in view`, await inView('CorrectWindow', row.viewport), true);
      await tap('CorrectWindow', '按钮1');
      await waitForGone(page, 'CorrectWindow');
      expect(`${row.name}: judged right`, await value(page, 'MainWindow', '编辑框2'), '1');
      await page.setView(row.turned);
      let turnedInView = false;
      for (let tries = 0; tries < 50 && !(turnedInView = await inView('MainWindow', row.turned)); ++tries) await sleep(50);
      expect(`${row.name}: turned, MainWindow in view`, turnedInView, true);
      await page.close();
    }
  },

  // The view changes size while the page runs (a phone turned, the browser window made smaller):
  // every window is moved back into it, and the program goes on in its new place.
  async turned() {
    const portrait = { width: 390, height: 844 };
    const page = await open(page_.url, { viewport: portrait });
    // The windows off the view the page has (a WebKitGTK window is never narrower than 447): on
    // each axis a window that fits lies inside the view, and one larger starts at its edge, so
    // its caption stays on it.
    const outside = async () => {
      const shown = await view(page);
      const out = [];
      for (const name of await windowNames(page)) {
        const w = await windowState(page, name);
        const off = (start, size, room) => (size <= room ? start < 0 || start + size > room : start !== 0);
        if (off(w.left, w.width, shown.width) || off(w.top, w.height, shown.height)) out.push(name);
      }
      return out;
    };
    expect('turned: MainWindow in view upright', await outside(), []);
    await openAbout(page);
    for (const size of [{ width: 844, height: 390 }, { width: 300, height: 200 }, { width: 1024, height: 768 }]) {
      await page.setView(size);
      let out = [];
      for (let tries = 0; tries < 50 && (out = await outside()).length; ++tries) await sleep(50);
      expect(`turned to ${size.width}x${size.height}: every window in view, or at its edge where larger`, out, []);
    }
    await control(page, 'AboutWindow', '按钮1').click();
    await waitForGone(page, 'AboutWindow');
    await answerRightly(page);
    expect('turned: the verdict in view', await outside(), []);
    await control(page, 'CorrectWindow', '按钮1').click();
    await waitForGone(page, 'CorrectWindow');
    expect('turned: the answer counted', await value(page, 'MainWindow', '编辑框2'), '1');
    await page.close();
  },

  async about() {
    const page = await open(page_.url);
    const ways = [
      ['its button', () => control(page, 'AboutWindow', '按钮1').click()],
      ['its close box', () => element(page, '.qwindow[data-name="AboutWindow"] .qclose').click()],
      ['Esc', () => page.press('Escape')],
    ];
    for (const [way, close] of ways) {
      await openAbout(page);
      const about = await windowState(page, 'AboutWindow');
      expect(`about (${way}): centred`, { left: about.left, top: about.top }, centred(scaled(aboutSize, scale), viewport));
      expect(`about (${way}): square corners, each pressed in the window`, await page.evaluate((a) =>
        [[a.left, a.top], [a.left + a.width, a.top], [a.left, a.top + a.height], [a.left + a.width, a.top + a.height]]
          .map(([x, y]) => document.elementFromPoint(x + (x > a.left ? -0.5 : 0.5), y + (y > a.top ? -0.5 : 0.5)))
          .map((el) => el && el.closest('.qwindow') && el.closest('.qwindow').dataset.name), about), Array(4).fill('AboutWindow'));
      // Windows 10 makes a tool window's caption as tall as any other's, 23 pixels; with the fixed
      // frame of 3 the client area is what the window's controls were laid out in.
      expect(`about (${way}): no title, a tool window's caption, the client area Windows leaves`,
        [about.title, about.caption, about.client], ['', 23 * scale, scaled({ width: 274, height: 137 }, scale)]);
      expect(`about (${way}): focus on 按钮1`, await focused(page), 'AboutWindow/按钮1');
      expect(`about (${way}): MainWindow inert`, (await windowState(page, 'MainWindow')).inert, true);
      expect(`about (${way}): the text names the product`, (await labelText(page, 'AboutWindow')).includes('Quenvo'), true);
      if (way === 'its button') await shot(page, 'about.png');
      await close();
      await waitForGone(page, 'AboutWindow');
      expect(`about (${way}): closed, MainWindow enabled`, (await windowState(page, 'MainWindow')).inert, false);
    }
    // A held Esc closes AboutWindow only: its repeats do not end the program.
    await openAbout(page);
    await page.down('Escape');
    await page.down('Escape');
    await page.down('Escape');
    await page.up('Escape');
    await waitForGone(page, 'AboutWindow');
    expect('a held Esc closes one window', await windowNames(page), ['MainWindow']);
    await page.close();
  },

  async fault() {
    const page = await open(faultPage.url);
    await control(page, 'MainWindow', '按钮2').click();
    const box = element(page, '.qmessagebox');
    await box.waitFor();
    expect('error box caption', await element(page, '.qmessagebox .qtitle').textContent(), '错误');
    expect('error box text', (await element(page, '.qmessagebox .qboxtext').textContent()).startsWith('运行时出错!'), true);
    expect('windows inert under the error box', await page.evaluate(() => document.getElementById('screen').inert), true);
    await sleep(300);
    expect('the program waits for the answer', await page.evaluate(() => document.body.dataset.exitCode ?? 'running'), 'running');
    await shot(page, 'error.png');
    await element(page, '.qmessagebox .qbutton').click();
    expect('exit code after running out of memory', await exitCode(page), '-1');
    await page.close();
  },

  // make run ARCH=web, as a user starts it (the page already built): it serves the page as a host
  // would, compressed for a browser that takes it, revalidated by its tag, and nothing outside it.
  async served() {
    const checkout = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
    const server = spawn('bash', [path.join(checkout, 'tools/run_program.sh')], {
      env: { ...process.env, ARCH: 'web', WEB_PORT: '0' }, stdio: ['ignore', 'pipe', 'inherit'] });  // 0: a free port
    try {
      let said = '';
      const port = await new Promise((resolve, reject) => {
        server.stdout.on('data', (chunk) => {
          said += chunk;
          const at = /quenvo is at http:\/\/127\.0\.0\.1:(\d+)\//.exec(said);
          if (at) resolve(Number(at[1]));
        });
        server.on('exit', (code) => reject(new Error(`make run ended with ${code}: ${said}`)));
      });
      const get = (target, headers = {}) => new Promise((resolve, reject) => {
        http.get({ host: '127.0.0.1', port, path: target, headers }, (response) => {
          const chunks = [];
          response.on('data', (c) => chunks.push(c));
          response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
        }).on('error', reject);
      });
      const wasm = fs.readFileSync(path.join(checkout, 'build/web/quenvo.wasm'));
      const table = [['br', (b) => zlib.brotliDecompressSync(b)], ['gzip', (b) => zlib.gunzipSync(b)], ['identity', (b) => b]];
      for (const [encoding, unpack] of table) {
        const r = await get('/quenvo.wasm', { 'Accept-Encoding': encoding });
        expect(`served: quenvo.wasm to a browser taking ${encoding}`,
          [r.status, r.headers['content-encoding'] || 'identity', r.headers['content-type'], unpack(r.body).equals(wasm)],
          [200, encoding, 'application/wasm', true]);
      }
      const first = await get('/', { 'Accept-Encoding': 'gzip, deflate, br' });
      const again = await get('/', { 'Accept-Encoding': 'gzip, deflate, br', 'If-None-Match': first.headers.etag });
      expect('served: the page revalidated, unchanged', [first.headers['cache-control'], again.status, again.body.length], ['no-cache', 304, 0]);
      // Beside build/web lies build/web-build, whose name begins like it.
      expect('served: nothing outside the page, no crash on a broken name', await Promise.all(
        ['/..%2fMakefile', '/..%2fweb-build%2fCMakeCache.txt', '/%E0%A4%A', '/'].map(async (name) => (await get(name)).status)),
      [403, 403, 400, 200]);
    } finally {
      server.kill();
    }
  },

  async offline() {
    const page = await open(page_.url);
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      if (!navigator.serviceWorker.controller)
        await new Promise((r) => navigator.serviceWorker.addEventListener('controllerchange', r, { once: true }));
    });
    await page.devtools.context.setOffline(true);
    await page.reload();
    await waitForWindow(page, 'MainWindow');
    expect('offline: reloaded from the cache', (await windowState(page, 'MainWindow')).title, title);
    await page.close();
  },

  async scale() {
    for (const ratio of [1.5, 2].filter((r) => !engine.ratios || engine.ratios.includes(r))) {
      const page = await open(page_.url, { ratio });
      expect(`scale ${ratio}: MainWindow's canvases at the screen's pixels`, await canvasFaults(page, 'MainWindow', ratio), []);
      const main = await windowState(page, 'MainWindow');
      expect(`scale ${ratio}: MainWindow size in page pixels`, { width: main.width, height: main.height }, mainSize);
      if (ratio === 2) await shot(page, 'main-2x.png');
      await answerRightly(page);
      expect(`scale ${ratio}: CorrectWindow's canvases at the screen's pixels`, await canvasFaults(page, 'CorrectWindow', ratio), []);
      expect(`scale ${ratio}: the rose's frames at the screen's pixels${ratio === 2 ? ', in whole pixel blocks' : ''}`,
        await roseFrameFaults(page, 'CorrectWindow', ratio, rightRose), []);
      expect(`scale ${ratio}: CorrectWindow rounded by its definition`,
        await cornerFaults(page, 'CorrectWindow', ratio, cornerRadius(verdictSize), yellowGreen), []);
      if (ratio === 2) await shot(page, 'correct-2x.png');
      await page.press('Escape');
      await waitForGone(page, 'CorrectWindow');
      await control(page, 'MainWindow', '按钮2').click();
      await answer(page, (await problem(page)).result + 1);
      await waitForWindow(page, 'WrongWindow');
      expect(`scale ${ratio}: WrongWindow's canvases at the screen's pixels`, await canvasFaults(page, 'WrongWindow', ratio), []);
      expect(`scale ${ratio}: WrongWindow rounded by its definition`,
        await cornerFaults(page, 'WrongWindow', ratio, cornerRadius(verdictSize), lightRed), []);
      await page.press('Escape');
      await waitForGone(page, 'WrongWindow');
      await openAbout(page);
      expect(`scale ${ratio}: AboutWindow's canvases at the screen's pixels`, await canvasFaults(page, 'AboutWindow', ratio), []);
      await page.close();
    }
  },

  // Zooming the page, or moving the browser to a monitor of another scale, while a rose plays:
  // every canvas is painted again at the new ratio, the rose keeps playing, and nothing else moves.
  async rescale() {
    const page = await open(page_.url);
    await answerRightly(page);
    const before = await windowState(page, 'CorrectWindow');
    const cdp = await page.devtools.context.newCDPSession(page.devtools.page);
    for (const [i, ratio] of [2, 1.25, 0.5, 1].entries()) {
      // The emulated ratio changes without the media queries being evaluated again, as a real zoom
      // or move to another monitor has them; emulating the media afresh has them evaluated.
      await cdp.send('Emulation.setDeviceMetricsOverride', { ...viewport, deviceScaleFactor: ratio, mobile: false });
      await cdp.send('Emulation.setEmulatedMedia', { media: i % 2 ? '' : 'screen' });
      for (const name of ['MainWindow', 'CorrectWindow']) {
        let blurred = [];
        for (let tries = 0; tries < 50; ++tries) {
          blurred = await canvasFaults(page, name, ratio);
          if (!blurred.length) break;
          await sleep(100);
        }
        expect(`rescale to ${ratio}: ${name}'s canvases at the screen's pixels`, blurred, []);
      }
      expect(`rescale to ${ratio}: the rose's frames at the screen's pixels${ratio === 2 ? ', in whole pixel blocks' : ''}`,
        await roseFrameFaults(page, 'CorrectWindow', ratio, rightRose), []);
      // Through the session: Playwright's own pictures would undo the ratio just set.
      expect(`rescale to ${ratio}: the rose plays`, await plays(page, 'CorrectWindow', cdp), true);
      const now = await windowState(page, 'CorrectWindow');
      expect(`rescale to ${ratio}: CorrectWindow stays`, { left: now.left, top: now.top, width: now.width, height: now.height, active: now.active },
        { left: before.left, top: before.top, width: before.width, height: before.height, active: true });
    }
    await control(page, 'CorrectWindow', '按钮1').click();
    await waitForGone(page, 'CorrectWindow');
    expect('rescale: the answer counted', await value(page, 'MainWindow', '编辑框2'), '1');
    await page.close();
  },
};

// What a scenario needs of the engine's driver; the others run in every engine. The page's files
// and how make run serves them are checked once, beside chromium.
const needs = {
  files: ['devtools'], served: ['devtools'], olderWebKit: ['initScript'], touch: ['touch'], keyboard: ['touch', 'initScript'],
  devices: ['touch', 'resize'], turned: ['resize'], scale: ['ratio'], offline: ['devtools'], rescale: ['devtools'],
};
console.log(`# ${engineName}`);
try {
  for (const [name, run] of Object.entries(scenarios)) {
    if (args.only && args.only !== name) continue;
    const missing = (needs[name] || []).filter((need) => !engine.can.has(need));
    if (missing.length) {
      console.log(`skip ${name}: ${engineName}'s driver gives no ${missing.join(', ')}`);
      continue;
    }
    try {
      await run();
    } catch (error) {
      failed++;
      console.log(`FAIL ${name}: ${error.message.split('\n')[0]}`);
    }
  }
  expect('no script errors on the pages', errors, []);
} finally {
  await engine.close();
  page_.close();
  faultPage.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
