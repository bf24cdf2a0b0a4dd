// The browser engines the page is tested in, each behind the same small interface:
//   launch(name) -> { name, can: Set of 'ratio' | 'resize' | 'touch' | 'initScript' | 'devtools', ratios?, open, close }
//   open(url, { viewport, ratio, touch, initScript }) -> a page:
//     evaluate(fn, arg), click(x, y), tap(x, y) and touchDrag([{ x, y }, ...]) (touch),
//     press(key or chord such as 'Shift+Tab'),
//     down(key), up(key), type(text), screenshot() -> PNG of the view at the screen's pixels,
//     setView({ width, height }) (resize), reload(), close(), devtools: { page, context } (chromium)
// Key names are Playwright's ('Tab', 'Escape', 'End', ' ').
export const engineNames = ['chromium', 'firefox', 'webkitgtk', 'wpe'];

export async function launchEngine(name) {
  if (name === 'chromium') return (await import('./chromium.mjs')).launch();
  if (name === 'firefox') return (await import('./firefox.mjs')).launch();
  if (name === 'webkitgtk' || name === 'wpe') return (await import('./webkit.mjs')).launch(name);
  throw new Error(`no engine named ${name}; the engines are ${engineNames.join(', ')}`);
}
