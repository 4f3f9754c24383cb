// Opens the web page in headless Chromium, types at it as a person would and checks what the
// canvas shows against the native program's headless shots of the same keys, at named points and
// in full. Run through run_in_chromium.sh, which builds what this needs.
//
//   node run_in_chromium.mjs WEB_DIR NATIVE_ROTAVEX OUT_DIR
//
// WEB_DIR holds index.html, rotavex.js and rotavex.wasm; NATIVE_ROTAVEX is the native program, run headless for
// the references (OUT_DIR/ref/<case>/0001.png ... and stdout.txt); OUT_DIR/page receives
// screenshots of the page. CASES=vga,ega runs only those cases.
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync, spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';

const require = createRequire(process.env.PLAYWRIGHT_CORE_DIR + '/');
const { chromium } = require('playwright-core');

const [webDir, nativeProgram, outRoot] = process.argv.slice(2);
if (!webDir || !nativeProgram || !outRoot) {
  console.error('usage: node run_in_chromium.mjs WEB_DIR NATIVE_ROTAVEX OUT_DIR');
  process.exit(2);
}
const refDir = path.join(outRoot, 'ref');
const outDir = path.join(outRoot, 'page');
fs.rmSync(outRoot, { recursive: true, force: true });
fs.mkdirSync(outDir, { recursive: true });

// Colours of the 16-colour modes as shown (the program's palette after start-up).
const BLUE = [0, 0, 170];
const WHITE = [255, 255, 255];
const YELLOW = [255, 255, 85];
const LIGHT_GREEN = [85, 255, 85];
const PURPLE = [195, 0, 195];   // colour 13 after start-up reprograms it

// Each case: the page's query and the native options of its reference run, then steps. A step
// waits until the canvas equals the native shot `shot`, checks the named points on it, then
// presses `press` (a key name as Playwright spells it); with `fullScreen` it first clicks the
// page's full-screen button, which must show the screen full screen at 4:3 and leave the keys
// with the program (the next step sees the key's effect). `exit` is the exit code the page must
// report at the end; `output` a text its text screen must contain, or `sameOutput` for exactly
// what the native program wrote on standard output, after `plainLine` (the line the page's
// program writes on standard error first, naming the page's option); `lacks` a text it must not
// contain.
const cases = [
  {
    name: 'vga', query: '?speed=max', native: ['--keys={Enter}E{Space}Q'], size: [640, 480],
    steps: [
      { shot: 1, label: 'title', press: 'Enter',
        points: { 'corner top left': [0, 0, BLUE], 'left edge of the notice box': [126, 290, YELLOW],
                  'stroke of the title lettering': [236, 290, LIGHT_GREEN],
                  'front sphere of the spinner': [128, 122, PURPLE] } },
      { shot: 2, label: 'menu', press: 'e', fullScreen: true,
        points: { 'corner top left': [2, 2, BLUE], 'top of the P of "Press"': [213, 159, WHITE],
                  'below the menu': [320, 400, BLUE] } },
      { shot: 3, label: 'reference', press: 'Space',
        points: { 'first letter of the heading': [93, 50, WHITE],
                  'corner bottom right': [639, 479, BLUE], 'empty middle': [320, 240, BLUE] } },
      { shot: 4, label: 'menu again', press: 'q' },
    ],
    exit: 0, sameOutput: true,
  },
  {
    // The key script is used first, then the keyboard takes over. Page Down is an extended key:
    // its 0 leaves the reference screen and its 81 then acts as Q at the menu.
    name: 'ega', query: '?adapter=ega&speed=max&keys={Enter}E',
    native: ['--adapter=ega', '--keys={Enter}E{PgDn}'], size: [640, 350],
    steps: [
      { shot: 3, label: 'reference', press: 'PageDown',
        points: { 'first letter of the heading': [93, 50, WHITE],
                  'corner bottom right': [639, 349, BLUE] } },
    ],
    exit: 0, sameOutput: true,
  },
  {
    name: 'cga', query: '?adapter=cga&speed=max', native: ['--adapter=cga', '--keys={Enter}Q'], size: [320, 200],
    steps: [
      { shot: 1, label: 'title', press: 'Enter',
        points: { 'corner top left': [0, 0, BLUE], 'left edge of the notice box': [62, 120, YELLOW] } },
      { shot: 2, label: 'menu', press: 'q',
        points: { 'top of the P of "Press"': [106, 66, YELLOW] } },
    ],
    exit: 0, sameOutput: true,
  },
  {
    // At the drawing speed of the era (measured, not asserted): the title, then section D's first
    // showing, the longest drawing of the essay, then its blinking (Delay and KeyPressed); the
    // key that ends the blinking is read by the menu, which shows again.
    name: 'section-d', query: '?keys={Enter}D', native: ['--keys={Enter}D{Enter}{Enter}xQ'],
    size: [640, 480], measure: true, rate: true,
    steps: [
      { shot: 3, label: 'summary', press: 'Enter', timeoutMs: 60000,
        points: { 'light blue background': [639, 0, [85, 85, 255]] } },
      { shot: 4, label: 'note', press: 'Enter' },
      { blinkMs: 1500, label: 'blinking', press: 'x' },
      { shot: 5, label: 'menu', press: 'q' },
    ],
    exit: 0, sameOutput: true,
  },
  {
    name: 'section-d-max', query: '?speed=max&keys={Enter}D',
    native: ['--keys={Enter}D{Enter}{Enter}xQ'], size: [640, 480], rate: true,
    steps: [
      { shot: 3, label: 'summary', press: 'Enter' },
      { shot: 4, label: 'note', press: 'Enter' },
      // Unpaced, the black that paints the ball over is never up for a whole refresh: the ball
      // shows steadily (the canvas need not change), and the page still answers the key.
      { blinkMs: 1000, label: 'blinking', press: 'x', steady: [410, 160, WHITE] },
      { shot: 5, label: 'menu', press: 'q' },
    ],
    exit: 0, sameOutput: true,
  },
  {
    // The photon shot: 136 pauses of 10 ms, real time even unpaced, each with a little drawing.
    name: 'section-c-max', query: '?speed=max&keys={Enter}C' + '{Space}'.repeat(7),
    native: ['--keys={Enter}C' + '{Space}'.repeat(7) + 'QQ'], size: [640, 480], rate: true,
    measure: true,
    steps: [
      { shot: 10, label: 'photon shot', press: 'q' },
      { shot: 11, label: 'menu', press: 'q' },
    ],
    exit: 0, sameOutput: true,
  },
  { name: 'no-adapter', query: '?adapter=none', native: ['--adapter=none', '--keys='], steps: [], exit: 1, sameOutput: true,
    plainLine: 'rotavex: adapter=none reports no graphics card; the essay draws on VGA, EGA or CGA' },
  { name: 'small-heap', query: '?heap=1000', native: ['--heap=1000', '--keys='], steps: [],
    exit: 203, sameOutput: true,
    plainLine: 'rotavex: the stored images need more memory than heap=1000 allows (default 16 MiB)' },
  { name: 'bad-keys', query: '?keys={Bogus}', steps: [], exit: 2,
    output: 'unknown key name "{Bogus}"' },
  { name: 'bad-speed', query: '?speed=fast', steps: [], exit: 2,
    output: "invalid value 'fast' for speed in the address: a number from 0.01 to 1000000, or max" },
  // A bad value in the address: one line, then the page's own options and their values, never
  // the command line's usage.
  { name: 'bad-option-names-page-options', query: '?Heap=lots', steps: [], exit: 2, lacks: '--',
    output: "rotavex: invalid value 'lots' for heap in the address: a whole number from 0 to 999999999999999\n" +
            'The page takes adapter=vga|ega|cga|herc|att|pc3270|mcga|none, keys=SCRIPT, heap=BYTES, ' +
            'speed=N|max in its address, for example ?adapter=ega&speed=2.\n' },
  { name: 'unknown-option', query: '?zoom=2', steps: [], exit: 2,
    output: "unknown page option 'zoom'" },
];

// ------------------------------------------------------------------ the native references

function makeReference(c) {
  const dir = path.join(refDir, c.name);
  fs.mkdirSync(dir, { recursive: true });
  const r = spawnSync(nativeProgram, ['--headless', `--shots=${dir}`, ...c.native], { encoding: 'utf8' });
  fs.writeFileSync(path.join(dir, 'stdout.txt'), r.stdout);
  if (r.status !== c.exit) throw new Error(`native reference for ${c.name} ended with ${r.status}: ${r.stderr}`);
}

// ------------------------------------------------------------------ a server for the page

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.png': 'image/png' };
const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://localhost');
  let file;
  if (url.pathname.startsWith('/ref/')) file = path.join(refDir, url.pathname.slice(5));
  else file = path.join(webDir, url.pathname.slice(1));
  const root = url.pathname.startsWith('/ref/') ? refDir : webDir;
  if (!path.resolve(file).startsWith(path.resolve(root)) || !fs.existsSync(file) ||
      fs.statSync(file).isDirectory()) {
    res.writeHead(404);
    res.end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                       'Cache-Control': 'no-store' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}`;

// ------------------------------------------------------------------ the browser

const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'rotavex-chromium-'));
const isRoot = process.getuid && process.getuid() === 0;
const context = await chromium.launchPersistentContext(profile, {
  executablePath,
  headless: true,
  chromiumSandbox: !isRoot,   // --no-sandbox only when running as root
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
  viewport: { width: 1024, height: 800 },
});

let passed = 0, failed = 0;
const measurements = [];
function check(ok, what) {
  if (ok) {
    passed++;
    console.log(`ok   ${what}`);
  } else {
    failed++;
    console.log(`FAIL ${what}`);
  }
  return ok;
}

// In the page: compares the canvas with a reference PNG; returns the first few differences.
async function compareWithReference(page, refUrl) {
  return page.evaluate(async (url) => {
    const canvas = document.getElementById('canvas');
    const got = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    const bitmap = await createImageBitmap(await (await fetch(url)).blob());
    const off = new OffscreenCanvas(bitmap.width, bitmap.height);
    const octx = off.getContext('2d');
    octx.drawImage(bitmap, 0, 0);
    const want = octx.getImageData(0, 0, bitmap.width, bitmap.height);
    if (got.width !== want.width || got.height !== want.height)
      return { same: false, why: `canvas ${got.width}x${got.height}, shot ${want.width}x${want.height}`, differing: -1 };
    let differing = 0, first = null;
    for (let i = 0; i < got.data.length; i += 4) {
      if (got.data[i] !== want.data[i] || got.data[i + 1] !== want.data[i + 1] ||
          got.data[i + 2] !== want.data[i + 2]) {
        if (!first) first = { x: (i / 4) % got.width, y: Math.floor(i / 4 / got.width) };
        differing++;
      }
    }
    return { same: differing === 0, differing, first };
  }, refUrl);
}

async function pixelAt(page, x, y) {
  return page.evaluate(([x, y]) => {
    const d = document.getElementById('canvas').getContext('2d').getImageData(x, y, 1, 1).data;
    return [d[0], d[1], d[2]];
  }, [x, y]);
}

async function waitFor(page, fn, arg, timeoutMs) {
  try {
    await page.waitForFunction(fn, arg, { timeout: timeoutMs, polling: 50 });
    return true;
  } catch {
    return false;
  }
}

async function checkFullScreen(page, what) {
  await page.click('#full');
  const full = await waitFor(page, () => document.fullscreenElement &&
                             document.fullscreenElement.id === 'monitor', null, 5000);
  const box = await page.evaluate(() => {
    const r = document.getElementById('canvas').getBoundingClientRect();
    return { w: r.width, h: r.height, vw: innerWidth, vh: innerHeight,
             focus: document.activeElement && document.activeElement.id };
  });
  check(full, `${what}: the full-screen button shows the screen full screen`);
  check(Math.abs(box.w / box.h - 4 / 3) < 0.01 && (Math.abs(box.w - box.vw) < 1 || Math.abs(box.h - box.vh) < 1),
        `${what}: full screen, the screen is 4:3 and as large as the display allows (${box.w}x${box.h} in ${box.vw}x${box.vh})`);
  check(box.focus === 'canvas', `${what}: the keyboard focus stays on the screen (${box.focus})`);
}

async function runCase(c) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(`${base}/index.html${c.query}`);
  const refBase = `/ref/${c.name}`;
  for (const step of c.steps) {
    const what = `${c.name}: ${step.label}`;
    if (step.blinkMs) {
      // An animation that runs until a key: it must keep changing the canvas meanwhile (or, with
    // `steady`, show the named point).
      const n0 = await page.evaluate(() => window.rotavex.presents);
      await page.waitForTimeout(step.blinkMs);
      const n1 = await page.evaluate(() => window.rotavex.presents);
      measurements.push(`${what}: ${n1 - n0} screens in ${step.blinkMs} ms`);
      if (step.steady) {
        const [x, y, rgb] = step.steady;
        const got = await pixelAt(page, x, y);
        check(got.join() === rgb.join(), `${what}: the ball (${x}, ${y}) shows ${rgb.join(',')} (got ${got.join(',')})`);
      } else {
        check(n1 - n0 >= 2, `${what}: the canvas keeps changing (${n1 - n0} screens in ${step.blinkMs} ms)`);
      }
      await page.keyboard.press(step.press);
      continue;
    }
    // Wait until the canvas shows exactly the native screen and has stopped changing (an
    // animation may pass through its last picture before it ends), or time runs out.
    const timeoutMs = step.timeoutMs || 20000;
    const deadline = Date.now() + timeoutMs;
    let result = null;
    for (;;) {
      const quiet = await waitFor(page, () => window.rotavex && window.rotavex.presents > 0 &&
                                  performance.now() - window.rotavex.lastPresentMs > 300, null,
                                  Math.max(1, deadline - Date.now()));
      result = await compareWithReference(page, `${refBase}/${String(step.shot).padStart(4, '0')}.png`);
      if ((quiet && result.same) || Date.now() > deadline) break;
      await page.waitForTimeout(100);
    }
    if (step === c.steps[0] && (c.rate || c.measure)) {
      const m = await page.evaluate(() => window.rotavex);
      const span = m.lastPresentMs - m.firstPresentMs;
      if (c.measure)
        measurements.push(`${c.name}: the drawing up to the ${step.label} ended ${(m.lastPresentMs / 1000).toFixed(2)} s after navigation ` +
                          `(first screen at ${(m.firstPresentMs / 1000).toFixed(2)} s)`);
      if (c.rate) {
        // The most screens put into the canvas within any one second.
        let peak = 0;
        for (let i = 0, j = 0; i < m.presentTimes.length; ++i) {
          while (m.presentTimes[i] - m.presentTimes[j] >= 1000) ++j;
          peak = Math.max(peak, i - j + 1);
        }
        measurements.push(`${c.name}: ${m.presents} screens put into the canvas in ${(span / 1000).toFixed(2)} s up to the ${step.label}, ` +
                          `${((m.presents - 1) * 1000 / span).toFixed(1)} per second on average, at most ${peak} within one second`);
      }
    }
    await page.screenshot({ path: path.join(outDir, `${c.name}-${step.shot}-${step.label.replace(/ /g, '-')}.png`) });
    check(result.same, `${what} equals the native screen` +
          (result.same ? '' : ` (${result.why || result.differing + ' pixels differ, first at ' + JSON.stringify(result.first)})`));
    if (c.size) {
      const size = await page.evaluate(() => window.rotavex.mode);
      check(size && size[0] === c.size[0] && size[1] === c.size[1],
            `${what}: the mode is ${c.size.join(' x ')} (page says ${JSON.stringify(size)})`);
    }
    for (const [name, [x, y, rgb]] of Object.entries(step.points || {})) {
      const got = await pixelAt(page, x, y);
      check(got.join() === rgb.join(), `${what}: ${name} (${x}, ${y}) is ${rgb.join(',')} (got ${got.join(',')})`);
    }
    if (step.fullScreen) await checkFullScreen(page, what);
    await page.keyboard.press(step.press);
  }
  const ended = await waitFor(page, () => window.rotavex && window.rotavex.state === 'ended', null, 20000);
  const state = await page.evaluate(() => window.rotavex);
  check(ended && state.exitCode === c.exit,
        `${c.name}: the program ends with exit code ${c.exit} (page says ${state.exitCode}, ${state.state})`);
  if (c.sameOutput) {
    const want = (c.plainLine ? c.plainLine + '\n' : '') +
                 fs.readFileSync(path.join(refDir, c.name, 'stdout.txt'), 'utf8');
    check(state.output === want, `${c.name}: the text screen shows what the native program wrote` +
          (state.output === want ? '' : ` (got ${JSON.stringify(state.output)}, want ${JSON.stringify(want)})`));
  }
  if (c.output)
    check(state.output.includes(c.output), `${c.name}: the text screen says ${JSON.stringify(c.output)} (got ${JSON.stringify(state.output)})`);
  if (c.lacks)
    check(!state.output.includes(c.lacks), `${c.name}: the text screen does not say ${JSON.stringify(c.lacks)} (got ${JSON.stringify(state.output)})`);
  const end = await page.evaluate(() => ({
    text: document.getElementById('text').textContent, full: !!document.fullscreenElement,
    button: document.getElementById('full').textContent }));
  check(end.text.includes(`ROTAVEX has ended (exit code ${c.exit}). Reload the page to start again.`) &&
        !end.full && end.button === 'Start again',
        `${c.name}: the page says the program has ended and how to start again, out of full screen ` +
        `(text ${JSON.stringify(end.text.slice(-80))}, full screen ${end.full}, button ${JSON.stringify(end.button)})`);
  check(errors.length === 0, `${c.name}: no script errors${errors.length ? ': ' + errors.join('; ') : ''}`);
  await page.screenshot({ path: path.join(outDir, `${c.name}-end.png`) });
  await page.close();
}

const only = process.env.CASES ? process.env.CASES.split(',') : null;
try {
  for (const c of cases) {
    if (only && !only.includes(c.name)) continue;
    if (c.native) makeReference(c);
    await runCase(c);
  }
} finally {
  await context.close();
  server.close();
  fs.rmSync(profile, { recursive: true, force: true });
}
for (const m of measurements) console.log(`measured: ${m}`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
