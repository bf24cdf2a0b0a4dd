// The page loaded on a phone, as Lighthouse measures it with its mobile preset (a mid-range phone
// on a slow 4G link, simulated), against the minimal page, both served as a real host serves them:
// compressed by Accept-Encoding (brotli), revalidated. Debian's chromium, headless; medians of N
// alternating runs; then where the page's main-thread time goes, from the median run's profile.
//   node phone_load.mjs --page DIR --minimal DIR [--runs N]
import lighthouse from 'lighthouse';
import * as chromeLauncher from 'chrome-launcher';
import { serve } from '../../../tools/web/serve.mjs';

const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, arg, i, all) => (i % 2 ? pairs : [...pairs, [arg.replace(/^--/, ''), all[i + 1]]]), []));
const runs = Number(args.runs || 3);
const chromePath = process.env.CHROME_PATH || process.env.QUENVO_CHROMIUM || '/usr/bin/chromium';
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function measure(url) {
  const chrome = await chromeLauncher.launch({ chromePath, chromeFlags: ['--headless=new', '--no-sandbox'] });
  try {
    const { lhr } = await lighthouse(url, {
      port: chrome.port, output: 'json', logLevel: 'error',
      onlyCategories: ['performance', 'accessibility', 'best-practices'],
    });
    const audit = (id) => lhr.audits[id];
    return {
      performance: lhr.categories.performance.score,
      accessibility: lhr.categories.accessibility.score,
      bestPractices: lhr.categories['best-practices'].score,
      fcp: audit('first-contentful-paint').numericValue,
      lcp: audit('largest-contentful-paint').numericValue,
      tbt: audit('total-blocking-time').numericValue,
      interactive: audit('interactive').numericValue,
      breakdown: (audit('mainthread-work-breakdown').details?.items || []).map((i) => [i.groupLabel, i.duration]),
      scripts: (audit('bootup-time').details?.items || []).map((i) => [i.url, i.scripting, i.scriptParseCompile]),
    };
  } finally {
    await chrome.kill();
  }
}

const program = await serve(args.page, { compress: true });
const minimal = await serve(args.minimal, { compress: true });
const results = { page: [], minimal: [] };
try {
  for (let run = 0; run < runs; ++run) {
    results.page.push(await measure(program.url));
    results.minimal.push(await measure(minimal.url));
  }
} finally {
  program.close();
  minimal.close();
}

const of = (side, key) => median(results[side].map((r) => r[key]));
const ms = (value) => `${Math.round(value)} ms`;
const score = (v) => v.toFixed(2);
// Times get a ratio to the minimal page's; scores do not.
for (const [key, label, format, timed] of [
  ['performance', 'performance score', score, false],
  ['accessibility', 'accessibility score', score, false],
  ['bestPractices', 'best practices score', score, false],
  ['fcp', 'first contentful paint', ms, true],
  ['lcp', 'largest contentful paint', ms, true],
  ['tbt', 'total blocking time', ms, true],
  ['interactive', 'time to interactive', ms, true],
]) {
  const page = of('page', key), least = of('minimal', key);
  const ratio = timed && least > 0 ? `, ratio ${(page / least).toFixed(2)}` : '';
  console.log(`lighthouse mobile, ${label}: ${format(page)} against ${format(least)}${ratio} (median of ${runs})`);
}
// The run whose largest contentful paint is the median one: where its main thread's time went.
const byLcp = [...results.page].sort((a, b) => a.lcp - b.lcp)[Math.floor(results.page.length / 2)];
console.log(`lighthouse mobile, the page's main thread: ${byLcp.breakdown.map(([what, t]) => `${what} ${ms(t)}`).join(', ')}`);
console.log(`lighthouse mobile, the page's scripts (run, parse and compile): ${byLcp.scripts
  .map(([url, run, compile]) => `${url.replace(/^http:\/\/127\.0\.0\.1:\d+\//, '/')} ${ms(run)} + ${ms(compile)}`).join(', ')}`);
