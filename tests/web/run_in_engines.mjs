// Walks the web page in one browser engine as a person would and checks what it shows against
// the native program's headless run of the same keys: Firefox (puppeteer-core over WebDriver
// BiDi), WebKit (WebKitGTK's own WebDriver, WebKitWebDriver with its MiniBrowser, under Xvfb)
// or Chromium (puppeteer-core; web.chromium has the full check there). Run through
// run_in_engines.sh, which builds what this needs.
//
//   node run_in_engines.mjs ENGINE WEB_DIR NATIVE_ROTAVEX OUT_DIR
//
// The cases are the same in every engine: the walk (title, menu, section E, the menu again, Q)
// with the canvas equal to the native shots, the live region and the Text view holding the
// native transcript's words; the same walk on a phone's screen with the strip of keys; a bad
// option in the address; and a reload with the server stopped once the service worker keeps the
// page. What an engine cannot do is printed as a SKIP line naming the case and why, never
// passed over in silence. The page is served by scripts/web_server.py, as a reader's server
// would send it. Screenshots go to OUT_DIR/page/, the references to OUT_DIR/ref/.
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { execFileSync, spawn, spawnSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

import { makeReference as makeNativeReference, wordsAt } from './native_reference.mjs';

const [engineName, webDir, nativeProgram, outRoot] = process.argv.slice(2);
if (!['firefox', 'webkit', 'chromium'].includes(engineName) || !webDir || !nativeProgram || !outRoot) {
  console.error('usage: node run_in_engines.mjs firefox|webkit|chromium WEB_DIR NATIVE_ROTAVEX OUT_DIR');
  process.exit(2);
}
const require = createRequire(path.resolve(process.env.NPM_DIR || '.', 'node_modules') + '/');
const refDir = path.join(outRoot, 'ref');
const outDir = path.join(outRoot, 'page');
fs.rmSync(outRoot, { recursive: true, force: true });
fs.mkdirSync(outDir, { recursive: true });
const which = (program) => {
  try {
    return execFileSync('sh', ['-c', `command -v ${program}`], { encoding: 'utf8' }).trim();
  } catch {
    return null;
  }
};
const isRoot = process.getuid && process.getuid() === 0;
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const cleanups = [];

let passed = 0, failed = 0, skipped = 0;
function check(ok, what) {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${engineName}: ${what}`);
  return ok;
}
function skip(what, why) {
  skipped++;
  console.log(`SKIP ${engineName}: ${what}: ${why}`);
}

async function freePort() {
  const server = net.createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

// ------------------------------------------------------------------ the page's server

// scripts/web_server.py serving the page's folder on a port of its own (an origin of its own,
// so each server's page has its own service worker).
async function startServer() {
  const port = await freePort();
  const script = fileURLToPath(new URL('../../scripts/web_server.py', import.meta.url));
  const proc = spawn('python3', [script, '--directory', webDir, String(port)], { stdio: 'ignore' });
  const base = `http://127.0.0.1:${port}`;
  for (let i = 0; ; ++i) {
    try {
      await fetch(`${base}/manifest.webmanifest`);
      break;
    } catch (e) {
      if (i === 100) throw new Error(`scripts/web_server.py did not answer on ${base}`);
      await sleep(50);
    }
  }
  let running = true;
  const stop = async () => {
    if (!running) return;
    running = false;
    const exited = new Promise((resolve) => proc.once('exit', resolve));
    proc.kill();
    await exited;
  };
  cleanups.push(stop);
  return { base, stop };
}

// ------------------------------------------------------------------ the engines

// A tab in an engine: goto, reload, run (a function of one JSON argument, run in the page; it
// may return a promise), key (a key by its DOM code: Enter, Space, F2, KeyE, ...), tap (a
// finger on an element; only where `touch`), click (the mouse on an element), screenshot,
// close.
const KEY_NAMES = { Enter: 'Enter', Space: ' ', F2: 'F2', KeyE: 'KeyE', KeyQ: 'KeyQ' };

// Firefox and Chromium through puppeteer-core: Firefox over WebDriver BiDi, Chromium over its
// own protocol. Neither downloads a browser: Debian's are named.
function puppeteerEngine(browser) {
  const puppeteer = require('puppeteer-core');
  const executablePath = which(browser === 'firefox' ? 'firefox-esr' : 'chromium');
  return {
    touch: true,
    async open({ phone }) {
      const userDataDir = fs.mkdtempSync(path.join(os.tmpdir(), `rotavex-${browser}-`));
      cleanups.push(async () => fs.rmSync(userDataDir, { recursive: true, force: true }));
      const viewport = phone ? { width: 390, height: 844, deviceScaleFactor: 3, isMobile: true, hasTouch: true }
                             : { width: 1024, height: 800 };
      const launched = await puppeteer.launch(browser === 'firefox' ? {
        browser: 'firefox', executablePath, headless: true, userDataDir, protocol: 'webDriverBiDi',
        // A phone's pointer: a finger (the page's CSS and script ask for it), with touch events;
        // taps come as touch pointers through WebDriver BiDi's actions.
        extraPrefsFirefox: phone ? { 'ui.primaryPointerCapabilities': 1, 'ui.allPointerCapabilities': 1,
                                     'dom.w3c_touch_events.enabled': 1 } : {},
      } : {
        executablePath, headless: true, userDataDir,
        args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
               '--disable-component-update', '--disable-sync', ...(isRoot ? ['--no-sandbox'] : [])],
      });
      cleanups.push(() => launched.close().catch(() => {}));
      const page = await launched.newPage();
      await page.setViewport(viewport);
      const errors = [];
      page.on('pageerror', (e) => errors.push(String(e)));
      return {
        errors,
        errorsFromLoad: true,
        version: await launched.version(),
        goto: (url) => page.goto(url),
        reload: () => page.reload(),
        run: (fn, arg) => page.evaluate(fn, arg),
        key: (code) => page.keyboard.press(KEY_NAMES[code]),
        tap: (selector) => page.tap(selector),
        click: (selector) => page.click(selector),
        screenshot: (file) => page.screenshot({ path: file }),
        close: () => launched.close(),
      };
    },
  };
}

// WebKitGTK through its WebDriver (WebKitWebDriver, which starts MiniBrowser in automation
// mode), in an Xvfb display of its own. Its actions have no touch (a touch pointer arrives as
// the mouse), and its window cannot be made narrower than MiniBrowser allows.
function webkitEngine() {
  const miniBrowser = ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser', '/usr/libexec/webkit2gtk-4.1/MiniBrowser']
    .find((f) => fs.existsSync(f));
  let driver = null;
  async function startDriver() {
    const work = fs.mkdtempSync(path.join(os.tmpdir(), 'rotavex-webkit-'));
    cleanups.push(async () => fs.rmSync(work, { recursive: true, force: true }));
    const displayFile = path.join(work, 'display');
    const fd = fs.openSync(displayFile, 'w');
    const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp', '-noreset'],
                       { stdio: ['ignore', 'ignore', 'ignore', fd] });
    cleanups.push(async () => xvfb.kill());
    fs.closeSync(fd);
    for (let i = 0; !fs.readFileSync(displayFile, 'utf8').includes('\n'); ++i) {
      if (i === 100) throw new Error('Xvfb did not start');
      await sleep(50);
    }
    const display = ':' + fs.readFileSync(displayFile, 'utf8').trim();
    const port = await freePort();
    const log = fs.openSync(path.join(outRoot, 'webkitwebdriver.log'), 'w');
    const env = { ...process.env, DISPLAY: display };
    delete env.WAYLAND_DISPLAY;
    const proc = spawn('WebKitWebDriver', [`--port=${port}`], { env, stdio: ['ignore', log, log] });
    cleanups.push(async () => proc.kill());
    const url = `http://127.0.0.1:${port}`;
    for (let i = 0; ; ++i) {
      try {
        await fetch(`${url}/status`);
        break;
      } catch {
        if (i === 100) throw new Error('WebKitWebDriver did not answer');
        await sleep(50);
      }
    }
    return url;
  }
  return {
    touch: false,
    async open({ phone }) {
      if (!driver) driver = await startDriver();
      async function command(method, where, body) {
        const r = await fetch(driver + where, { method, headers: { 'Content-Type': 'application/json' },
                                                body: body === undefined ? undefined : JSON.stringify(body),
                                                signal: AbortSignal.timeout(60000) });
        const answer = await r.json();
        if (!r.ok) throw new Error(`WebDriver ${method} ${where}: ${JSON.stringify(answer.value)}`);
        return answer.value;
      }
      const started = await command('POST', '/session', { capabilities: { alwaysMatch: {
        'webkitgtk:browserOptions': { binary: miniBrowser, args: ['--automation'] } } } });
      const session = `/session/${started.sessionId}`;
      let open = true;
      const close = async () => {
        if (open) await command('DELETE', session).catch(() => {});
        open = false;
      };
      cleanups.push(close);
      // The window's outer size, for a viewport of the size wanted (MiniBrowser's window has a
      // toolbar, and a least width of its own).
      await command('POST', `${session}/window/rect`, phone ? { x: 0, y: 0, width: 390, height: 844 + 38 }
                                                            : { x: 0, y: 0, width: 1024, height: 800 + 38 });
      const errors = [];
      const run = async (fn, arg) => {
        const answer = await command('POST', `${session}/execute/async`, {
          script: `const done = arguments[arguments.length - 1];
                   Promise.resolve().then(() => (${fn})(arguments[0]))
                     .then((value) => done({ value: value === undefined ? null : value }), (e) => done({ error: String(e) }));`,
          args: [arg === undefined ? null : arg] });
        if (answer.error) throw new Error(answer.error);
        return answer.value;
      };
      // An element's reference (the one value of what the driver answers).
      // Script errors are kept by the page itself (WebDriver classic reports none).
      const watchErrors = () => run(() => {
        window.rotavexErrors = [];
        addEventListener('error', (e) => window.rotavexErrors.push(String(e.message)));
      });
      const element = async (selector) =>
        Object.values(await command('POST', `${session}/element`, { using: 'css selector', value: selector }))[0];
      const WEBDRIVER_KEYS = { Enter: '\uE007', Space: ' ', F2: '\uE032', KeyE: 'e', KeyQ: 'q' };
      return {
        errors,
        errorsFromLoad: false,
        version: `WebKitGTK ${started.capabilities.browserVersion}`,
        async goto(url) {
          await command('POST', `${session}/url`, { url });
          await watchErrors();
        },
        async reload() {
          await command('POST', `${session}/refresh`, {});
          await watchErrors();
        },
        run,
        key: (code) => command('POST', `${session}/actions`, { actions: [{ type: 'key', id: 'keyboard', actions: [
          { type: 'keyDown', value: WEBDRIVER_KEYS[code] }, { type: 'keyUp', value: WEBDRIVER_KEYS[code] }] }] }),
        tap: () => { throw new Error('no touch in WebKitGTK\'s WebDriver'); },
        click: async (selector) => command('POST', `${session}/element/${await element(selector)}/click`, {}),
        screenshot: async (file) => fs.writeFileSync(file, Buffer.from(await command('GET', `${session}/screenshot`), 'base64')),
        close,
      };
    },
  };
}

const engine = engineName === 'webkit' ? webkitEngine() : puppeteerEngine(engineName);
// A new tab (in a new browser with a fresh profile); the engine's version is printed once.
let versionShown = false;
async function openTab(options) {
  const tab = await engine.open(options);
  if (!versionShown) console.log(`engine: ${engineName}: ${tab.version}`);
  versionShown = true;
  return tab;
}
if (engineName === 'webkit')
  skip('every case: script errors while the page loads', 'WebDriver classic reports no console and runs no script ' +
       'before the page\'s own, so errors are watched from the end of loading on');

// ------------------------------------------------------------------ the native references

const makeReference = (c) => makeNativeReference(nativeProgram, refDir, c);
const shotOf = (c, n) => fs.readFileSync(path.join(refDir, c.name, `${String(n).padStart(4, '0')}.png`)).toString('base64');

const shownAs = { 'C  MAKER OF ROTAVEX': '\u00a9 MAKER OF ROTAVEX' };

// ------------------------------------------------------------------ in the page

// Compares the canvas with a PNG (base64) pixel for pixel; the first few differences.
function compareInPage(png) {
  return new Promise((resolve, reject) => {
    const image = new Image();
    image.onload = () => {
      const canvas = document.getElementById('canvas');
      const got = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
      const off = document.createElement('canvas');
      off.width = image.naturalWidth;
      off.height = image.naturalHeight;
      const octx = off.getContext('2d');
      octx.drawImage(image, 0, 0);
      const want = octx.getImageData(0, 0, off.width, off.height);
      if (got.width !== want.width || got.height !== want.height) {
        resolve({ same: false, why: `canvas ${got.width}x${got.height}, shot ${want.width}x${want.height}` });
        return;
      }
      let differing = 0, first = null;
      for (let i = 0; i < got.data.length; i += 4) {
        if (got.data[i] !== want.data[i] || got.data[i + 1] !== want.data[i + 1] || got.data[i + 2] !== want.data[i + 2]) {
          if (!first) first = { x: (i / 4) % got.width, y: Math.floor(i / 4 / got.width),
                                got: Array.from(got.data.slice(i, i + 3)), want: Array.from(want.data.slice(i, i + 3)) };
          differing++;
        }
      }
      resolve({ same: differing === 0, why: differing ? `${differing} pixels differ, first ${JSON.stringify(first)}` : '' });
    };
    image.onerror = () => reject(new Error('the reference did not decode'));
    image.src = 'data:image/png;base64,' + png;
  });
}

// What the page shows for the checks: its state, the words of the live region and the Text view,
// the layout, the bar.
function pageState() {
  const rect = (id) => {
    const r = document.getElementById(id).getBoundingClientRect();
    return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, width: r.width, height: r.height };
  };
  const status = document.getElementById('status');
  const range = document.createRange();
  range.selectNodeContents(status);
  const r = window.rotavex || {};
  return {
    state: r.state, mode: r.mode, dpr: devicePixelRatio, exitCode: r.exitCode, output: r.output,
    quietMs: r.presents > 0 ? performance.now() - r.lastPresentMs : -1,
    said: Array.from(document.getElementById('said').children, (e) => e.textContent),
    words: Array.from(document.querySelectorAll('#words p'), (p) => p.textContent),
    wordsSize: parseFloat(getComputedStyle(document.getElementById('words')).fontSize),
    wordsSelect: getComputedStyle(document.getElementById('words')).userSelect ||
                 getComputedStyle(document.getElementById('words')).webkitUserSelect,
    textPressed: document.getElementById('show-text').getAttribute('aria-pressed'),
    canvas: rect('canvas'), strip: rect('keys'), monitor: rect('monitor'), bar: rect('bar'), wordsBox: rect('words'),
    vw: innerWidth, vh: innerHeight, coarse: matchMedia('(pointer: coarse)').matches,
    status: status.textContent, hintWidth: range.getBoundingClientRect().width,
    hintHeight: range.getBoundingClientRect().height, line: parseFloat(getComputedStyle(status).lineHeight),
    text: document.getElementById('text').textContent, button: document.getElementById('full').textContent,
    dataExitCode: document.body.dataset.exitCode, errors: window.rotavexErrors || [],
  };
}

async function waitUntil(tab, fn, arg, timeoutMs) {
  for (const deadline = Date.now() + timeoutMs; ; await sleep(100)) {
    if (await tab.run(fn, arg).catch(() => false)) return true;
    if (Date.now() > deadline) return false;
  }
}

// Until the canvas equals shot `n` and has stopped changing (an animation may pass through its
// last picture), or `timeoutMs` is over.
async function showsShot(tab, c, n, timeoutMs = 20000) {
  const png = shotOf(c, n);
  let result = { same: false, why: 'nothing shown' };
  for (const deadline = Date.now() + timeoutMs; Date.now() < deadline; await sleep(100)) {
    const s = await tab.run(pageState).catch(() => null);
    if (!s || s.quietMs < 300) continue;
    result = await tab.run(compareInPage, png);
    if (result.same) break;
  }
  return result;
}

// ------------------------------------------------------------------ the checks

function overlap(a, b) {
  return a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
}

// On a phone's screen: the strip under the picture in portrait, both on the screen and apart
// from each other and the bar; the picture 4:3 and as large as the room left; the hint naming
// the strip on one line that fits a 360-px screen.
function checkPhoneLayout(s, what) {
  const { canvas, strip, monitor, bar } = s;
  const inside = (r) => r.left >= -0.5 && r.top >= -0.5 && r.right <= s.vw + 0.5 && r.bottom <= s.vh + 0.5;
  check(s.vh > s.vw && strip.width > 0 && inside(strip) && inside(canvas) && inside(bar) && !overlap(canvas, strip) &&
        !overlap(canvas, bar) && !overlap(strip, bar) && strip.top >= canvas.bottom - 0.5,
        `${what}: the strip is under the picture, both on the ${s.vw}x${s.vh} screen, apart ` +
        `(canvas ${JSON.stringify(canvas)}, strip ${JSON.stringify(strip)}, bar ${JSON.stringify(bar)})`);
  check(Math.abs(canvas.width / canvas.height - 4 / 3) < 0.01 &&
        (Math.abs(canvas.width - monitor.width) < 1 || Math.abs(canvas.height - monitor.height) < 1),
        `${what}: the picture is 4:3 and fills the room left to it (${canvas.width}x${canvas.height} in ${monitor.width}x${monitor.height})`);
  check(/strip/.test(s.status) && s.hintWidth <= 360 - 16 && s.hintHeight < 1.5 * s.line,
        `${what}: the hint names the strip on one line that fits 360 px (${JSON.stringify(s.status)}, ${s.hintWidth.toFixed(0)} px)`);
}

// The walk's screens: the native shot, the key that leaves it, the line its words hold.
const walkSteps = [
  { shot: 1, label: 'title', key: 'Enter', texts: 'WAIT FOR SPINNERS TO STOP, PRESS ENTER' },
  { shot: 2, label: 'menu', key: 'KeyE', texts: 'Press a Letter' },
  { shot: 3, label: 'section E', key: 'Space', texts: 'NUCLEOFORM', textView: true },
  { shot: 4, label: 'menu again', key: 'KeyQ', texts: 'Press a Letter' },
];
const endings = {
  0: ['The essay has ended.', 'To read it again, press Start again.'],
  2: ['An option in the address could not be used.',
      'The lines above say which: press Start again to leave it out.'],
};

// How the program ended: the exit code, the text screen, the end in plain words on the bar and
// the text screen, the button that starts again.
function checkEnd(c, s, what) {
  const [said, todo] = endings[c.exit];
  const endLine = s.text.slice((s.output || '').length).trim();
  check(s.state === 'ended' && s.exitCode === c.exit && s.dataExitCode === String(c.exit),
        `${what}: the program ends with exit code ${c.exit} (page says ${s.exitCode}, ${s.state})`);
  if (c.stdout !== undefined)
    check(s.output === c.stdout, `${what}: the text screen shows what the native program wrote` +
          (s.output === c.stdout ? '' : ` (got ${JSON.stringify(s.output)}, want ${JSON.stringify(c.stdout)})`));
  if (c.output)
    check((s.output || '').includes(c.output), `${what}: the text screen says ${JSON.stringify(c.output)} (got ${JSON.stringify(s.output)})`);
  check(endLine === `${said} ${todo}` && s.status === said && s.button === 'Start again',
        `${what}: the page says in plain words how the program ended, with Start again ` +
        `(end ${JSON.stringify(endLine)}, bar ${JSON.stringify(s.status)}, button ${JSON.stringify(s.button)})`);
}

function checkErrors(tab, s, what) {
  const errors = [...tab.errors, ...s.errors];
  check(errors.length === 0, `${what}: no script errors${tab.errorsFromLoad ? '' : ' once loaded'}` +
        `${errors.length ? ': ' + errors.join('; ') : ''}`);
}

// The walk, on a desktop's screen with the keyboard, or on a phone's with the strip of keys:
// tapped where the engine has touch, else clicked with the mouse (said by a SKIP line).
async function runWalk(c, server) {
  const phone = !!c.phone;
  const tab = await openTab({ phone });
  await tab.goto(`${server.base}/index.html${c.query}`);
  const first = await tab.run(pageState);
  if (phone && !engine.touch) {
    skip(`${c.name}: taps on the strip`, `${engineName}'s driver has no touch input and no coarse pointer ` +
         '(a touch action arrives as the mouse): the strip is shown with the Keys button and clicked with the mouse');
    await tab.click('#show-keys');
  }
  if (phone && (first.vw !== 390 || first.vh !== 844))
    skip(`${c.name}: a 390 x 844 screen`, `the window cannot be made that size here: the case runs at ${first.vw} x ${first.vh}`);
  if (phone && engine.touch)
    check(first.coarse, `${c.name}: the phone's pointer is a finger (pointer: coarse), so the strip shows by itself`);
  const press = (step) => (!phone ? tab.key(step.key) : engine.touch ? tab.tap(`#keys button[data-code="${step.key}"]`)
                                                                     : tab.click(`#keys button[data-code="${step.key}"]`));
  const toggleText = () => (!phone ? tab.key('F2') : engine.touch ? tab.tap('#show-text') : tab.click('#show-text'));
  for (const step of walkSteps) {
    const what = `${c.name}: ${step.label}`;
    const result = await showsShot(tab, c, step.shot);
    await tab.screenshot(path.join(outDir, `${c.name}-${step.shot}-${step.label.replace(/ /g, '-')}.png`));
    check(result.same, `${what} equals the native screen${result.same ? '' : ` (${result.why})`}`);
    let s = await tab.run(pageState);
    check(s.mode && s.mode[0] === 640 && s.mode[1] === 480, `${what}: the mode is 640 x 480 (page says ${JSON.stringify(s.mode)})`);
    if (phone) checkPhoneLayout(s, what);
    // The transcript's lines run on into paragraphs on the page, the title's ringed C read as
    // the copyright sign.
    const want = wordsAt(c, step.shot).map((line) => shownAs[line] || line);
    check(s.said.join(' ') === want.join(' ') && s.said.some((p) => p.includes(step.texts)),
          `${what}: the live region holds the screen's words, "${step.texts}" among them (${JSON.stringify(s.said)})`);
    if (step.textView) {
      // The Text view (F2, or its button on a phone): the same words beside or under the
      // picture as selectable text in a readable size; the program does not see the key.
      await toggleText();
      await waitUntil(tab, () => document.body.classList.contains('text-on'), null, 3000);
      s = await tab.run(pageState);
      const k = s.canvas, w = s.wordsBox;
      await tab.screenshot(path.join(outDir, `${c.name}-${step.shot}-text-view.png`));
      check(w.width > 0 && w.height > 0 && (w.left >= k.right - 0.5 || w.top >= k.bottom - 0.5) &&
            JSON.stringify(s.words) === JSON.stringify(s.said) && s.wordsSize >= 16 && s.wordsSelect !== 'none' &&
            s.textPressed === 'true',
            `${what}: ${phone ? 'the Text button' : 'F2'} shows the Text view ${phone ? 'under' : 'beside'} the picture with the screen's words ` +
            `(${JSON.stringify({ words: s.words, box: w, size: s.wordsSize, select: s.wordsSelect, pressed: s.textPressed })})`);
      await sleep(300);
      const still = await tab.run(compareInPage, shotOf(c, step.shot));
      check(still.same, `${what}: the Text view's key is the page's, the program does not see it (the screen stays)`);
      await toggleText();
      await waitUntil(tab, () => !document.body.classList.contains('text-on'), null, 3000);
    }
    await press(step);
  }
  await waitUntil(tab, () => window.rotavex.state === 'ended', null, 20000);
  const s = await tab.run(pageState);
  await tab.screenshot(path.join(outDir, `${c.name}-end.png`));
  checkEnd(c, s, c.name);
  checkErrors(tab, s, c.name);
  await tab.close();
}

// A bad option in the address: the program refuses it at once and the page says which.
async function runBadOption(c, server) {
  const tab = await openTab({ phone: false });
  await tab.goto(`${server.base}/index.html${c.query}`);
  await waitUntil(tab, () => window.rotavex.state === 'ended', null, 20000);
  const s = await tab.run(pageState);
  await tab.screenshot(path.join(outDir, `${c.name}.png`));
  checkEnd(c, s, c.name);
  checkErrors(tab, s, c.name);
  await tab.close();
}

// Once the service worker keeps the whole page, a reload with the server stopped still starts
// it and shows the title.
async function runOffline(c) {
  const server = await startServer();
  const tab = await openTab({ phone: false });
  await tab.goto(`${server.base}/index.html${c.query}`);
  const worker = fs.readFileSync(path.join(webDir, 'sw.js'), 'utf8');
  const count = (name) => worker.match(new RegExp(`const ${name} = \\[(.*)\\];`))[1].split(',').length;
  const version = 'rotavex-' + worker.match(/const VERSION = '([0-9a-f]+)';/)[1];
  const want = count('FILES') + count('VERSIONED');
  const kept = await waitUntil(tab, async ([name, n]) => {
    if (!navigator.serviceWorker || !navigator.serviceWorker.controller) return false;
    const names = await caches.keys();
    return names.includes(name) && (await (await caches.open(name)).keys()).length === n;
  }, [version, want], 20000);
  const shown = await showsShot(tab, c, 1);
  check(kept && shown.same, `${c.name}: the page runs and its service worker keeps its ${want} files (kept ${kept}${shown.same ? '' : ', ' + shown.why})`);
  await server.stop();
  const down = await fetch(`${server.base}/index.html`).then(() => false, () => true);
  await tab.reload();
  const started = await waitUntil(tab, () => window.rotavex && window.rotavex.state === 'running' && window.rotavex.presents > 0,
                                  null, 20000);
  const again = await showsShot(tab, c, 1);
  await tab.screenshot(path.join(outDir, `${c.name}-after-reload.png`));
  check(down && started && again.same,
        `${c.name}: reloaded with the server stopped, the page starts and shows the title (server down ${down}, started ${started}` +
        `${again.same ? '' : ', ' + again.why})`);
  checkErrors(tab, await tab.run(pageState), c.name);
  await tab.close();
}

const cases = [
  { name: 'walk', run: runWalk, query: '?speed=max', native: ['--keys={Enter}E{Space}Q'], exit: 0 },
  { name: 'phone', run: runWalk, phone: true, query: '?speed=max', native: ['--keys={Enter}E{Space}Q'], exit: 0 },
  { name: 'bad-option', run: runBadOption, query: '?speed=fast', exit: 2,
    output: "invalid value 'fast' for speed in the address: a number from 0.01 to 1000000, or max" },
  { name: 'offline', run: runOffline, query: '?speed=max', native: ['--keys={Enter}Q'], exit: 0 },
];

const only = process.env.CASES ? process.env.CASES.split(',') : null;
const t0 = Date.now();
try {
  const server = await startServer();
  for (const c of cases) {
    if (only && !only.includes(c.name)) continue;
    if (c.native) makeReference(c);
    await c.run(c, server);
  }
} catch (e) {
  check(false, `the check stopped: ${e.stack || e}`);
} finally {
  for (const cleanup of cleanups.reverse()) await cleanup().catch(() => {});
}
console.log(`measured: ${engineName}: the cases took ${((Date.now() - t0) / 1000).toFixed(1)} s`);
console.log(`${passed} passed, ${failed} failed, ${skipped} skipped`);
process.exit(failed ? 1 : 0);
