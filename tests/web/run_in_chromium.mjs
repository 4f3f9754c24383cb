// Opens the web page in headless Chromium, types at it as a person would and checks what the
// canvas shows against the native program's headless shots of the same keys, at named points and
// in full. Run through run_in_chromium.sh, which builds what this needs.
//
//   node run_in_chromium.mjs WEB_DIR NATIVE_ROTAVEX OUT_DIR REBUILT_WEB_DIR
//
// WEB_DIR holds the built page (index.html, rotavex-<hash>.js and .wasm, rotavex.html, ...);
// NATIVE_ROTAVEX is the native program, run headless for the references (OUT_DIR/ref/<case>/
// 0001.png ..., stdout.txt and transcript.txt); OUT_DIR/page receives screenshots of the page.
// REBUILT_WEB_DIR is the same page as a rebuild leaves it (another script and program, so
// another version), for the checks of versions. CASES=vga,ega runs only those cases.
import http from 'node:http';
import net from 'node:net';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

import { makeReference as makeNativeReference, wordsAt } from './native_reference.mjs';

const require = createRequire(process.env.PLAYWRIGHT_CORE_DIR + '/');
const { chromium } = require('playwright-core');

const [webDir, nativeProgram, outRoot, rebuiltDir] = process.argv.slice(2);
if (!webDir || !nativeProgram || !outRoot || !rebuiltDir) {
  console.error('usage: node run_in_chromium.mjs WEB_DIR NATIVE_ROTAVEX OUT_DIR REBUILT_WEB_DIR');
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
//
// `texts` checks the words of the screen: the live region must hold the native transcript's
// block of the wait (the latest one with texts), with the line given among them. `textView` (at a
// step) shows the Text view with F2 first: it must show the same words beside the picture,
// and the program must not have seen the key. `device` runs the case in a phone's emulation
// (touch, `phone` 390 x 844 or `phone-landscape` 844 x 390), where the keys are tapped on the
// page's strip (`press` names the strip key by its DOM code) and the layout is checked at
// every step; `hold` (at a step) first holds that strip key down for `holdMs`. `file` opens
// that file of the page from the disk instead of from the server.
// `paragraphs`: paragraphs the live region and the Text view must hold exactly, `textOn` (on a
// phone) shows the Text view with its button, checks the layout and screenshots it, and hides it.
const titleParagraphs = ['ROTAVEX!', 'TM \u00a9 MAKER OF ROTAVEX AN ILLUSTRATED ESSAY ALL RIGHTS RESERVED WAIT FOR SPINNERS TO STOP, PRESS ENTER'];
const menuParagraphs = ['Press a Letter', 'A. Nucleoform stuff', 'B. Missing particle', 'C. Dambdest Mystery',
                        'D. Nucleoform summary', 'E. Reference', 'Q. Quit'];
const menuSteps = (press) => [
  { shot: 1, label: 'title', press: press.enter, texts: 'WAIT FOR SPINNERS TO STOP, PRESS ENTER', paragraphs: titleParagraphs },
  { shot: 2, label: 'menu', press: press.e, texts: 'Press a Letter', paragraphs: menuParagraphs, textOn: true },
  { shot: 3, label: 'reference', press: press.space, texts: 'NUCLEOFORM' },
  { shot: 4, label: 'menu again', press: press.q, texts: 'Press a Letter' },
];
const strip = { enter: 'Enter', e: 'KeyE', space: 'Space', q: 'KeyQ' };
// The player's keys at a wait, from speed max, and the tab's title after each: the speed steps
// (none below 1/4), a pause that speed steps do not end, and the key that ends it (dropped, so
// the program waits on), then back to max.
const playerTitles = [
  [['Control+F11'], 'ROTAVEX - speed 8x'],
  [['Control+F11', 'Control+F11'], 'ROTAVEX - speed 2x'],
  [['Pause'], 'ROTAVEX - speed 2x, paused'],
  [['Control+F11'], 'ROTAVEX - paused'],
  [['Control+F11', 'Control+F11'], 'ROTAVEX - speed 1/4x, paused'],
  [['Control+F11'], 'ROTAVEX - speed 1/4x, paused'],
  [['x'], 'ROTAVEX - speed 1/4x'],
  [['Control+F12'], 'ROTAVEX - speed 1/2x'],
  [['Control+F12'], 'ROTAVEX'],
  [['Control+F12', 'Control+F12', 'Control+F12', 'Control+F12'], 'ROTAVEX - speed max'],
];
const cases = [
  {
    name: 'vga', query: '?speed=max', native: ['--keys={Enter}E{Space}Q'], size: [640, 480],
    steps: [
      { shot: 1, label: 'title', press: 'Enter', texts: 'WAIT FOR SPINNERS TO STOP, PRESS ENTER',
        points: { 'corner top left': [0, 0, BLUE], 'left edge of the notice box': [126, 290, YELLOW],
                  'stem of the R of the title': [219, 290, LIGHT_GREEN],
                  'front sphere of the spinner': [128, 122, PURPLE] } },
      { shot: 2, label: 'menu', press: 'e', fullScreen: true, texts: 'Press a Letter',
        points: { 'corner top left': [2, 2, BLUE], 'top of the P of "Press"': [213, 159, WHITE],
                  'below the menu': [320, 400, BLUE] } },
      { shot: 3, label: 'reference', press: 'Space', texts: 'NUCLEOFORM', textView: true, titles: playerTitles,
        points: { 'first letter of the heading': [110, 50, WHITE],
                  'corner bottom right': [639, 479, BLUE], 'empty middle': [320, 240, BLUE] } },
      { shot: 4, label: 'menu again', press: 'q', texts: 'Press a Letter' },
    ],
    exit: 0, sameOutput: true,
  },
  {
    // Taps on the strip under the picture walk the same way.
    name: 'phone', device: 'phone', query: '?speed=max', native: ['--keys={Enter}E{Space}Q'],
    size: [640, 480], steps: menuSteps(strip), exit: 0, sameOutput: true,
  },
  {
    // The strip beside the picture; an arrow held at the title repeats (the title's wait for
    // Enter takes the arrows and goes on waiting).
    name: 'phone-landscape', device: 'phone-landscape', query: '?speed=max',
    native: ['--keys={Enter}E{Space}Q'], size: [640, 480],
    steps: [{ ...menuSteps(strip)[0], hold: 'ArrowRight', holdMs: 1200 }, ...menuSteps(strip).slice(1)],
    exit: 0, sameOutput: true,
  },
  {
    // The one-file page, opened from the disk.
    name: 'single-file', file: 'rotavex.html', query: '?speed=max', native: ['--keys={Enter}Q'],
    size: [640, 480], steps: menuSteps({ enter: 'Enter', e: 'q' }).slice(0, 2), exit: 0, sameOutput: true,
  },
  {
    // The key script is used first, then the keyboard takes over. Page Down is an extended key:
    // its 0 leaves the reference screen and its 81 then acts as Q at the menu.
    name: 'ega', query: '?adapter=ega&speed=max&keys={Enter}E',
    native: ['--adapter=ega', '--keys={Enter}E{PgDn}'], size: [640, 350],
    steps: [
      { shot: 3, label: 'reference', press: 'PageDown',
        points: { 'first letter of the heading': [110, 50, WHITE],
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
      // Lines of one sentence run on; a sentence may end inside a line.
      { shot: 3, label: 'summary', press: 'Enter', paragraphs: [
        'WATCH THE SPACE OF SPHERES IN THE VACUUM BUILD UP LAYER BY LAYER. SEE THE DITCH THAT IS FOUR LAYERS DEEP.',
        'MOST OF THE FIRST EARLY PARTICLES ARE SHOWN IN A GEOMETRIC RELATIONSHIP.  WAIT.'] },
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
            'The page takes adapter=vga|ega|cga|herc|att|pc3270|mcga|none, keys=SCRIPT, replay=WAIT, ' +
            'heap=BYTES, speed=N|max in its address, for example ?adapter=ega&speed=2.\n' },
  { name: 'unknown-option', query: '?zoom=2', steps: [], exit: 2,
    output: "unknown page option 'zoom'" },
];

// What the page tells the reader at the end, by exit code: what happened, what to do.
const endings = {
  0: ['The essay has ended.', 'To read it again, press Start again.'],
  1: ['The essay could not set up its graphics.',
      'It draws on VGA, EGA or CGA: leave adapter out of the address or set it to vga, ega or cga, then press Start again.'],
  2: ['An option in the address could not be used.', 'The lines above say which: press Start again to leave it out.'],
  203: ["There is not enough memory for the essay's pictures.",
        'Leave heap out of the address (16 MiB) or make it larger, then press Start again.'],
};

// ------------------------------------------------------------------ the native references

const makeReference = (c) => makeNativeReference(nativeProgram, refDir, c);


// ------------------------------------------------------------------ the page's builds

// What a build's folder holds: the version of its service worker's set, the number of files in
// it, and the script and program its index.html loads.
function buildOf(dir) {
  const worker = fs.readFileSync(path.join(dir, 'sw.js'), 'utf8');
  const list = (name) => JSON.parse(worker.match(new RegExp(`const ${name} = (\\[.*\\]);`))[1].replace(/'/g, '"'));
  const page = fs.readFileSync(path.join(dir, 'index.html'), 'utf8');
  const [, script, program] = page.match(/rotavexLoad\('([^']+)', '([^']+)'\);/);
  return { dir, version: worker.match(/const VERSION = '([0-9a-f]+)';/)[1],
           count: list('FILES').length + list('VERSIONED').length, files: [script, program] };
}
const builds = { first: buildOf(webDir), rebuilt: buildOf(rebuiltDir) };

// ------------------------------------------------------------------ servers for the page

// A program whose imports the script does not give: the program of another build.
const otherBuildsProgram = Buffer.from([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0, 1, 4, 1, 0x60, 0, 0,
                                        2, 8, 1, 1, 0x61, 2, 0x7a, 0x7a, 0, 0]);

// Serves a page's folder (and the references under /ref/, to pages of any origin), sending a
// file's .br or .gz copy when the browser accepts it. `serviceWorker`: sw.js is served (else it
// is not found, so that the other cases run without one); `revalidate`: files may be kept as a
// real server lets them (the versioned script and program for a year, the others revalidated
// with an ETag), instead of never stored. `faults` maps a path to what goes wrong with it:
// `drop` (the connection is cut), `missing` (404), `damaged` (half of it) or `other` (another
// build's program). `serve(dir)` changes the folder. Counts what it sends.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
async function startServer({ serviceWorker = false, revalidate = false } = {}) {
  const sent = { bytes: 0, requests: 0, notModified: 0, faulty: 0 };
  const faults = new Map();
  let dir = webDir;
  const server = http.createServer((req, res) => {
    const url = new URL(req.url, 'http://localhost');
    const isRef = url.pathname.startsWith('/ref/');
    const root = isRef ? refDir : dir;
    let file = isRef ? path.join(refDir, url.pathname.slice(5)) : path.join(dir, url.pathname.slice(1));
    if (!isRef && url.pathname === '/') file = path.join(dir, 'index.html');
    const fault = faults.get(url.pathname);
    if (fault) sent.faulty++;
    if (fault === 'drop') {
      req.socket.destroy();
      return;
    }
    const refused = !serviceWorker && url.pathname === '/sw.js';
    if (fault === 'missing' || refused || !path.resolve(file).startsWith(path.resolve(root)) ||
        !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    if (fault === 'damaged' || fault === 'other') {
      const whole = fs.readFileSync(file);
      const body = fault === 'other' ? otherBuildsProgram : whole.subarray(0, whole.length >> 1);
      res.writeHead(200, { 'Content-Type': types[path.extname(file)], 'Cache-Control': 'no-store',
                           'Content-Length': body.length });
      res.end(body);
      return;
    }
    const versioned = /^rotavex-[0-9a-f]{16}\.(js|wasm)$/.test(path.basename(file));
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                      'Cache-Control': !revalidate ? 'no-store' : versioned ? 'max-age=31536000, immutable' : 'no-cache',
                      'Vary': 'Accept-Encoding' };
    if (isRef) headers['Access-Control-Allow-Origin'] = '*';
    const accepts = (req.headers['accept-encoding'] || '').split(',').map((e) => e.trim().split(';')[0]);
    let body = file;
    for (const [encoding, suffix] of [['br', '.br'], ['gzip', '.gz']]) {
      if (accepts.includes(encoding) && fs.existsSync(file + suffix)) {
        body = file + suffix;
        headers['Content-Encoding'] = encoding;
        break;
      }
    }
    const stat = fs.statSync(body);
    headers['Content-Length'] = stat.size;
    sent.requests++;
    if (revalidate) {
      headers.ETag = `"${stat.size}-${stat.mtimeMs}"`;
      if (req.headers['if-none-match'] === headers.ETag) {
        sent.notModified++;
        res.writeHead(304, headers);
        res.end();
        return;
      }
    }
    sent.bytes += stat.size;
    res.writeHead(200, headers);
    fs.createReadStream(body).pipe(res);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    base: `http://127.0.0.1:${server.address().port}`, sent, faults, serve: (d) => { dir = d; },
    stop: () => new Promise((resolve) => { server.close(resolve); server.closeAllConnections(); }),
  };
}
const main = await startServer();
const base = main.base;

// ------------------------------------------------------------------ the browser

const executablePath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const isRoot = process.getuid && process.getuid() === 0;
const profiles = [];
// A browser with a fresh profile, as a desktop (the default) or a phone's emulation.
async function launch(device) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'rotavex-chromium-'));
  profiles.push(profile);
  const phone = { phone: { width: 390, height: 844 }, 'phone-landscape': { width: 844, height: 390 } }[device];
  return chromium.launchPersistentContext(profile, {
    executablePath,
    headless: true,
    chromiumSandbox: !isRoot,   // --no-sandbox only when running as root
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
           '--disable-component-update', '--disable-sync'],
    viewport: phone || { width: 1024, height: 800 },
    ...(phone ? { hasTouch: true, isMobile: true, deviceScaleFactor: 3 } : {}),
  });
}
const contexts = {};
async function contextFor(device = 'desktop') {
  if (!contexts[device]) contexts[device] = await launch(device === 'desktop' ? null : device);
  return contexts[device];
}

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

// The same for a condition that takes a promise (waitForFunction takes the promise itself for
// true); a page being replaced meanwhile counts as false.
async function waitForAsync(page, fn, arg, timeoutMs) {
  for (const deadline = Date.now() + timeoutMs; ; await page.waitForTimeout(100)) {
    if (await page.evaluate(fn, arg).catch(() => false)) return true;
    if (Date.now() > deadline) return false;
  }
}

async function checkFullScreen(page, what) {
  await page.click('#full');
  const full = await waitFor(page, () => document.fullscreenElement &&
                             document.fullscreenElement.id === 'stage', null, 5000);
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


// A key as the case presses it: typed, or tapped on the page's strip (by its DOM code).
async function pressKey(page, c, key) {
  if (c.device) await page.tap(`#keys button[data-code="${key}"]`);
  else await page.keyboard.press(key);
}

// Holds a key of the strip down for `ms` with a finger and counts the key events it makes.
async function holdStripKey(page, code, ms, what) {
  await page.evaluate(() => {
    window.heldKeys = [];
    document.addEventListener('keydown', (e) => window.heldKeys.push({ code: e.code, repeat: e.repeat, at: performance.now() }));
  });
  const box = await page.locator(`#keys button[data-code="${code}"]`).boundingBox();
  const point = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [point] });
  await page.waitForTimeout(ms);
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await page.waitForTimeout(300);   // nothing comes after the finger is lifted
  const keys = await page.evaluate(() => window.heldKeys);
  await cdp.detach();
  // Pressed at once, again after 500 ms, then 10.9 times a second: 8 in 1200 ms (timers may
  // slip by one).
  const want = 1 + Math.floor((ms - 500) / (1000 / 10.9)) + 1;
  const repeats = keys.slice(1);
  check(keys.length >= want - 1 && keys.length <= want && keys.every((k) => k.code === code) &&
        !keys[0].repeat && repeats.every((k) => k.repeat) &&
        (repeats.length === 0 || repeats[0].at - keys[0].at >= 450),
        `${what}: holding ${code} on the strip for ${ms} ms presses it ${want} times, repeating after half a second ` +
        `(got ${keys.length}: ${keys.map((k) => Math.round(k.at - keys[0].at)).join(' ')} ms)`);
}

function overlap(a, b) {
  return a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
}

// On a phone: the strip is shown (a coarse pointer), under the picture in portrait and beside it
// in landscape, within the screen and clear of the canvas; the canvas is 4:3 and as large as the
// room the strip and the bar leave; the hint names the strip on one line of a 360-px screen.
async function checkPhoneLayout(page, c, what) {
  const m = await page.evaluate(() => {
    const rect = (id) => { const r = document.getElementById(id).getBoundingClientRect();
                           return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height }; };
    const status = document.getElementById('status');
    const range = document.createRange();
    range.selectNodeContents(status);
    const line = parseFloat(getComputedStyle(status).lineHeight);
    const buttons = Array.from(document.querySelectorAll('button'), (b) => {
      const r = b.getBoundingClientRect();
      return { name: b.textContent, width: r.width, height: r.height };
    }).filter((b) => b.width > 0 || b.height > 0);
    return { canvas: rect('canvas'), strip: rect('keys'), monitor: rect('monitor'), bar: rect('bar'),
             words: rect('words'), textOn: document.body.classList.contains('text-on'), buttons,
             shown: ['key-back', 'key-contents'].map((id) => document.getElementById(id).getBoundingClientRect().width > 0),
             vw: innerWidth, vh: innerHeight, hint: status.textContent,
             hintWidth: range.getBoundingClientRect().width, hintHeight: range.getBoundingClientRect().height, line };
  });
  const { canvas, strip, monitor, bar, words } = m;
  const portrait = m.vh > m.vw;
  const inside = (r) => r.left >= -0.5 && r.top >= -0.5 && r.right <= m.vw + 0.5 && r.bottom <= m.vh + 0.5;
  check(strip.width > 0 && inside(strip) && inside(canvas) && inside(bar) && !overlap(canvas, strip) &&
        !overlap(canvas, bar) && !overlap(strip, bar) &&
        (portrait ? strip.top >= canvas.bottom - 0.5 : strip.left >= canvas.right - 0.5),
        `${what}: the strip is ${portrait ? 'under' : 'beside'} the picture, both on the screen, apart ` +
        `(canvas ${JSON.stringify(canvas)}, strip ${JSON.stringify(strip)}, bar ${JSON.stringify(bar)})`);
  check(Math.abs(canvas.width / canvas.height - 4 / 3) < 0.01 &&
        (Math.abs(canvas.width - monitor.width) < 1 || Math.abs(canvas.height - monitor.height) < 1),
        `${what}: the picture is 4:3 and fills the room left to it (${canvas.width}x${canvas.height} in ${monitor.width}x${monitor.height})`);
  check(/strip/.test(m.hint) && m.hintWidth <= 360 - 16 && m.hintHeight < 1.5 * m.line,
        `${what}: the hint names the strip on one line that fits 360 px (${JSON.stringify(m.hint)}, ${m.hintWidth.toFixed(0)} px)`);
  // A finger's target: every button shown is at least 44 x 44 CSS pixels, Back and Contents
  // among them.
  const small = m.buttons.filter((b) => b.width < 44 - 0.01 || b.height < 44 - 0.01);
  check(m.buttons.length >= 22 && small.length === 0 && m.shown.every((h) => h),
        `${what}: all ${m.buttons.length} buttons shown are at least 44 x 44 CSS px, Back and Contents shown ` +
        `(too small: ${JSON.stringify(small)})`);
  // Portrait: the picture at the very top at the full width, the strip right under it, and the
  // Text view (when shown) in the room left under the strip, down to the bar.
  if (portrait)
    check(Math.abs(canvas.top) < 0.5 && Math.abs(canvas.left) < 0.5 && Math.abs(canvas.width - m.vw) < 0.5 &&
          Math.abs(strip.top - canvas.bottom) < 0.5 &&
          (!m.textOn || (words.top >= strip.bottom - 0.5 && Math.abs(words.bottom - bar.top) < 0.5 && words.height >= 100)),
          `${what}: portrait, the picture is at the top at the full width, the strip right under it` +
          `${m.textOn ? ', the words in the room left' : ''} (canvas ${JSON.stringify(canvas)}, strip ${JSON.stringify(strip)}, ` +
          `words ${JSON.stringify(words)}, bar ${JSON.stringify(bar)})`);
  else if (m.textOn)
    check(words.left >= canvas.right - 0.5 && words.right <= strip.left + 0.5 && words.width >= 150 && inside(words),
          `${what}: landscape, the words are between the picture and the strip (words ${JSON.stringify(words)})`);
  // Landscape on a phone: the picture takes the whole height, the bar under the strip beside it.
  else
    check(canvas.height >= m.vh - 1 && bar.left >= canvas.right - 0.5 && bar.top >= strip.bottom - 0.5,
          `${what}: landscape, the picture takes the screen's height and the bar is under the strip ` +
          `(canvas ${JSON.stringify(canvas)}, strip ${JSON.stringify(strip)}, bar ${JSON.stringify(bar)}, height ${m.vh})`);
}

// On a phone, the Text button shows the words with the picture and the strip (checked as
// above, screenshot taken), and hides them again.
async function checkPhoneText(page, c, step, what) {
  await page.tap('#show-text');
  await waitFor(page, () => document.body.classList.contains('text-on'), null, 3000);
  await checkPhoneLayout(page, c, `${what}, Text view on`);
  await checkWords(page, c, step, `${what}, Text view on`);
  await page.screenshot({ path: path.join(outDir, `${c.name}-${step.shot}-${step.label.replace(/ /g, '-')}-text.png`) });
  await page.tap('#show-text');
  await waitFor(page, () => !document.body.classList.contains('text-on'), null, 3000);
}

// The live region holds the words of this wait, as the native transcript has them (its lines
// run on into paragraphs, the title's ringed C read as the copyright sign), the line the step
// names, and the step's paragraphs exactly; the Text view, when shown, the same paragraphs.
const shownAs = { 'C  MAKER OF ROTAVEX': '\u00a9 MAKER OF ROTAVEX' };
async function checkWords(page, c, step, what) {
  const want = wordsAt(c, step.shot).map((line) => shownAs[line] || line);
  const got = await page.evaluate(() => ({
    said: Array.from(document.getElementById('said').children, (e) => e.textContent),
    words: Array.from(document.querySelectorAll('#words p'), (p) => p.textContent),
    textOn: document.body.classList.contains('text-on') }));
  check(got.said.join(' ') === want.join(' ') && (!step.texts || got.said.some((p) => p.includes(step.texts))),
        `${what}: the live region holds the screen's words${step.texts ? `, "${step.texts}" among them` : ''} ` +
        `(${JSON.stringify(got.said)}, want ${JSON.stringify(want)})`);
  if (step.paragraphs)
    check(step.paragraphs.every((p) => got.said.includes(p)) && (!got.textOn || JSON.stringify(got.words) === JSON.stringify(got.said)),
          `${what}: the lines of one sentence are one paragraph (want ${JSON.stringify(step.paragraphs)} among ${JSON.stringify(got.said)})`);
}

// F2 shows the Text view: the same words as selectable text in a readable size, clear of the
// picture; the program does not get the key (the screen stays).
async function checkTextView(page, c, step, what) {
  await page.keyboard.press('F2');
  const v = await page.evaluate(() => {
    const w = document.getElementById('words');
    const r = w.getBoundingClientRect(), k = document.getElementById('canvas').getBoundingClientRect();
    return { lines: Array.from(w.querySelectorAll('p'), (p) => p.textContent),
             said: Array.from(document.getElementById('said').children, (e) => e.textContent),
             shown: r.width > 0 && r.height > 0, apart: r.left >= k.right - 0.5 || r.top >= k.bottom - 0.5,
             size: parseFloat(getComputedStyle(w).fontSize), select: getComputedStyle(w).userSelect,
             pressed: document.getElementById('show-text').getAttribute('aria-pressed') };
  });
  check(v.shown && v.apart && JSON.stringify(v.lines) === JSON.stringify(v.said) && v.size >= 16 &&
        v.select !== 'none' && v.pressed === 'true',
        `${what}: F2 shows the Text view beside the picture, with the live region's words (${JSON.stringify(v)})`);
  await page.waitForTimeout(400);
  const still = await compareWithReference(page, `${refBase(c)}/${String(step.shot).padStart(4, '0')}.png`);
  check(still.same, `${what}: F2 is the page's, the program does not see it (the screen stays)`);
}

// The player's keys: the tab's title shows the speed and the pause after each, in the title's
// one form; the program sees none of them (the screen stays).
async function checkTitles(page, c, step, what) {
  for (const [keys, want] of step.titles) {
    for (const key of keys) await page.keyboard.press(key);
    const shown = await waitFor(page, (t) => document.title === t, want, 3000);
    const title = await page.title();
    check(shown, `${what}: after ${keys.join(', ')} the tab's title is ${JSON.stringify(want)} (got ${JSON.stringify(title)})`);
  }
  await page.waitForTimeout(300);
  const still = await compareWithReference(page, `${refBase(c)}/${String(step.shot).padStart(4, '0')}.png`);
  check(still.same, `${what}: the player's keys do not reach the program (the screen stays)`);
}

function refBase(c) {
  return `${base}/ref/${c.name}`;
}

async function runCase(c) {
  const page = await (await contextFor(c.device)).newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  // Each case starts with no kept settings (an earlier case may have changed the speed).
  await page.addInitScript(() => localStorage.clear());
  await page.goto(c.file ? `file://${path.resolve(webDir, c.file)}${c.query}` : `${base}/index.html${c.query}`);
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
      await pressKey(page, c, step.press);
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
      result = await compareWithReference(page, `${refBase(c)}/${String(step.shot).padStart(4, '0')}.png`);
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
    if (c.device) await checkPhoneLayout(page, c, what);
    if (step.texts || step.paragraphs) await checkWords(page, c, step, what);
    if (step.textOn && c.device) await checkPhoneText(page, c, step, what);
    if (step.textView) await checkTextView(page, c, step, what);
    if (step.hold) await holdStripKey(page, step.hold, step.holdMs, what);
    if (step.titles) await checkTitles(page, c, step, what);
    if (step.fullScreen) await checkFullScreen(page, what);
    await pressKey(page, c, step.press);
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
  // The end in plain words, under what the program wrote and on the bar; the code only in the
  // body's data-exit-code, never in the words.
  const end = await page.evaluate(() => ({
    text: document.getElementById('text').textContent, status: document.getElementById('status').textContent,
    code: document.body.dataset.exitCode, full: !!document.fullscreenElement,
    button: document.getElementById('full').textContent }));
  const [said, todo] = endings[c.exit];
  const endLine = end.text.slice(state.output.length).trim();
  const codeSaid = new RegExp(`exit|code|\\b${c.exit}\\b`, 'i');
  check(endLine === `${said} ${todo}` && end.status === said && !codeSaid.test(endLine) &&
        end.code === String(c.exit) && !end.full && end.button === 'Start again',
        `${c.name}: the page says in plain words how the program ended and how to start again, out of full screen ` +
        `(end ${JSON.stringify(endLine)}, bar ${JSON.stringify(end.status)}, data-exit-code ${end.code}, ` +
        `full screen ${end.full}, button ${JSON.stringify(end.button)})`);
  if (c.steps.some((step) => step.textView)) {
    const view = await page.evaluate(() => document.getElementById('words').textContent);
    check(view.endsWith(`${said} ${todo}`), `${c.name}: the Text view says how the program ended (${JSON.stringify(view)})`);
  }
  check(errors.length === 0, `${c.name}: no script errors${errors.length ? ': ' + errors.join('; ') : ''}`);
  await page.screenshot({ path: path.join(outDir, `${c.name}-end.png`) });
  await page.close();
}

// The served page opened from the disk cannot load its program: it says so, and what to do.
async function runSplitFromFile() {
  const page = await (await contextFor()).newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(`file://${path.resolve(webDir, 'index.html')}`);
  const ok = await waitFor(page, () => window.rotavex && window.rotavex.state === 'file', null, 5000);
  const shown = await page.evaluate(() => document.getElementById('text').textContent);
  check(ok && shown.includes('rotavex.html') && shown.includes('web server'),
        `split-from-file: opened from a file, index.html says to open rotavex.html or use a web server (${JSON.stringify(shown)})`);
  check(errors.length === 0, `split-from-file: no script errors${errors.length ? ': ' + errors.join('; ') : ''}`);
  await page.close();
}

// "Start again" after a refused option opens the page without that option, the others kept in
// their order: [query, the query Start again must open]. Names are taken in any case, and of
// two options of one name the refused one goes.
const startAgainCases = [
  ['?speed=max&adapter=bogus&keys={Enter}', [['speed', 'max'], ['keys', '{Enter}']]],
  ['?Zoom=2&speed=max', [['speed', 'max']]],
  ['?speed=max&keys={Bogus}', [['speed', 'max']]],
  ['?speed=2&Speed=fast', [['speed', '2']]],
];
async function runStartAgain() {
  const page = await (await contextFor()).newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  for (const [query, want] of startAgainCases) {
    const what = `start-again: ${query}`;
    await page.goto(`${base}/index.html${query}`);
    const ended = await waitFor(page, () => window.rotavex && window.rotavex.state === 'ended', null, 20000);
    const end = await page.evaluate(() => ({ code: window.rotavex.exitCode, button: document.getElementById('full').textContent,
                                             status: document.getElementById('status').textContent }));
    check(ended && end.code === 2 && end.button === 'Start again', `${what}: refused (${JSON.stringify(end)})`);
    await page.click('#full');
    const again = await waitFor(page, (q) => location.search !== q && window.rotavex && window.rotavex.state !== 'loading',
                                query, 20000);
    // The address opened, as the navigation had it: the screens reached since put their own.
    const got = await page.evaluate(() => ({
      query: [...new URL(performance.getEntriesByType('navigation')[0].name).searchParams],
      state: window.rotavex.state, code: window.rotavex.exitCode }));
    check(again && JSON.stringify(got.query) === JSON.stringify(want) && got.state === 'running',
          `${what}: Start again opens the page without the refused option (${JSON.stringify(got)}, want ${JSON.stringify(want)})`);
  }
  check(errors.length === 0, `start-again: no script errors${errors.length ? ': ' + errors.join('; ') : ''}`);
  await page.close();
}

// The paragraphs the page makes of a wait's lines (given as the program hands them over), in
// the live region and the Text view: [lines, paragraphs].
const paragraphCases = [
  [['A SENTENCE BROKEN', 'OVER TWO LINES.', 'THE NEXT ONE'], ['A SENTENCE BROKEN OVER TWO LINES.', 'THE NEXT ONE']],
  [['ASKED "WHY?"', 'SAID (SO!)', 'A LIST:', 'FIRST', '', 'AFTER A BLANK LINE'],
   ['ASKED "WHY?"', 'SAID (SO!)', 'A LIST:', 'FIRST', 'AFTER A BLANK LINE']],
  [['ROTAVEX (C) BY ITS MAKER. ALL', 'RIGHTS RESERVED'], ['ROTAVEX \u00a9 BY ITS MAKER. ALL RIGHTS RESERVED']],
  [['C  MAKER OF ROTAVEX', 'AN ESSAY'], ['\u00a9 MAKER OF ROTAVEX AN ESSAY']],
  [['Choose', 'A. One thing', 'B. Another', 'and more'], ['Choose', 'A. One thing', 'B. Another', 'and more']],
];
async function runParagraphs() {
  const page = await (await contextFor()).newPage();
  await page.addInitScript(() => localStorage.clear());
  await page.goto(`${base}/index.html?speed=max`);
  await waitFor(page, () => window.rotavex && window.rotavex.state === 'running' && window.rotavex.presents > 0, null, 20000);
  await page.keyboard.press('F2');
  for (const [lines, want] of paragraphCases) {
    const got = await page.evaluate(async (lines) => {
      Module.rotavexPage.texts(lines.join('\n'));
      // The page fills both just after the program's call has returned.
      await null;
      return { said: Array.from(document.getElementById('said').children, (e) => e.textContent),
               words: Array.from(document.querySelectorAll('#words p'), (p) => p.textContent) };
    }, lines);
    check(JSON.stringify(got.said) === JSON.stringify(want) && JSON.stringify(got.words) === JSON.stringify(want),
          `paragraphs: ${JSON.stringify(lines)} reads as ${JSON.stringify(want)} (got ${JSON.stringify(got)})`);
  }
  await page.close();
}

// On a phone the strip's Slower, Faster and Pause are the player's keys; the speed chosen is
// kept for the next visit, an address's speed wins over it, and a damaged kept value is not used.
async function runKeptSpeed() {
  const what = 'kept-speed';
  const page = await (await contextFor('phone')).newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  const started = () => waitFor(page, () => window.rotavex && window.rotavex.state === 'running' && window.rotavex.presents > 0, null, 20000);
  const title = async (want) => { await waitFor(page, (t) => document.title === t, want, 3000); return page.title(); };
  await page.goto(`${base}/index.html`);
  await page.evaluate(() => localStorage.clear());
  await page.reload();
  await started();
  await page.tap('#key-slower');
  await page.tap('#key-slower');
  await page.tap('#key-faster');
  const stepped = await title('ROTAVEX - speed 1/2x');
  await page.tap('#key-pause');
  const paused = await title('ROTAVEX - speed 1/2x, paused');
  const pressed = await page.getAttribute('#key-pause', 'aria-pressed');
  check(stepped === 'ROTAVEX - speed 1/2x' && paused === 'ROTAVEX - speed 1/2x, paused' && pressed === 'true',
        `${what}: the strip's Slower, Slower, Faster and Pause step the speed and pause (${stepped}; ${paused}; pressed ${pressed})`);
  await page.reload();
  await started();
  let got = await page.evaluate(() => ({ title: document.title, args: window.rotavex.args }));
  check(got.title === 'ROTAVEX - speed 1/2x' && got.args.includes('--speed=0.5'),
        `${what}: the next visit draws at the speed chosen (${JSON.stringify(got)})`);
  await page.goto(`${base}/index.html?Speed=2`);
  await started();
  got = await page.evaluate(() => ({ title: document.title, args: window.rotavex.args, kept: localStorage.getItem('rotavex.speed') }));
  check(got.title === 'ROTAVEX - speed 2x' && JSON.stringify(got.args) === '["--Speed=2"]' && got.kept === '0.5',
        `${what}: a speed in the address wins over the kept one (${JSON.stringify(got)})`);
  for (const damaged of ['fast', '0', '1e9', '', '2; drop']) {
    await page.evaluate((v) => localStorage.setItem('rotavex.speed', v), damaged);
    await page.goto(`${base}/index.html`);
    const ran = await started();
    got = await page.evaluate(() => ({ title: document.title, args: window.rotavex.args }));
    check(ran && got.title === 'ROTAVEX' && got.args.length === 0,
          `${what}: a damaged kept speed ${JSON.stringify(damaged)} is not used (${JSON.stringify(got)})`);
  }
  check(errors.length === 0, `${what}: no script errors${errors.length ? ': ' + errors.join('; ') : ''}`);
  await page.close();
}

// ---------------------------------------------------------------- places
// The page goes to a place by starting its program again there. Waits until the page shows
// place `wait` with the canvas equal to the native shot `shot`; returns what it found.
async function atPlace(page, c, wait, shot, what) {
  const came = await waitFor(page, (w) => window.rotavex.place && window.rotavex.place.wait === w &&
                             window.rotavex.state === 'running', wait, 10000);
  const same = came && await showsShot(page, c, shot);
  const got = await page.evaluate(() => ({ place: window.rotavex.place, url: location.href, goes: window.rotavex.goes }));
  check(came && same, `${c.name}: ${what}: wait ${wait}, the canvas as the screen was shown there (${JSON.stringify(got.place)})`);
  return got;
}
const keyAt = (keys) => new URLSearchParams({ keys }).toString();

// Back (the strip's button, Alt+Left), Forward (Alt+Right), the browser's Back and Forward, a
// new key ending what Forward had, Link (copied, and shown when the clipboard is refused), a
// link opening at its screen, the contents going to a screen passed, Continue where you left
// off, and kept places that are refused.
async function runPlaces() {
  const c = { name: 'places', native: ['--keys={Enter}E{Space}Q'], exit: 0 };
  makeReference(c);
  const context = await contextFor('places');
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: base });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  // Whether Continue is offered once the page's script has run, before the program has.
  await page.addInitScript(() => document.addEventListener('DOMContentLoaded', () => {
    window.continueAtLoad = !document.getElementById('continue').hidden && !window.rotavex.place;
  }));
  await page.goto(`${base}/index.html?speed=max`);
  await page.evaluate(() => localStorage.clear());
  await page.reload();
  const historyAtStart = await page.evaluate(() => history.length);
  await atPlace(page, c, 1, 1, 'the title');
  await page.keyboard.press('Enter');
  await atPlace(page, c, 2, 2, 'Enter: the menu');
  await page.keyboard.press('e');
  let got = await atPlace(page, c, 3, 3, 'E: the reference screen');
  const historyNow = await page.evaluate(() => history.length);
  check(got.url.includes(keyAt('{Replay 3}{Enter}e')) && historyNow === historyAtStart + 2,
        `${c.name}: each screen moved to by a key has a history entry with its place in the address (${got.url}, ` +
        `${historyAtStart} entries, then ${historyNow})`);
  await page.click('#show-keys');
  await page.click('#key-back');
  got = await atPlace(page, c, 2, 2, 'the strip\'s Back: the menu');
  check(got.goes === 1 && got.url.includes(keyAt('{Replay 2}{Enter}')), `${c.name}: Back started the program again at the menu (${JSON.stringify(got)})`);
  await page.screenshot({ path: path.join(outDir, 'places-strip-back.png') });
  await page.keyboard.press('Alt+ArrowRight');
  await atPlace(page, c, 3, 3, 'Alt+Right: forward again to the reference screen');

  // Link, with the clipboard.
  await page.click('#link');
  const copied = await waitFor(page, () => document.getElementById('said').textContent === 'Link copied', null, 3000);
  const link = await page.evaluate(() => navigator.clipboard.readText());
  check(copied && link === await page.evaluate(() => window.rotavex.link) && link.includes(keyAt('{Replay 3}{Enter}e')) &&
        link.includes('speed=max'), `${c.name}: Link copies the address of this screen and says so (${link})`);

  // The browser's Back and Forward.
  await page.goBack();
  await atPlace(page, c, 2, 2, 'the browser\'s Back: the menu');
  await page.goForward();
  await atPlace(page, c, 3, 3, 'the browser\'s Forward: the reference screen');
  await page.keyboard.press('Alt+ArrowLeft');
  await atPlace(page, c, 2, 2, 'Alt+Left: the menu');

  // The contents: the keys, what the screen accepts and the screens passed; arrows and Enter
  // go to one, and the program does not see those keys.
  await page.keyboard.press('F1');
  await waitFor(page, () => document.getElementById('contents').open, null, 3000);
  const listed = await page.evaluate(() => ({
    open: document.getElementById('contents').open,
    passed: Array.from(document.querySelectorAll('#contents-map li button'), (b) => b.textContent),
    pictures: Array.from(document.querySelectorAll('#contents-map li img'), (i) => i.naturalWidth),
    current: document.activeElement.textContent,
    keys: document.getElementById('contents-keys').textContent,
    lines: Array.from(document.querySelectorAll('#contents-keys li'), (li) => li.textContent),
    tips: ['key-slower', 'key-faster', 'key-back', 'key-contents'].map((id) => document.getElementById(id).title),
  }));
  // The keys listed are the table's that the page takes, with the table's words: Ctrl+L stays
  // the browser's and Ctrl+Alt+F5 the program's; the page's F2 comes last. The strip's tips
  // name the table's keys.
  const keyLine = (label) => listed.lines.find((l) => l.startsWith(label + ' '));
  check(/^PrintScreen, Ctrl\+F5 save the screen as a PNG$/.test(keyLine('PrintScreen, Ctrl+F5') || '') &&
        /^Alt\+Left, Alt\+Right back a screen/.test(keyLine('Alt+Left, Alt+Right') || '') &&
        /^Ctrl\+F11, Ctrl\+F12 drawing speed/.test(keyLine('Ctrl+F11, Ctrl+F12') || '') &&
        !/Ctrl\+L|Ctrl\+Alt\+F5|--/.test(listed.keys) && listed.lines[listed.lines.length - 1] === 'F2 the words as text' &&
        JSON.stringify(listed.tips) === JSON.stringify(['Draw slower (Ctrl+F11)', 'Draw faster (Ctrl+F12)',
          'Back a screen (Alt+Left; Alt+Right goes forward again)', 'The keys, the screens passed and the sections (F1)']),
        `${c.name}: the contents lists the player's keys the page takes, and the strip's tips name them (${JSON.stringify([listed.lines, listed.tips])})`);
  check(listed.open && JSON.stringify(listed.passed) === JSON.stringify(['1. ROTAVEX!', '2. Press a Letter', '3. NUCLEOFORM']) &&
        listed.pictures.length === 3 && listed.pictures.every((w) => w > 0) && listed.current === '2. Press a Letter' &&
        /Alt\+Left/.test(listed.keys) && /F1/.test(listed.keys),
        `${c.name}: F1 shows the contents: the keys, the screens passed with their pictures, this one focused (${JSON.stringify(listed)})`);
  await page.screenshot({ path: path.join(outDir, 'places-contents.png') });
  await page.keyboard.press('Escape');
  const closed = await waitFor(page, () => !document.getElementById('contents').open, null, 2000);
  check(closed && (await page.evaluate(() => window.rotavex.place.wait)) === 2, `${c.name}: Esc closes the contents and leaves the screen as it is`);
  await page.keyboard.press('F1');
  await waitFor(page, () => document.getElementById('contents').open, null, 3000);
  await page.keyboard.press('ArrowUp');
  await page.keyboard.press('Enter');
  await atPlace(page, c, 1, 1, 'the contents\' first screen, by ArrowUp and Enter');
  await page.keyboard.press('F1');
  await waitFor(page, () => document.getElementById('contents').open, null, 3000);
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('F1');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('F1');
  await page.keyboard.press('Escape');
  check(!(await page.evaluate(() => document.getElementById('contents').open)) && await showsShot(page, c, 1),
        `${c.name}: F1 turns the contents' pages, Esc closes it, and the arrows pressed in it never reached the program`);

  // A link opens at its screen.
  const linked = await page.context().newPage();
  await linked.goto(link);
  await atPlace(linked, c, 3, 3, 'the link copied opens at the reference screen');
  await linked.close();

  // Link where the clipboard is refused: the address is shown selected.
  const refusing = await page.context().newPage();
  await refusing.addInitScript(() => {
    Object.defineProperty(navigator, 'clipboard', { value: { writeText: () => Promise.reject(new Error('refused')) } });
  });
  await refusing.goto(`${base}/index.html?speed=max&keys=${encodeURIComponent('{Replay 2}{Enter}')}`);
  await atPlace(refusing, c, 2, 2, 'a link to the menu');
  await refusing.click('#link');
  const shown = await waitFor(refusing, () => !document.getElementById('link-field').hidden, null, 3000);
  const field = await refusing.evaluate(() => { const f = document.getElementById('link-field');
    return { value: f.value, selected: f.selectionStart === 0 && f.selectionEnd === f.value.length && document.activeElement === f,
             said: document.getElementById('said').textContent }; });
  check(shown && field.selected && field.value.includes(keyAt('{Replay 2}{Enter}')) && /not available/.test(field.said),
        `${c.name}: with the clipboard refused, Link shows the address selected to copy (${JSON.stringify(field)})`);
  await refusing.close();

  // Continue where you left off: the place kept is the menu, the last one passed (the title
  // is never kept over a place further on).
  await page.goto(`${base}/index.html?speed=max`);
  await atPlace(page, c, 1, 1, 'a new visit: the title');
  const offered = await page.evaluate(() => { const b = document.getElementById('continue');
    return { shown: !b.hidden && b.getBoundingClientRect().width > 0, text: b.textContent, atLoad: window.continueAtLoad }; });
  check(offered.shown && offered.text === 'Continue where you left off' && offered.atLoad === true,
        `${c.name}: the title offers to continue, from the moment the page is loaded (${JSON.stringify(offered)})`);
  await page.click('#continue');
  await atPlace(page, c, 2, 2, 'Continue where you left off: the menu');
  check(await page.evaluate(() => document.getElementById('continue').hidden), `${c.name}: Continue is no longer offered there`);
  await page.keyboard.press('e');
  await atPlace(page, c, 3, 3, 'E after continuing: the reference screen');
  await page.keyboard.press('Alt+ArrowLeft');
  await atPlace(page, c, 2, 2, 'Back: the menu');
  // Another key at the menu ends what Forward had: Forward then goes nowhere.
  await page.keyboard.press('a');
  await waitFor(page, () => window.rotavex.place.wait === 3, null, 10000);
  const before = await page.evaluate(() => ({ goes: window.rotavex.goes, place: window.rotavex.place }));
  await page.keyboard.press('Alt+ArrowRight');
  await page.waitForTimeout(500);
  const after = await page.evaluate(() => ({ goes: window.rotavex.goes, place: window.rotavex.place }));
  check(/a$/.test(before.place.keys) && before.place.trail === 3 && JSON.stringify(before) === JSON.stringify(after),
        `${c.name}: a new key at the menu ends the way Forward went (${JSON.stringify(before)}, after Alt+Right ${JSON.stringify(after)})`);

  // The menu's sections in the contents, from the choices its wait offers (given here as the
  // program hands a place over): going to one is the menu's place and the section's letter.
  await page.goto(`${base}/index.html?speed=max&${keyAt('{Replay 2}{Enter}')}`);
  await atPlace(page, c, 2, 2, 'a link to the menu');
  await page.evaluate(() => Module.rotavexPage.place({
    wait: 2, keys: '{Replay 2}{Enter}', firstLine: 'Press a Letter', accepts: 'a letter, A to E or Q',
    choices: [['D', 'Nucleoform summary'], ['E', 'Reference']], version: window.rotavex.place && '1.0.0' }));
  await page.keyboard.press('F1');
  await waitFor(page, () => document.getElementById('contents').open, null, 3000);
  const sections = await page.evaluate(() => ({
    sections: Array.from(document.querySelectorAll('#contents-map h3 button'), (b) => b.textContent),
    accepts: document.getElementById('contents-accepts').textContent }));
  check(JSON.stringify(sections.sections) === JSON.stringify(['D. Nucleoform summary', 'E. Reference']) &&
        sections.accepts === 'This screen accepts: a letter, A to E or Q.',
        `${c.name}: the contents lists the menu's sections and what the screen accepts (${JSON.stringify(sections)})`);
  await page.click('#contents-map h3:nth-of-type(3) button');
  got = await atPlace(page, c, 3, 3, 'the contents\' section E: the reference screen');
  check(got.place.keys === '{Replay 3}{Enter}E', `${c.name}: the section went to the menu's place and its letter (${got.place.keys})`);

  // Kept places that cannot be used: one line, which says where the page is (the title, or the
  // screen a link names), and no Continue; one of another version is offered at once and
  // withdrawn once the program has said its version. A Continue pressed before the program
  // runs goes there once it does.
  const version = JSON.parse(await page.evaluate(() => localStorage.getItem('rotavex.place'))).version;
  const other = JSON.stringify({ version: '0.0.1-other', keys: '{Replay 2}{Enter}', trail: [] });
  const menuLink = `&${keyAt('{Replay 2}{Enter}')}`;
  const refused = [
    ['not JSON', '{"version": "1.0.0", "keys": "{Replay 3}', '', /^The place kept from the last visit is damaged and cannot be used; the essay starts from the title\.$/, false],
    ['no replay', JSON.stringify({ version, keys: '{Enter}E', trail: [] }), '', /damaged.*starts from the title/, false],
    ['a trail of numbers', JSON.stringify({ version, keys: '{Replay 2}{Enter}', trail: [1, 2] }), '', /damaged.*starts from the title/, false],
    ['another version', other, '', /^The place kept from the last visit is of another version of ROTAVEX; the essay starts from the title\.$/, true],
    ['damaged, a link opened', '{"version"', menuLink, /^The place kept from the last visit is damaged and cannot be used; the page opens at the screen its address names\.$/, false],
    ['of another version, a link opened', other, menuLink, /another version.*the page opens at the screen its address names/, false],
  ];
  for (const [name, value, link, line, atLoad] of refused) {
    await page.evaluate((v) => localStorage.setItem('rotavex.place', v), value);
    await page.goto(`${base}/index.html?speed=max${link}`);
    await atPlace(page, c, link ? 2 : 1, link ? 2 : 1, `a kept place (${name}): ${link ? 'the menu' : 'the title'}`);
    const said = await page.evaluate(() => ({ line: window.rotavex.keptLine, said: document.getElementById('said').textContent,
                                              bar: document.getElementById('status').textContent,
                                              offered: !document.getElementById('continue').hidden, atLoad: window.continueAtLoad }));
    check(line.test(said.line) && said.said === said.line && said.bar === said.line && !said.offered && said.atLoad === atLoad,
          `${c.name}: a kept place that is ${name} is refused in one line, on the bar and in the live region; ` +
          `Continue ${atLoad ? 'offered at once, then withdrawn' : 'never offered'} (${JSON.stringify(said)})`);
  }
  // The bar goes back to its hint on the next screen.
  await page.keyboard.press('e');
  await atPlace(page, c, 3, 3, 'after a refused kept place, E: the reference screen');
  const bar = await page.evaluate(() => document.getElementById('status').textContent);
  check(!/kept/.test(bar) && /^Type Enter/.test(bar), `${c.name}: the next screen's bar has the hint again (${JSON.stringify(bar)})`);
  await page.evaluate((v) => localStorage.setItem('rotavex.place', v),
                      JSON.stringify({ version, keys: '{Replay 3}{Enter}e', trail: [['{Replay 1}', 'ROTAVEX!'], ['{Replay 2}{Enter}', 'Press a Letter']] }));
  const early = await page.context().newPage();
  await early.addInitScript(() => document.addEventListener('DOMContentLoaded', () => document.getElementById('continue').click()));
  await early.goto(`${base}/index.html?speed=max`);
  got = await atPlace(early, c, 3, 3, 'Continue pressed before the program ran: the reference screen');
  check(got.place.keys === '{Replay 3}{Enter}e' && got.goes === 1, `${c.name}: a Continue pressed at once goes there once the program runs (${JSON.stringify(got)})`);
  await early.close();
  check(errors.length === 0, `${c.name}: no script errors${errors.length ? ': ' + errors.join('; ') : ''}`);
  await page.close();
}

// On a phone: Back and Contents on the strip, the contents over the picture with every button
// a finger's size, a tap on a screen passed going there.
async function runPlacesPhone() {
  const c = { name: 'places-phone', native: ['--keys={Enter}E{Space}Q'], exit: 0 };
  makeReference(c);
  for (const device of ['phone', 'phone-landscape']) {
    const page = await (await contextFor(device)).newPage();
    await page.goto(`${base}/index.html?speed=max`);
    await atPlace(page, c, 1, 1, `${device}: the title`);
    await page.tap('#keys [data-code="Enter"]');
    await atPlace(page, c, 2, 2, `${device}: the menu`);
    await page.tap('#keys [data-code="KeyE"]');
    await atPlace(page, c, 3, 3, `${device}: the reference screen`);
    await page.screenshot({ path: path.join(outDir, `${device}-strip-back.png`) });
    await page.tap('#key-back');
    await atPlace(page, c, 2, 2, `${device}: the strip's Back`);
    await page.tap('#key-contents');
    await waitFor(page, () => document.getElementById('contents').open, null, 3000);
    const m = await page.evaluate(() => {
      const d = document.getElementById('contents').getBoundingClientRect();
      return { vw: innerWidth, vh: innerHeight, dialog: { left: d.left, top: d.top, right: d.right, bottom: d.bottom },
               small: Array.from(document.querySelectorAll('#contents button'), (b) => {
                 const r = b.getBoundingClientRect();
                 return { name: b.textContent, width: r.width, height: r.height };
               }).filter((b) => b.width < 44 - 0.01 || b.height < 44 - 0.01) };
    });
    check(m.small.length === 0 && m.dialog.left >= 0 && m.dialog.top >= 0 && m.dialog.right <= m.vw + 0.5 && m.dialog.bottom <= m.vh + 0.5,
          `${device}: the contents is on the screen and its buttons are at least 44 x 44 CSS px (${JSON.stringify(m)})`);
    await page.screenshot({ path: path.join(outDir, `${device}-contents.png`) });
    await page.tap('#contents-map li:first-child button');
    await atPlace(page, c, 1, 1, `${device}: a tap on the contents' first screen`);
    await page.close();
  }
}

// ---------------------------------------------------------------- what the reader is told
// A notice over the picture for each control, as a table: [what, how, the words shown]. Each
// shows in a box at the foot of the picture and in the live region; the last goes after its
// two and a half seconds, and the bar keeps (or gets back) its hint. A first visit's hint on a
// desktop names the keys of the contents and of Back, which are on the bar too.
const noticeCases = [
  ['Alt+Left at the title', (p) => p.keyboard.press('Alt+ArrowLeft'), 'Nothing before this screen: it is the first'],
  ['the bar\'s Back at the title', (p) => p.click('#bar-back', { force: true }), 'Nothing before this screen: it is the first'],
  ['Alt+Right with nothing undone', (p) => p.keyboard.press('Alt+ArrowRight'),
   'Nothing to go forward to: Forward retraces only what Back undid'],
  ['Ctrl+F11 at speed max', (p) => p.keyboard.press('Control+F11'), 'Speed 8x'],
  ['the strip\'s Faster', async (p) => { await p.click('#show-keys'); await p.click('#key-faster'); await p.click('#show-keys'); },
   'Speed max'],
  ['Pause', (p) => p.keyboard.press('Pause'), 'Paused: the next key goes on, and is dropped'],
  ['Ctrl+F5', async (p) => { await p.keyboard.press('x'); await p.keyboard.press('Control+F5'); },
   /^Screen saved as rotavex-[0-9]{8}T[0-9]{6}\.png \(downloaded\)$/],
  ['Link', (p) => p.click('#link'), 'Link copied'],
  ['Link with no clipboard', async (p) => {
    await p.evaluate(() => Object.defineProperty(navigator, 'clipboard', { value: { writeText: () => Promise.reject(new Error('refused')) } }));
    await p.click('#link');
  }, 'The clipboard is not available: the address is selected on the bar, to copy'],
  ['Alt+Left at a link\'s screen', (p) => p.keyboard.press('Alt+ArrowLeft'),
   'Nothing to go back to: the page was opened at this screen', `&${keyAt('{Replay 2}{Enter}')}`],
];
async function runNotices() {
  const c = { name: 'notices', native: ['--keys={Enter}Q'], exit: 0 };
  makeReference(c);
  const context = await contextFor('notices');
  await context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin: base });
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(`${base}/index.html?speed=max`);
  await page.evaluate(() => localStorage.clear());
  await page.reload();
  await atPlace(page, c, 1, 1, 'a first visit: the title');
  const first = await page.evaluate(() => ({
    hint: document.getElementById('status').textContent,
    shown: ['bar-back', 'bar-contents'].map((id) => document.getElementById(id).getBoundingClientRect().width > 0) }));
  check(first.hint === 'Type Enter, letters, Space, arrows. F1 opens the contents; Alt+Left goes back a screen.' &&
        first.shown.every((b) => b), `${c.name}: a first visit's hint names F1 and Alt+Left, Back and Contents on the bar (${JSON.stringify(first)})`);
  let opened = '';
  for (const [what, how, want, link] of noticeCases) {
    if (link && link !== opened) {
      await page.goto(`${base}/index.html?speed=max${link}`);
      await atPlace(page, c, 2, 2, `${what}: the screen of the link`);
      opened = link;
    }
    const before = await page.evaluate(() => window.rotavex.noticeMs || 0);
    await how(page);
    const came = await waitFor(page, (t) => (window.rotavex.noticeMs || 0) > t, before, 3000);
    const got = await page.evaluate(() => {
      const n = document.getElementById('notice'), r = n.getBoundingClientRect(), k = document.getElementById('screen').getBoundingClientRect();
      return { text: n.textContent, said: document.getElementById('said').textContent, shown: !n.hidden && r.width > 0,
               atFoot: r.left >= k.left && r.right <= k.right && r.bottom <= k.bottom && r.top >= k.top + k.height * 0.7 };
    });
    const matches = typeof want === 'string' ? got.text === want : want.test(got.text);
    check(came && matches && got.said === got.text && got.shown && got.atFoot,
          `${c.name}: ${what}: the notice at the foot of the picture and the live region say ${want} (${JSON.stringify(got)})`);
    if (what === 'Ctrl+F11 at speed max') await page.screenshot({ path: path.join(outDir, 'notices-speed.png') });
  }
  await page.waitForTimeout(2800);
  const after = await page.evaluate(() => ({ hidden: document.getElementById('notice').hidden,
                                             bar: document.getElementById('status').textContent }));
  check(after.hidden && /^Type Enter/.test(after.bar),
        `${c.name}: the notice goes after its time, and the bar has its hint (${JSON.stringify(after)})`);
  // Link copied on one screen is not on the bar of the next.
  await page.goto(`${base}/index.html?speed=max`);
  await atPlace(page, c, 1, 1, 'a later visit: the title');
  await page.click('#link');
  await waitFor(page, () => window.rotavex.notice === 'Link copied', null, 3000);
  await page.keyboard.press('Enter');
  await atPlace(page, c, 2, 2, 'after Link, Enter: the menu');
  const later = await page.evaluate(() => document.getElementById('status').textContent);
  check(later === 'Type Enter, letters, Space, arrows.', `${c.name}: a later visit's hint is the short one, and Link copied is not on the bar (${JSON.stringify(later)})`);
  check(errors.length === 0, `${c.name}: no script errors${errors.length ? ': ' + errors.join('; ') : ''}`);
  await page.close();
}

// The contents' map: the screens passed under the parts of the essay (the title and the menu,
// then the menu's sections in its order, each heading a button that goes there), opened at the
// screen the reader is at with its part's heading in view; F1 turns to the player's keys and
// back, Esc closes. Screens kept by an older page (their first line, no part) are under the
// part of the screen before them.
async function contentsMap(page) {
  return page.evaluate(() => {
    const pages = document.getElementById('contents-pages').getBoundingClientRect();
    const inView = (e) => { const r = e.getBoundingClientRect(); return r.top >= pages.top - 0.5 && r.bottom <= pages.bottom + 0.5; };
    const parts = Array.from(document.querySelectorAll('#contents-map h3'), (h) => {
      const list = h.nextElementSibling && h.nextElementSibling.tagName === 'OL' ? h.nextElementSibling : null;
      return { heading: h.textContent, goes: !!h.querySelector('button'),
               screens: list ? Array.from(list.querySelectorAll('button'), (b) => b.textContent) : [] };
    });
    const focused = document.activeElement;
    const heading = focused.closest('ol') && focused.closest('ol').previousElementSibling;
    return { parts, focused: focused.textContent, current: focused.getAttribute('aria-current'),
             inView: inView(focused) && !!heading && inView(heading), heading: heading && heading.textContent,
             map: !document.getElementById('contents-map').hidden, keys: !document.getElementById('contents-keys-page').hidden };
  });
}
async function runMap() {
  const c = { name: 'contents-map', native: ['--keys={Enter}E{Space}A'], exit: 2 };
  const b = { name: 'contents-map-b', native: ['--keys={Enter}E{Space}B'], exit: 2 };
  makeReference(c);
  makeReference(b);
  const page = await (await contextFor()).newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.addInitScript(() => localStorage.clear());
  await page.goto(`${base}/index.html?speed=max`);
  await atPlace(page, c, 1, 1, 'the title');
  for (const [key, wait] of [['Enter', 2], ['e', 3], ['Space', 4], ['a', 5]]) {
    await page.keyboard.press(key);
    await atPlace(page, c, wait, wait, `${key}`);
  }
  await page.keyboard.press('F1');
  await waitFor(page, () => document.getElementById('contents').open, null, 3000);
  let m = await contentsMap(page);
  const section5 = m.parts.find((p) => p.heading === 'A. Nucleoform stuff');
  const five = section5 && section5.screens[0];
  const want = [
    { heading: 'The title and the menu', goes: false, screens: ['1. ROTAVEX!', '2. Press a Letter', '4. Press a Letter'] },
    { heading: 'A. Nucleoform stuff', goes: true, screens: [five] },
    { heading: 'B. Missing particle', goes: true, screens: [] },
    { heading: 'C. Dambdest Mystery', goes: true, screens: [] },
    { heading: 'D. Nucleoform summary', goes: true, screens: [] },
    { heading: 'E. Reference', goes: true, screens: ['3. NUCLEOFORM'] },
  ];
  check(JSON.stringify(m.parts) === JSON.stringify(want) && /^5\. IT IS BEST/.test(five || '') && m.map && !m.keys,
        `${c.name}: the map has the screens passed under the title and the menu's sections, in the menu's order ` +
        `(${JSON.stringify(m.parts)})`);
  check(m.focused === five && m.current === 'true' && m.inView && m.heading === 'A. Nucleoform stuff',
        `${c.name}: the map opens at the screen shown, its part's heading in view (${JSON.stringify(m)})`);
  await page.screenshot({ path: path.join(outDir, 'contents-map.png') });
  await page.keyboard.press('F1');
  m = await contentsMap(page);
  const keys = await page.evaluate(() => document.getElementById('contents-keys-page').textContent);
  check(!m.map && m.keys && /F1/.test(keys) && /Alt\+Left/.test(keys), `${c.name}: F1 again shows the player's keys on a page of their own`);
  await page.screenshot({ path: path.join(outDir, 'contents-keys.png') });
  await page.keyboard.press('F1');
  m = await contentsMap(page);
  check(m.map && !m.keys && m.focused === five, `${c.name}: F1 once more, the map again at the screen shown (${JSON.stringify(m)})`);
  await page.keyboard.press('Escape');
  check(await waitFor(page, () => !document.getElementById('contents').open, null, 2000) && await showsShot(page, c, 5),
        `${c.name}: Esc closes the contents, the screen as it was`);
  // A heading goes to its section: the menu's place and the section's letter.
  await page.keyboard.press('F1');
  await waitFor(page, () => document.getElementById('contents').open, null, 3000);
  await page.click('#contents-map h3 button >> text="B. Missing particle"');
  const got = await atPlace(page, b, 5, 5, 'the heading of section B: its first screen');
  check(got.place.keys === '{Replay 5}{Enter}e{Space}B', `${c.name}: the heading went to the menu's place and B (${got.place.keys})`);
  // A place kept by an older page: its screens by their first lines, under the part before them
  // (the menu's choices are not kept, so the headings go nowhere).
  const version = JSON.parse(await page.evaluate(() => localStorage.getItem('rotavex.place'))).version;
  const older = await page.context().newPage();
  await older.addInitScript((v) => localStorage.setItem('rotavex.place', v), JSON.stringify({
    version, keys: '{Replay 3}{Enter}e', trail: [['{Replay 1}', 'ROTAVEX!'], ['{Replay 2}{Enter}', 'Press a Letter'], ['', '']] }));
  await older.goto(`${base}/index.html?speed=max`);
  await atPlace(older, c, 1, 1, 'an older page\'s kept place: the title');
  await older.click('#continue');
  await atPlace(older, c, 3, 3, 'Continue: the reference screen');
  await older.keyboard.press('F1');
  await waitFor(older, () => document.getElementById('contents').open, null, 3000);
  m = await contentsMap(older);
  check(JSON.stringify(m.parts.filter((p) => p.screens.length)) === JSON.stringify([
          { heading: 'The title and the menu', goes: false, screens: ['1. ROTAVEX!', '2. Press a Letter'] },
          { heading: 'E. Reference', goes: false, screens: ['3. NUCLEOFORM'] }]) && m.focused === '3. NUCLEOFORM',
        `${c.name}: the screens an older page kept are in the map by their first lines (${JSON.stringify(m)})`);
  await older.close();
  check(errors.length === 0, `${c.name}: no script errors${errors.length ? ': ' + errors.join('; ') : ''}`);
  await page.close();
}

// Small screens: on a phone in landscape the picture takes the whole height with the strip
// beside it and the bar under the strip; in portrait it keeps the whole width. Where the
// picture has fewer of the display's pixels than the mode (a short window at one pixel a
// point), a smoothed copy covers it in which every stroke one pixel thin still shows; where it
// has more, none.
async function smoothedPicture(page) {
  return page.evaluate(() => {
    const c = document.getElementById('canvas'), s = document.getElementById('smooth');
    const shown = getComputedStyle(s).display !== 'none';
    const cr = c.getBoundingClientRect(), sr = s.getBoundingClientRect();
    const result = { smoothed: window.rotavex.smoothed, shown, size: [s.width, s.height], mode: [c.width, c.height],
                     covers: Math.abs(cr.left - sr.left) < 0.5 && Math.abs(cr.top - sr.top) < 0.5 &&
                             Math.abs(cr.width - sr.width) < 0.5 && Math.abs(cr.height - sr.height) < 0.5 };
    if (!shown) return result;
    const src = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    const dst = s.getContext('2d').getImageData(0, 0, s.width, s.height).data;
    const at = (d, w, x, y) => 4 * (y * w + x);
    // The background: the colour most pixels have.
    const counts = new Map();
    for (let i = 0; i < src.length; i += 4) {
      const k = (src[i] << 16) | (src[i + 1] << 8) | src[i + 2];
      counts.set(k, (counts.get(k) || 0) + 1);
    }
    const most = [...counts].sort((p, q) => q[1] - p[1])[0][0];
    const bg = [most >> 16, (most >> 8) & 255, most & 255];
    const isBg = (d, i, slack) => Math.abs(d[i] - bg[0]) + Math.abs(d[i + 1] - bg[1]) + Math.abs(d[i + 2] - bg[2]) <= slack;
    // The pixels of strokes one or two pixels thin: ink with the background on both sides of
    // them, across or up (shown without smoothing at this size, a fifth of them would go).
    let thin = 0, kept = 0;
    for (let y = 2; y < c.height - 2; ++y)
      for (let x = 2; x < c.width - 2; ++x) {
        const i = at(src, c.width, x, y);
        if (isBg(src, i, 0)) continue;
        const b = (dx, dy) => isBg(src, at(src, c.width, x + dx, y + dy), 0);
        const across = (b(-1, 0) && (b(1, 0) || b(2, 0))) || (b(1, 0) && b(-2, 0));
        const up = (b(0, -1) && (b(0, 1) || b(0, 2))) || (b(0, 1) && b(0, -2));
        if (!across && !up) continue;
        ++thin;
        // The copy's pixel that holds the stroke's pixel's centre.
        const j = at(dst, s.width, Math.floor((x + 0.5) * s.width / c.width), Math.floor((y + 0.5) * s.height / c.height));
        if (!isBg(dst, j, 30)) ++kept;
      }
    return { ...result, thin, kept };
  });
}
async function runSmallSizes() {
  const c = { name: 'small-sizes', native: ['--keys={Enter}Q'], exit: 0 };
  makeReference(c);
  for (const device of ['phone-landscape', 'phone']) {
    const page = await (await contextFor(device)).newPage();
    // With a place kept, so that the bar offers Continue too (its longest row).
    await page.goto(`${base}/index.html?speed=max`);
    await atPlace(page, c, 1, 1, `${device}: the title`);
    await page.tap('#keys [data-code="Enter"]');
    await atPlace(page, c, 2, 2, `${device}: the menu`);
    await page.goto(`${base}/index.html?speed=max`);
    await atPlace(page, c, 1, 1, `${device}: the title, Continue offered`);
    const m = await page.evaluate(() => {
      const rect = (id) => { const r = document.getElementById(id).getBoundingClientRect();
                             return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height }; };
      return { canvas: rect('canvas'), strip: rect('keys'), bar: rect('bar'), continued: rect('continue'), vw: innerWidth, vh: innerHeight,
               wide: document.documentElement.scrollWidth, smoothed: window.rotavex.smoothed };
    });
    const [w, h] = device === 'phone' ? [390, 844] : [844, 390];
    check(m.vw === w && m.vh === h && m.wide === w && m.continued.width > 0 && m.continued.right <= w + 0.5 && m.continued.bottom <= h + 0.5,
          `${c.name}: ${device}: nothing widens the page, Continue on the bar among the rest (${JSON.stringify(m)})`);
    if (device === 'phone-landscape')
      check(m.canvas.height >= m.vh - 1 && m.strip.left >= m.canvas.right - 0.5 && m.bar.top >= m.strip.bottom - 0.5 &&
            m.bar.left >= m.canvas.right - 0.5 && m.bar.bottom <= m.vh + 0.5 && !m.smoothed,
            `${c.name}: ${device}: the picture takes the height (${m.canvas.height} of ${m.vh}), the strip beside it, the bar under the strip ` +
            `(${JSON.stringify(m)})`);
    else
      check(Math.abs(m.canvas.width - m.vw) < 0.5 && m.strip.top >= m.canvas.bottom - 0.5 && !m.smoothed,
            `${c.name}: ${device}: the picture keeps the whole width, the strip under it (${JSON.stringify(m)})`);
    await page.screenshot({ path: path.join(outDir, `small-sizes-${device}.png`) });
    await page.close();
  }
  const context = await contextFor('short-window');
  const page = await context.newPage();
  for (const [w, h, smaller] of [[844, 390, true], [1280, 800, false]]) {
    await page.setViewportSize({ width: w, height: h });
    await page.goto(`${base}/index.html?speed=max`);
    await atPlace(page, c, 1, 1, `${w} x ${h}: the title`);
    await page.waitForTimeout(200);
    const s = await smoothedPicture(page);
    if (smaller)
      check(s.smoothed && s.shown && s.covers && s.size[0] < s.mode[0] && s.thin > 1000 && s.kept === s.thin,
            `${c.name}: ${w} x ${h}, the picture smaller than the mode: a smoothed copy covers it, every thin stroke shown ` +
            `(${s.kept} of ${s.thin} pixels of thin strokes; ${JSON.stringify({ ...s, thin: undefined, kept: undefined })})`);
    else
      check(!s.smoothed && !s.shown, `${c.name}: ${w} x ${h}, the picture larger than the mode: the canvas as it is (${JSON.stringify(s)})`);
    await page.screenshot({ path: path.join(outDir, `small-sizes-${w}x${h}.png`) });
  }
  await page.close();
}

// rotavex.html served with the folder's worker is kept too: once it is in its cache, a reload
// with the server stopped still starts it.
async function runSingleOffline(c) {
  const server = await startServer({ serviceWorker: true, revalidate: true });
  const page = await (await contextFor('single-offline')).newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(`${server.base}/rotavex.html${c.query}`);
  const kept = await waitForAsync(page, async (url) => navigator.serviceWorker.controller !== null &&
    (await caches.has('rotavex.html')) && !!(await (await caches.open('rotavex.html')).match(url)),
    `${server.base}/rotavex.html`, 20000);
  check(kept && await showsShot(page, c, 1), `${c.name}: rotavex.html runs, served, and is kept in its cache (kept ${kept})`);
  await server.stop();
  await page.reload();
  const started = await waitFor(page, () => window.rotavex && window.rotavex.state === 'running' &&
                                window.rotavex.presents > 0, null, 20000);
  const same = started && await showsShot(page, c, 1);
  check(same, `${c.name}: reloaded with the server stopped, rotavex.html starts and shows the title (started ${started})`);
  check(errors.length === 0, `${c.name}: no script errors${errors.length ? ': ' + errors.join('; ') : ''}`);
  await page.close();
}

// Waits in this script until `fn` is true or `ms` have passed.
async function until(fn, ms) {
  for (const deadline = Date.now() + ms; Date.now() < deadline; await new Promise((r) => setTimeout(r, 100)))
    if (fn()) return true;
  return fn();
}

// Whether the canvas comes to show the case's native shot `n` (within 10 s).
async function showsShot(page, c, n) {
  const url = `${refBase(c)}/${String(n).padStart(4, '0')}.png`;
  for (let i = 0; i < 100; ++i) {
    if ((await compareWithReference(page, url)).same) return true;
    await page.waitForTimeout(100);
  }
  return false;
}

// Whether the page is controlled by its service worker, with no other worker on the way, and
// keeps exactly `build`'s version, whole (alone, unless `alone` is false).
async function keepsWhole(page, build, alone = true) {
  return waitForAsync(page, async ([name, count, alone]) => {
    const registration = await navigator.serviceWorker.getRegistration();
    if (!navigator.serviceWorker.controller || !registration || registration.installing || registration.waiting)
      return false;
    const names = await caches.keys();
    return names.includes(name) && (!alone || names.length === 1) &&
           (await (await caches.open(name)).keys()).length === count;
  }, ['rotavex-' + build.version, build.count, alone], 20000);
}

// Whether the page runs and shows the title, with `build`'s page, script and program and no
// other script or program fetched.
async function runsWhole(page, c, build) {
  const started = await waitFor(page, () => window.rotavex && window.rotavex.state === 'running' &&
                                window.rotavex.presents > 0, null, 20000);
  const got = await page.evaluate(() => ({
    files: window.rotavex.files,
    fetched: [...new Set(performance.getEntriesByType('resource').map((e) => new URL(e.name).pathname.slice(1))
      .filter((name) => /^rotavex-[0-9a-f]{16}\.(js|wasm)$/.test(name)))].sort() }));
  const whole = JSON.stringify(got.files) === JSON.stringify(build.files) &&
                JSON.stringify(got.fetched) === JSON.stringify([...build.files].sort());
  return { ok: started && whole && await showsShot(page, c, 1), got };
}

// With the service worker installed, the page starts again with its server gone. The server
// here lets files be kept as a real one does (the page revalidated, the versioned script and
// program kept), and the bytes it sends on this first visit (the page, then the worker's
// copies) are the first visit's transfer.
async function runOffline(c) {
  const server = await startServer({ serviceWorker: true, revalidate: true });
  const page = await (await contextFor('offline')).newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(`${server.base}/index.html${c.query}`);
  const kept = await keepsWhole(page, builds.first);
  check(kept && await showsShot(page, c, 1), `${c.name}: the page runs and its service worker keeps its files (kept ${kept})`);
  await page.waitForTimeout(500);
  measurements.push(`first visit (page, script, program, manifest, icons, service worker, its copies): ` +
                    `${server.sent.bytes} bytes in ${server.sent.requests} responses (${server.sent.notModified} not modified)`);
  await server.stop();
  await page.reload();
  const started = await waitFor(page, () => window.rotavex && window.rotavex.state === 'running' &&
                                window.rotavex.presents > 0, null, 20000);
  const same = started && await showsShot(page, c, 1);
  await page.screenshot({ path: path.join(outDir, `${c.name}-after-reload.png`) });
  check(started && same, `${c.name}: reloaded with the server stopped, the page starts and shows the title (started ${started})`);
  check(errors.length === 0, `${c.name}: no script errors${errors.length ? ': ' + errors.join('; ') : ''}`);
  await page.close();
}

// A reload after a rebuild whose `file` (of the new build) cannot be downloaded: the page runs
// the whole first build, which its service worker keeps; once the file comes, the worker
// fetches the whole new build and the next reload runs that, offline too.
const rebuildFaults = [
  { name: 'program', file: (b) => b.files[1] },
  { name: 'script', file: (b) => b.files[0] },
  { name: 'page', file: () => 'index.html' },
];
async function runRebuild(c, fault) {
  const what = `${c.name}, the new ${fault.name} failing`;
  const { first, rebuilt } = builds;
  const server = await startServer({ serviceWorker: true, revalidate: true });
  const page = await (await contextFor('versions')).newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(`${server.base}/index.html${c.query}`);
  let run = await runsWhole(page, c, first);
  check(run.ok && await keepsWhole(page, first),
        `${what}: the first build runs and its service worker keeps it whole (${JSON.stringify(run.got)})`);

  server.serve(rebuilt.dir);
  const failing = '/' + fault.file(rebuilt);
  server.faults.set(failing, 'drop');
  await page.reload();
  run = await runsWhole(page, c, first);
  const tried = await until(() => server.sent.faulty > 0, 20000);
  check(run.ok && tried && await keepsWhole(page, first),
        `${what}: rebuilt and reloaded, the page runs the whole first build, and the worker keeps it alone ` +
        `(${failing} asked for ${server.sent.faulty} times, ${JSON.stringify(run.got)})`);
  await page.screenshot({ path: path.join(outDir, `${c.name}-${fault.name}-failing.png`) });

  server.faults.clear();
  await page.reload();
  run = await runsWhole(page, c, first);
  check(run.ok, `${what}: with the file back, the next reload still runs the whole first build (${JSON.stringify(run.got)})`);
  check(await keepsWhole(page, rebuilt, false), `${what}: then the worker has the whole new build and takes over`);
  await page.reload();
  run = await runsWhole(page, c, rebuilt);
  check(run.ok && await keepsWhole(page, rebuilt),
        `${what}: the reload after that runs the whole new build, and the worker keeps it alone (${JSON.stringify(run.got)})`);

  await server.stop();
  await page.reload();
  run = await runsWhole(page, c, rebuilt);
  check(run.ok, `${what}: offline, the page runs the whole new build (${JSON.stringify(run.got)})`);
  check(errors.length === 0, `${what}: no script errors${errors.length ? ': ' + errors.join('; ') : ''}`);
  await page.close();
}

// A first visit whose script or program does not load: the page says so in plain words, on the
// bar, the text screen and in the live region, with a focused "Try again" button; with the
// server mended, that button (Enter) loads the page, which then runs.
const loadFaults = [
  { name: 'script-dropped', file: (b) => b.files[0], fault: 'drop', says: 'its script did not arrive' },
  { name: 'script-missing', file: (b) => b.files[0], fault: 'missing', says: 'its script did not arrive' },
  { name: 'program-dropped', file: (b) => b.files[1], fault: 'drop', says: 'its program did not arrive' },
  { name: 'program-missing', file: (b) => b.files[1], fault: 'missing', says: 'its program did not arrive' },
  { name: 'program-damaged', file: (b) => b.files[1], fault: 'damaged', says: 'its program arrived damaged' },
  { name: 'program-of-another-build', file: (b) => b.files[1], fault: 'other',
    says: 'its program is not of the same build as its script' },
];
async function runFailedLoad(c, fault) {
  const what = `failed load, ${fault.name}`;
  const server = await startServer();
  server.faults.set('/' + fault.file(builds.first), fault.fault);
  const page = await (await contextFor('versions')).newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  await page.goto(`${server.base}/index.html${c.query}`);
  const failed = await waitFor(page, () => window.rotavex.state === 'failed', null, 10000);
  const shown = await page.evaluate(() => {
    const b = document.activeElement;
    return { status: document.getElementById('status').textContent, text: document.getElementById('text').textContent,
             said: Array.from(document.getElementById('said').children, (e) => e.textContent),
             focused: b && b.tagName === 'BUTTON' ? { text: b.textContent, tabIndex: b.tabIndex, type: b.type } : null };
  });
  await page.screenshot({ path: path.join(outDir, `${what.replace(/[ ,]+/g, '-')}.png`) });
  const lines = [`ROTAVEX could not be loaded: ${fault.says}.`, 'Check the network connection, then press Try again.'];
  check(failed && shown.status === lines[0] && shown.text === lines.join('\n') + '\n' &&
        JSON.stringify(shown.said) === JSON.stringify(lines),
        `${what}: the page says so in plain words on the bar, the text screen and the live region (${JSON.stringify(shown)})`);
  check(shown.focused && shown.focused.text === 'Try again' && shown.focused.tabIndex === 0 && shown.focused.type === 'button',
        `${what}: a "Try again" button has the keyboard (${JSON.stringify(shown.focused)})`);
  server.faults.clear();
  await page.keyboard.press('Enter');
  const run = await runsWhole(page, c, builds.first);
  check(run.ok, `${what}: with the server mended, Try again loads the page and it runs (${JSON.stringify(run.got)})`);
  check(errors.length === 0, `${what}: no script errors${errors.length ? ': ' + errors.join('; ') : ''}`);
  await server.stop();
  await page.close();
}

// scripts/web_server.py (what scripts/serve_web.sh runs), as a table: each file's compressed copy
// to a browser that takes it, with the file's own type; Cache-Control by the kind of file (the
// versioned script and program kept a year, the rest revalidated); and the requests that used to
// go wrong. It serves a copy of the page's folder with a sub-folder that has an index.html.
async function checkServeScript() {
  const { files: [script, program] } = builds.first;
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'rotavex-served-'));
  fs.cpSync(webDir, root, { recursive: true });
  fs.mkdirSync(path.join(root, 'sub'));
  fs.copyFileSync(path.join(webDir, 'index.html'), path.join(root, 'sub', 'index.html'));
  const free = http.createServer();
  await new Promise((resolve) => free.listen(0, '127.0.0.1', resolve));
  const port = free.address().port;
  await new Promise((resolve) => free.close(resolve));
  const serverScript = fileURLToPath(new URL('../../scripts/web_server.py', import.meta.url));
  const proc = spawn('python3', [serverScript, '--directory', root, '--idle-timeout', '1', String(port)], { stdio: 'ignore' });
  const get = (file, headers = {}) => new Promise((resolve, reject) => {
    const req = http.get({ host: '127.0.0.1', port, path: file, headers }, (res) => {
      const chunks = [];
      res.on('data', (d) => chunks.push(d));
      res.on('end', () => resolve({ status: res.statusCode, headers: res.headers, body: Buffer.concat(chunks) }));
    });
    req.on('error', reject);
  });
  const KEEP = 'public, max-age=31536000, immutable', REVALIDATE = 'no-cache';
  const later = new Date(Date.now() + 86400e3).toUTCString(), earlier = 'Sat, 01 Jan 2000 00:00:00 GMT';
  try {
    for (let i = 0; i < 50; ++i) {
      try { await get('/index.html'); break; } catch { await new Promise((r) => setTimeout(r, 100)); }
    }
    // [what, path, request headers, status, Content-Encoding, the file whose bytes come, type,
    //  Cache-Control, Vary, Location]
    const ae = (v) => ({ 'Accept-Encoding': v });
    const rows = [
      ['the program', `/${program}`, ae('gzip, deflate, br'), 200, 'br', `${program}.br`, 'application/wasm', KEEP, true],
      ['the script', `/${script}`, ae('gzip'), 200, 'gzip', `${script}.gz`, 'text/javascript', KEEP, true],
      ['the page', '/index.html', {}, 200, undefined, 'index.html', 'text/html', REVALIDATE, true],
      ['the folder', '/?speed=max', ae('br'), 200, 'br', 'index.html.br', 'text/html', REVALIDATE, true],
      ['the worker', '/sw.js', ae('gzip'), 200, 'gzip', 'sw.js.gz', 'text/javascript', REVALIDATE, true],
      ['the manifest', '/manifest.webmanifest', ae('br;q=0, gzip'), 200, 'gzip', 'manifest.webmanifest.gz',
       'application/manifest+json', REVALIDATE, true],
      ['an icon', '/icons/192x192/rotavex.png', ae('br'), 200, undefined, 'icons/192x192/rotavex.png', 'image/png', REVALIDATE, false],
      ['the one-file page', '/rotavex.html', ae('gzip, br'), 200, 'br', 'rotavex.html.br', 'text/html', REVALIDATE, true],
      ['gzip refused in capitals', `/${script}`, ae('GZIP;Q=0'), 200, undefined, script, 'text/javascript', KEEP, true],
      ['a weight of nan', `/${script}`, ae('gzip;q=nan'), 200, undefined, script, 'text/javascript', KEEP, true],
      ['a weight of inf', `/${script}`, ae('br;q=inf, gzip;q=0.5'), 200, 'gzip', `${script}.gz`, 'text/javascript', KEEP, true],
      ['any encoding', `/${script}`, ae('*'), 200, 'br', `${script}.br`, 'text/javascript', KEEP, true],
      ['any but br', `/${script}`, ae('br;q=0, *'), 200, 'gzip', `${script}.gz`, 'text/javascript', KEEP, true],
      ['a compressed page not modified', '/index.html', { ...ae('br'), 'If-Modified-Since': later }, 304, undefined, null,
       undefined, REVALIDATE, true],
      ['a compressed program modified since', `/${program}`, { ...ae('gzip'), 'If-Modified-Since': earlier }, 200, 'gzip',
       `${program}.gz`, 'application/wasm', KEEP, true],
      ['a copy by its own name', '/index.html.br', {}, 200, undefined, 'index.html.br', 'application/octet-stream', REVALIDATE, false],
      ['a NUL in the path', '/%00', {}, 400],
      ['a folder without its slash', '/sub?x=1', {}, 301, undefined, null, undefined, undefined, false, '/sub/?x=1'],
      ['a folder with its slash', '/sub/', ae('gzip'), 200, undefined, 'sub/index.html', 'text/html', REVALIDATE, false],
      ['a folder without index.html', '/icons/', {}, 404],
    ];
    for (const [what, file, headers, status, encoding, bodyOf, type, cache, vary, location] of rows) {
      const r = await get(file, headers);
      const h = r.headers;
      const want = bodyOf ? fs.readFileSync(path.join(root, bodyOf)) : null;
      check(r.status === status && h['content-encoding'] === encoding && (!type || (h['content-type'] || '').startsWith(type)) &&
            (!want || r.body.equals(want)) && (status !== 304 || r.body.length === 0) &&
            (!cache || h['cache-control'] === cache) && (status !== 200 || (h.vary === 'Accept-Encoding') === vary) &&
            (!location || h.location === location) && h['x-content-type-options'] === 'nosniff',
            `serve script: ${what} (${file}, ${JSON.stringify(headers)}): ${status} ${encoding || 'as it is'} ` +
            `${type || ''} ${cache ? 'Cache-Control ' + cache : ''} ${location ? 'to ' + location : ''} ` +
            `(got ${r.status}, ${h['content-encoding']}, ${h['content-type']}, ${h['cache-control']}, vary ${h.vary}, ` +
            `${h.location || ''}, ${h['x-content-type-options']}, ${r.body.length} bytes)`);
    }
    // A connection that says nothing is closed after the idle timeout (1 s here).
    const closedMs = await new Promise((resolve) => {
      const t0 = Date.now();
      const socket = net.connect(port, '127.0.0.1');
      socket.on('close', () => resolve(Date.now() - t0));
      socket.on('error', () => {});
      setTimeout(() => { socket.destroy(); resolve(null); }, 5000);
    });
    check(closedMs !== null && closedMs < 3000, `serve script: a silent connection is closed after the idle timeout (${closedMs} ms)`);
  } finally {
    proc.kill();
    fs.rmSync(root, { recursive: true, force: true });
  }
}

// The sizes of the page's files as they are and compressed.
function measureSizes() {
  const size = (f) => (fs.existsSync(path.join(webDir, f)) ? fs.statSync(path.join(webDir, f)).size : NaN);
  const page = ['index.html', ...builds.first.files];
  for (const f of [...page, 'rotavex.html'])
    measurements.push(`${f}: ${size(f)} bytes, ${size(f + '.gz')} gzip, ${size(f + '.br')} brotli`);
  const sum = (suffix) => page.reduce((t, f) => t + size(f + suffix), 0);
  measurements.push(`${page.join(' + ')}: ${sum('')} bytes, ${sum('.gz')} gzip, ${sum('.br')} brotli`);
}

const only = process.env.CASES ? process.env.CASES.split(',') : null;
const wanted = (name) => !only || only.includes(name);
try {
  for (const c of cases) {
    if (!wanted(c.name)) continue;
    if (c.native) makeReference(c);
    await runCase(c);
  }
  if (wanted('split-from-file')) await runSplitFromFile();
  if (wanted('offline')) {
    const c = { name: 'offline', query: '?speed=max', native: ['--keys={Enter}Q'], exit: 0 };
    makeReference(c);
    await runOffline(c);
  }
  if (wanted('single-offline')) {
    const c = { name: 'single-offline', query: '?speed=max', native: ['--keys={Enter}Q'], exit: 0 };
    makeReference(c);
    await runSingleOffline(c);
  }
  if (wanted('start-again')) await runStartAgain();
  if (wanted('paragraphs')) await runParagraphs();
  if (wanted('kept-speed')) await runKeptSpeed();
  if (wanted('places')) await runPlaces();
  if (wanted('places-phone')) await runPlacesPhone();
  if (wanted('notices')) await runNotices();
  if (wanted('contents-map')) await runMap();
  if (wanted('small-sizes')) await runSmallSizes();
  if (wanted('versions')) {
    // The rebuild is another build: every versioned name and the version differ, and the
    // first build's script and program are gone from its folder.
    const { first, rebuilt } = builds;
    check(first.version !== rebuilt.version && first.files.every((f, i) => f !== rebuilt.files[i] &&
          !fs.existsSync(path.join(rebuilt.dir, f))) && rebuilt.files.every((f) => fs.existsSync(path.join(rebuilt.dir, f))),
          `versions: the rebuilt folder is another version (${JSON.stringify(builds)})`);
    const c = { name: 'versions', query: '?speed=max', native: ['--keys={Enter}Q'], exit: 0 };
    makeReference(c);
    for (const fault of rebuildFaults) await runRebuild(c, fault);
    for (const fault of loadFaults) await runFailedLoad(c, fault);
  }
  if (wanted('serve-script')) await checkServeScript();
  measureSizes();
} finally {
  for (const context of Object.values(contexts)) await context.close();
  await main.stop();
  for (const profile of profiles) fs.rmSync(profile, { recursive: true, force: true });
}
for (const m of measurements) console.log(`measured: ${m}`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
