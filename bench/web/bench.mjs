// The page's figures against a minimal page with one edit box and one button, each a ratio from
// one run, in Debian's headless chromium:
//   load: navigation to the first window painted (the 'painted' mark: the minimal page sets it, the
//         benchmark sets it for the program's page), median of N
//         cold loads (no HTTP cache, no service worker);
//   bytes: what one cold load transfers, the server compressing .wasm, .js and .html (brotli);
//   memory: JS heap plus wasm memory, after the start has settled and a garbage collection;
//   CPU: main-thread task time per second of wall time, idle, and while a rose plays.
//   node bench.mjs --page DIR --minimal DIR [--runs N]
import { createRequire } from 'node:module';
import { serve } from '../../tools/web/serve.mjs';

// Playwright's driver library is installed once, beside the browser tests.
const { chromium } = createRequire(new URL('../../tests/web/package.json', import.meta.url))('playwright-core');

const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, arg, i, all) => (i % 2 ? pairs : [...pairs, [arg.replace(/^--/, ''), all[i + 1]]]), []));
const runs = Number(args.runs || 11);
const browser = await chromium.launch({
  executablePath: process.env.QUENVO_CHROMIUM || '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--lang=zh-CN', '--enable-precise-memory-info', '--js-flags=--expose-gc'],
});
const program = await serve(args.page, { compress: true });
const minimal = await serve(args.minimal, { compress: true });
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// The program's page carries no marks of the benchmark's: the 'painted' mark is set from here, as
// the minimal page sets it, once the first window is shown and painted.
function markFirstWindowPainted() {
  new MutationObserver((changes, observer) => {
    if (!document.querySelector('.qwindow:not([hidden])')) return;
    observer.disconnect();
    requestAnimationFrame(() => setTimeout(() => performance.mark('painted')));
  }).observe(document, { subtree: true, childList: true, attributes: true, attributeFilter: ['hidden'] });
}

async function load(server) {
  const context = await browser.newContext({ serviceWorkers: 'block', viewport: { width: 1024, height: 768 } });
  if (server === program) await context.addInitScript(markFirstWindowPainted);
  const page = await context.newPage();
  const before = server.state.bytes;
  await page.goto(server.url);
  await page.waitForFunction(() => performance.getEntriesByName('painted').length > 0, null, { timeout: 20000 });
  const painted = await page.evaluate(() => performance.getEntriesByName('painted')[0].startTime);
  await page.waitForTimeout(300);
  const bytes = server.state.bytes - before;
  const session = await context.newCDPSession(page);
  await session.send('HeapProfiler.collectGarbage');
  const heap = await session.send('Runtime.getHeapUsage');
  const wasm = await page.evaluate(() => (typeof HEAP8 !== 'undefined' ? HEAP8.buffer.byteLength : 0));
  return { context, page, session, painted, bytes, memory: heap.usedSize + wasm, wasm };
}

// Main-thread busy time over a span, from the DevTools protocol's metrics.
async function cpu(session, page, ms) {
  await session.send('Performance.enable');
  const read = async () => Object.fromEntries((await session.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const start = await read();
  await page.waitForTimeout(ms);
  const end = await read();
  return (end.TaskDuration - start.TaskDuration) / (ms / 1000);
}

// One load of each first, uncounted: the server compresses each file at its first request.
for (const server of [minimal, program]) await (await load(server)).context.close();
const figures = { program: [], minimal: [] };
for (let i = 0; i < runs; ++i) {
  for (const [name, server] of [['minimal', minimal], ['program', program]]) {
    const result = await load(server);
    figures[name].push(result);
    if (i < runs - 1 || name === 'minimal') await result.context.close();
  }
}
const last = figures.program[runs - 1];
const loadProgram = median(figures.program.map((f) => f.painted)), loadMinimal = median(figures.minimal.map((f) => f.painted));
const bytesProgram = figures.program[0].bytes, bytesMinimal = figures.minimal[0].bytes;
const memProgram = median(figures.program.map((f) => f.memory)), memMinimal = median(figures.minimal.map((f) => f.memory));

const idle = await cpu(last.session, last.page, 10000);
const main = '.qwindow[data-name="MainWindow"]';
await last.page.locator(`${main} [data-name="按钮2"]`).click();
const text = await last.page.locator(`${main} [data-name="编辑框1"]`).inputValue();
const [, a, b] = /^(\d+)\+(\d+)=$/.exec(text);
await last.page.keyboard.type(String(Number(a) + Number(b)));
await last.page.locator(`${main} [data-name="按钮1"]`).click();
await last.page.locator('.qwindow[data-name="CorrectWindow"]').waitFor();
const rose = await cpu(last.session, last.page, 10000);

const kb = (bytes) => (bytes / 1024).toFixed(1) + ' KiB';
console.log(`web load to MainWindow painted: ${loadProgram.toFixed(1)} ms against ${loadMinimal.toFixed(1)} ms, ratio ${(loadProgram / loadMinimal).toFixed(2)} (median of ${runs})`);
console.log(`web bytes transferred (brotli): ${kb(bytesProgram)} against ${kb(bytesMinimal)}, ratio ${(bytesProgram / bytesMinimal).toFixed(1)}`);
console.log(`web memory (JS heap + wasm): ${kb(memProgram)} (wasm ${kb(last.wasm)}) against ${kb(memMinimal)}, ratio ${(memProgram / memMinimal).toFixed(2)}`);
console.log(`web CPU, main thread: idle ${(idle * 100).toFixed(2)} %, a rose playing ${(rose * 100).toFixed(2)} % of a core`);
await browser.close();
program.close();
minimal.close();
