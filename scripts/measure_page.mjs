// Times the web page in headless Chromium, two builds of it side by side (scripts/measure_speed.sh
// runs this; it prints one JSON object).
//
//   node scripts/measure_page.mjs RUNS WEB_DIR_A WEB_DIR_B QUERY...
//
// Each QUERY (the page's address options, as "?speed=max&keys=...") is opened RUNS times in each
// build, A and B in turn, each time in a fresh tab of one browser. For every opening it gives,
// in milliseconds of page time: `first` (the first screen put into the canvas, after
// navigation), `start` and `end` (the program's start and end), and the exit code. The times are
// read with hooks put in before the page's own script runs, so a build of any age can be timed.
// Besides, under "first visit": the bytes each build's server sent (headers and bodies, as
// they went over the wire) for RUNS first visits of the page's address in a browser with
// nothing kept, served as scripts/web_server.py serves it (brotli or gzip copies as the browser
// takes them, its caching headers, the service worker), from the navigation until the program
// shows its first screen and the worker has kept the page, and the network has been quiet for
// a second.
// Needs PLAYWRIGHT_CORE_DIR (playwright-core, as tests/web/run_in_chromium.sh installs it);
// EXTRA_CHROMIUM_ARGS adds switches of Chromium's, space-separated (--js-flags=... for V8's);
// FIRST_VISITS=0 leaves out the first visits (their bytes do not change with the switches).
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';

const require = createRequire(process.env.PLAYWRIGHT_CORE_DIR + '/');
const { chromium } = require('playwright-core');

const [runsText, dirA, dirB, ...queries] = process.argv.slice(2);
const runs = Number(runsText);
if (!(runs > 0) || !dirA || !dirB || queries.length === 0) {
  console.error('usage: node scripts/measure_page.mjs RUNS WEB_DIR_A WEB_DIR_B QUERY...');
  process.exit(2);
}

// One server for both builds: /a/... and /b/..., each file's .br copy when there is one, as a
// web server that sends the build's compressed copies does.
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.png': 'image/png', '.webmanifest': 'application/manifest+json' };
const roots = { a: path.resolve(dirA), b: path.resolve(dirB) };
const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://localhost');
  const [, side, ...rest] = url.pathname.split('/');
  const root = roots[side];
  const file = root && path.join(root, rest.join('/'));
  if (!file || !file.startsWith(root) || rest.join('/') === 'sw.js' || !fs.existsSync(file) ||
      fs.statSync(file).isDirectory()) {
    res.writeHead(404);
    res.end();
    return;
  }
  const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                    'Cache-Control': 'no-store' };
  let body = file;
  if (/\bbr\b/.test(req.headers['accept-encoding'] || '') && fs.existsSync(file + '.br')) {
    body = file + '.br';
    headers['Content-Encoding'] = 'br';
  }
  headers['Content-Length'] = fs.statSync(body).size;
  res.writeHead(200, headers);
  fs.createReadStream(body).pipe(res);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}`;

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'rotavex-measure-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim(),
  headless: true,
  chromiumSandbox: !(process.getuid && process.getuid() === 0),
  args: [...(process.env.EXTRA_CHROMIUM_ARGS ? process.env.EXTRA_CHROMIUM_ARGS.split(' ') : []), '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
  viewport: { width: 1024, height: 800 },
});

// Before the page's script: window.Module, when the page sets it, gets its start and its end
// wrapped so that both are timed.
function hooks() {
  const times = window.rotavexMeasured = { start: null, end: null };
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get() { return module; },
    set(m) {
      module = m;
      const started = m.onRuntimeInitialized;
      m.onRuntimeInitialized = function() {
        times.start = performance.now();
        if (started) started.apply(this, arguments);
      };
      const page = m.rotavexPage;
      if (page && page.ended) {
        const ended = page.ended;
        page.ended = function() {
          times.end = performance.now();
          return ended.apply(this, arguments);
        };
      }
    },
  });
}

// A query that ends the program is followed to its end; one that does not (no keys), to its
// first screen.
async function open(side, query) {
  const page = await context.newPage();
  await page.addInitScript(hooks);
  await page.goto(`${base}/${side}/index.html${query}`);
  const ends = /[?&]keys=/.test(query);
  await page.waitForFunction((ends) => window.rotavex &&
                             (ends ? window.rotavex.state === 'ended' : window.rotavex.firstPresentMs !== null),
                             ends, { timeout: 120000, polling: 50 });
  const got = await page.evaluate(() => ({
    first: window.rotavex.firstPresentMs, start: window.rotavexMeasured.start,
    end: window.rotavexMeasured.end, exit: window.rotavex.exitCode,
  }));
  await page.close();
  return got;
}

// One first visit of build `side`: its own server (a new origin, so nothing of an earlier
// visit is kept) and a new browser context; the bytes all its connections carried.
async function firstVisit(side) {
  const root = roots[side];
  const sockets = new Set();
  let last = Date.now();
  const visit = http.createServer((req, res) => {
    last = Date.now();
    const name = new URL(req.url, 'http://localhost').pathname.slice(1) || 'index.html';
    const file = path.join(root, name);
    if (!file.startsWith(root + path.sep) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      res.writeHead(404);
      res.end();
      return;
    }
    const modified = new Date(Math.floor(fs.statSync(file).mtimeMs / 1000) * 1000);
    const headers = { 'Content-Type': types[path.extname(file)] || 'application/octet-stream',
                      'Cache-Control': /^rotavex-[0-9a-f]{16}\.(js|wasm)$/.test(name) ?
                        'public, max-age=31536000, immutable' : 'no-cache',
                      'Last-Modified': modified.toUTCString(), 'Vary': 'Accept-Encoding' };
    const since = Date.parse(req.headers['if-modified-since'] || '');
    if (since >= modified.getTime()) {
      res.writeHead(304, headers);
      res.end();
      return;
    }
    const accepts = req.headers['accept-encoding'] || '';
    let body = file;
    for (const [enc, ext] of [['br', '.br'], ['gzip', '.gz']]) {
      if (new RegExp('\\b' + enc + '\\b').test(accepts) && fs.existsSync(file + ext)) {
        body = file + ext;
        headers['Content-Encoding'] = enc;
        break;
      }
    }
    headers['Content-Length'] = fs.statSync(body).size;
    res.writeHead(200, headers);
    fs.createReadStream(body).pipe(res);
  });
  visit.on('connection', (socket) => sockets.add(socket));
  await new Promise((resolve) => visit.listen(0, '127.0.0.1', resolve));
  const visitor = await browser.newContext({ viewport: { width: 1024, height: 800 } });
  const page = await visitor.newPage();
  await page.goto(`http://127.0.0.1:${visit.address().port}/index.html`);
  await page.waitForFunction(() => window.rotavex && window.rotavex.firstPresentMs !== null, null,
                             { timeout: 120000, polling: 50 });
  await page.evaluate(() => navigator.serviceWorker && navigator.serviceWorker.ready);
  while (Date.now() - last < 1000) await new Promise((resolve) => setTimeout(resolve, 100));
  const bytes = [...sockets].reduce((sum, socket) => sum + socket.bytesWritten, 0);
  await visitor.close();
  await new Promise((resolve) => visit.close(resolve));
  for (const socket of sockets) socket.destroy();
  return bytes;
}
const browser = await chromium.launch({
  executablePath: execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim(),
  headless: true,
  chromiumSandbox: !(process.getuid && process.getuid() === 0),
  args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
         '--disable-component-update', '--disable-sync'],
});

const result = {};
if (process.env.FIRST_VISITS !== '0') {
  result['first visit'] = { a: [], b: [] };
  for (let i = 0; i < runs; ++i) {
    result['first visit'].a.push(await firstVisit('a'));
    result['first visit'].b.push(await firstVisit('b'));
  }
}
await browser.close();
for (const query of queries) {
  result[query] = { a: [], b: [] };
  await open('a', query);   // not counted: the browser's own first start
  for (let i = 0; i < runs; ++i) {
    result[query].a.push(await open('a', query));
    result[query].b.push(await open('b', query));
  }
}
await context.close();
server.close();
fs.rmSync(profile, { recursive: true, force: true });
console.log(JSON.stringify(result));
