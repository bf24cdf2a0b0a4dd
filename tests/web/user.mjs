// What a person does with the page and what they see of it, on any engine's page (engines/): the
// windows and controls found by name, clicked or tapped at their centres, typed into, and waited
// for as Playwright's locators would, by asking the page again until it answers or time runs out.
export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Asks the page until check(answer) holds; the last answer, or an error after the timeout.
export async function until(page, fn, arg, check, timeout = 5000, what = 'the page') {
  const end = Date.now() + timeout;
  for (;;) {
    const answer = await page.evaluate(fn, arg);
    if (check(answer)) return answer;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

// Runs fn(element, arg) in the page on the first element matching selector (and containing text):
// { found, value }. The function is sent as text, so it must use nothing of this module.
const onElement = ([selector, text, fn, arg]) => {
  const el = [...document.querySelectorAll(selector)].find((e) => text === null || e.textContent.includes(text));
  return el ? { found: true, value: (0, eval)(`(${fn})`)(el, arg) } : { found: false };
};

// An element of the page, looked up afresh at each use.
export function element(page, selector, text = null) {
  const run = async (fn, arg, check = (v) => true, what = selector) =>
    (await until(page, onElement, [selector, text, String(fn), arg ?? null], (r) => r.found && check(r.value), 5000, what)).value;
  const box = () => run((el) => {
    const r = el.getBoundingClientRect();
    return { x: r.x, y: r.y, width: r.width, height: r.height, shown: !el.closest('[hidden]') && r.width > 0 && r.height > 0 };
  }, null, (b) => b.shown, `${selector} to show`);
  const centre = async () => { const b = await box(); return [b.x + b.width / 2, b.y + b.height / 2]; };
  return {
    evaluate: (fn, arg) => run(fn, arg),
    boundingBox: async () => { const { x, y, width, height } = await box(); return { x, y, width, height }; },
    click: async () => page.click(...await centre()),
    tap: async () => page.tap(...await centre()),
    focus: () => run((el) => { el.focus(); }),
    press: async (key) => { await run((el) => { el.focus(); }); await page.press(key); },
    // Replaces the box's text as a person would: everything selected, then typed over.
    fill: async (value) => { await run((el) => { el.focus(); el.select(); }); await page.type(value); },
    inputValue: () => run((el) => el.value),
    textContent: () => run((el) => el.textContent),
    waitFor: () => box(),
    waitForGone: (timeout = 5000) => until(page, ([s, t]) => ![...document.querySelectorAll(s)].some((e) => t === null || e.textContent.includes(t)),
      [selector, text], (gone) => gone, timeout, `${selector} to go`),
  };
}

export const control = (page, windowName, name) => element(page, `.qwindow[data-name="${windowName}"] [data-name="${name}"]`);
export const value = (page, windowName, name) => control(page, windowName, name).inputValue();
export const labelText = (page, windowName) => element(page, `.qwindow[data-name="${windowName}"] .qspoken`).textContent();
export const focused = (page) => page.evaluate(() => {
  const el = document.activeElement;
  const win = el && el.closest('.qwindow');
  return el && el.dataset.name ? `${win ? win.dataset.name : ''}/${el.dataset.name}` : null;
});
export const windowNames = (page) => page.evaluate(() => [...document.querySelectorAll('.qwindow')].map((w) => w.dataset.name));
export const view = (page) => page.evaluate(() => ({ width: innerWidth, height: innerHeight }));
export const waitForWindow = (page, name, timeout = 10000) =>
  until(page, (n) => !!document.querySelector(`.qwindow[data-name="${n}"]:not([hidden])`), name, (shown) => shown, timeout, `${name} to open`);
export const waitForGone = (page, name) => element(page, `.qwindow[data-name="${name}"]`).waitForGone();

// What the page shows of a window: place, size, whether it is on screen, active, inert.
export function windowState(page, name) {
  return page.evaluate((name) => {
    const el = [...document.querySelectorAll('.qwindow')].find((w) => w.dataset.name === name);
    if (!el) return null;
    const r = el.getBoundingClientRect();
    return {
      left: Math.round(r.left), top: Math.round(r.top), width: Math.round(r.width), height: Math.round(r.height),
      shown: !el.hidden, active: el.classList.contains('qactive'), inert: el.inert,
      role: el.getAttribute('role'), spoken: el.getAttribute('aria-label'),
      title: el.querySelector('.qtitle') ? el.querySelector('.qtitle').textContent : null,
      caption: el.querySelector('.qcaption') ? el.querySelector('.qcaption').getBoundingClientRect().height : 0,
      client: ((c) => c && { width: Math.round(c.width), height: Math.round(c.height) })(
        el.querySelector('.qclient') && el.querySelector('.qclient').getBoundingClientRect()),
    };
  }, name);
}

// The problem in 编辑框1 and its right result: the truncated quotient, 0 for a zero divisor.
export async function problem(page) {
  const text = await value(page, 'MainWindow', '编辑框1');
  const m = /^(-?\d+)([+\-×÷])(-?\d+)=$/.exec(text);
  if (!m) return { text, a: NaN, b: NaN, result: NaN };
  const a = Number(m[1]), b = Number(m[3]);
  const result = { '+': a + b, '-': a - b, '×': a * b, '÷': b === 0 ? 0 : Math.trunc(a / b) }[m[2]];
  return { text, a, b, op: m[2], result };
}
// Types the answer behind the problem and presses the judge button.
export async function answer(page, result) {
  await control(page, 'MainWindow', '编辑框1').press('End');
  await page.type(String(result));
  await control(page, 'MainWindow', '按钮1').click();
}
export async function setRange(page, low, high) {
  await control(page, 'MainWindow', '编辑框4').fill(low);
  await control(page, 'MainWindow', '编辑框5').fill(high);
}
export const exitCode = async (page) => {
  await element(page, '#ended').waitFor();
  return page.evaluate(() => document.body.dataset.exitCode);
};
export async function openAbout(page) {
  await element(page, '.qwindow[data-name="MainWindow"] .qbaritem').click();
  await element(page, '.qwindow[data-name="MainWindow"] .qmenuitem', '说明').click();
  await waitForWindow(page, 'AboutWindow');
}
// Poses an addition and answers it rightly; CorrectWindow is open after it.
export async function answerRightly(page) {
  await control(page, 'MainWindow', '按钮2').click();
  await answer(page, (await problem(page)).result);
  await waitForWindow(page, 'CorrectWindow');
}
