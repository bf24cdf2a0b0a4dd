// The conformance suite on the page, in one browser engine (chromium unless named): the program
// lists its scenarios, then plays each in a page of its own and prints PASS or what differed; a
// scenario that stalls prints its log so far. Closes with "N passed, N failed", exit 1 on a failure.
//   node conformance.mjs --page DIR [--engine chromium|firefox|webkitgtk|wpe]
import { launchEngine } from './engines/index.mjs';
import { serve } from '../../tools/web/serve.mjs';
import { sleep } from './user.mjs';

const args = Object.fromEntries(
  process.argv.slice(2).reduce((pairs, arg, i, all) => (i % 2 ? pairs : [...pairs, [arg.replace(/^--/, ''), all[i + 1]]]), []));
if (!args.page) {
  console.error('conformance.mjs: --page names the conformance page');
  process.exit(2);
}
const engine = await launchEngine(args.engine || 'chromium');
const site = await serve(args.page, { recordErrors: true, recordConsole: true });

// Opens the page and reads what it writes until done(lines) holds, the program stalls (it says
// "scenario NAME: why", then its log), or time runs out; the page's script errors come last.
async function run(query, done) {
  const page = await engine.open(`${site.url}${query}`, { viewport: { width: 1024, height: 768 } });
  let lines = [];
  const end = Date.now() + 30000;
  try {
    for (;;) {
      lines = await page.evaluate(() => window.quenvoConsole || []);
      if (done(lines)) break;
      if (lines.some((line) => /^scenario \S+: /.test(line))) {
        await sleep(300);  // the rest of the log
        lines = await page.evaluate(() => window.quenvoConsole || []);
        break;
      }
      if (Date.now() > end) {
        lines.push('(no outcome within 30 seconds)');
        break;
      }
      await sleep(50);
    }
    lines.push(...(await page.evaluate(() => window.quenvoErrors || [])).map((e) => `script error: ${e}`));
  } finally {
    await page.close();
  }
  return lines;
}

let passed = 0, failed = 0;
try {
  const listing = await run('', (lines) => lines.includes('LISTED'));
  const names = listing.filter((line) => line.startsWith('SCENARIO ')).map((line) => line.slice(9));
  if (!names.length) {
    console.log(`FAIL the page listed no scenarios:\n${listing.join('\n')}`);
    failed++;
  }
  for (const name of names) {
    const lines = await run(`?scenario=${encodeURIComponent(name)}`, (said) => said.some((line) => /^(PASS|FAIL) /.test(line)));
    if (lines.includes(`PASS ${name}`) && !lines.some((line) => line.startsWith('script error: '))) {
      passed++;
      console.log(`ok   ${name}`);
    } else {
      failed++;
      console.log(`FAIL ${name}:\n  ${lines.join('\n  ')}`);
    }
  }
} finally {
  await engine.close();
  site.close();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
