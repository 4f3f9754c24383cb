// Times Back on the web page in headless Chromium: the page walks the whole tour
// (tests/golden/tour.keys, without its last Q) at speed=max and stops at its last screen, then
// Alt+Left goes back a screen, RUNS times (Alt+Right forward again in between). Prints one JSON
// object: for each way there, the milliseconds from the key to the place reached (the new
// program has replayed to the screen before and put it into the canvas) and to the next
// animation frame (the browser has painted it).
//
//   node scripts/measure_back.mjs WEB_DIR [RUNS]
//
// Two ways: `history`, the page as walked (its history has an entry per screen, so Back is the
// browser's own back, then its popstate), and `continue`, the page opened at the title and
// taken to the last screen by its "Continue where you left off" (the entry before is the
// title's, so Back starts the new program at once). Needs PLAYWRIGHT_CORE_DIR
// (playwright-core, as tests/web/run_in_chromium.sh installs it).
import http from 'node:http';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const require = createRequire(process.env.PLAYWRIGHT_CORE_DIR + '/');
const { chromium } = require('playwright-core');

const [webDir, runsText = '5'] = process.argv.slice(2);
const runs = Number(runsText);
if (!webDir || !(runs > 0)) {
  console.error('usage: node scripts/measure_back.mjs WEB_DIR [RUNS]');
  process.exit(2);
}
const root = path.resolve(webDir);

// The tour's keys as tests/golden/tour.keys gives them for VGA (WORD*N, counts by name).
function tourKeys() {
  const file = path.join(path.dirname(fileURLToPath(import.meta.url)), '../tests/golden/tour.keys');
  const counts = {};
  let keys = '';
  for (const raw of fs.readFileSync(file, 'utf8').split('\n')) {
    const line = raw.trim();
    if (line === '' || line.startsWith('#')) continue;
    const words = line.split(/\s+/);
    if (words[0] === 'count') {
      counts[words[1]] = Number(words.find((w) => w.startsWith('vga=')).slice(4));
      continue;
    }
    for (const w of words) {
      const m = /^(.*)\*(\w+)$/.exec(w);
      keys += m ? m[1].repeat(/^\d+$/.test(m[2]) ? Number(m[2]) : counts[m[2]]) : w;
    }
  }
  return keys;
}
const keys = tourKeys().replace(/Q$/, '');

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm' };
const server = http.createServer((req, res) => {
  const url = new URL(req.url, 'http://localhost');
  const file = path.join(root, url.pathname === '/' ? 'index.html' : url.pathname.slice(1));
  if (!file.startsWith(root) || url.pathname === '/sw.js' || !fs.existsSync(file) ||
      fs.statSync(file).isDirectory()) {
    res.writeHead(404);
    res.end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[path.extname(file)] || 'application/octet-stream' });
  fs.createReadStream(file).pipe(res);
});
await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
const base = `http://127.0.0.1:${server.address().port}/`;

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'rotavex-back-'));
const isRoot = process.getuid && process.getuid() === 0;
const context = await chromium.launchPersistentContext(profile, {
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
  chromiumSandbox: !isRoot, args: ['--disable-gpu', '--no-first-run', '--disable-background-networking'],
  viewport: { width: 1024, height: 800 },
});

const atWait = (page, w) => page.waitForFunction(
  (w) => window.rotavex.place && window.rotavex.place.wait === w && window.rotavex.state === 'running',
  w, { timeout: 60000 });
// Presses Alt+`arrow` in the page and times the way to the next place.
async function timedGo(page, arrow, goes) {
  return page.evaluate(({ arrow, goes }) => new Promise((resolve) => {
    const t0 = performance.now();
    document.dispatchEvent(new KeyboardEvent('keydown', { key: arrow, code: arrow, altKey: true,
                                                          bubbles: true, cancelable: true }));
    (function look() {
      const s = window.rotavex;
      if (s.goes < goes || s.placeMs === null || s.placeMs < t0) return setTimeout(look, 1);
      const placed = s.placeMs - t0;
      requestAnimationFrame(() => resolve({ placed, painted: performance.now() - t0, wait: s.place.wait }));
    })();
  }), { arrow, goes });
}

const result = { keys: keys.length, runs };
for (const way of ['history', 'continue']) {
  const page = await context.newPage();
  await page.goto(base + '?speed=max' + (way === 'history' ? '&keys=' + encodeURIComponent(keys) : ''));
  if (way === 'continue') {
    await atWait(page, 1);
    await page.click('#continue');
  }
  await page.waitForFunction(() => window.rotavex.place && window.rotavex.place.wait > 80, null, { timeout: 60000 });
  const last = await page.evaluate(() => new Promise((resolve) => {
    // The last screen: the one the keys leave the page at, where no other place comes.
    let seen = -1;
    (function look() {
      const w = window.rotavex.place.wait;
      if (w === seen) return resolve(w);
      seen = w;
      setTimeout(look, 1500);
    })();
  }));
  const times = [];
  let goes = await page.evaluate(() => window.rotavex.goes);
  for (let i = 0; i < runs; ++i) {
    const back = await timedGo(page, 'ArrowLeft', ++goes);
    if (back.wait !== last - 1) throw new Error(`${way}: Back came to wait ${back.wait}, not ${last - 1}`);
    times.push(back);
    const forward = await timedGo(page, 'ArrowRight', ++goes);
    if (forward.wait !== last) throw new Error(`${way}: Forward came to wait ${forward.wait}, not ${last}`);
  }
  const placed = times.map((t) => Math.round(t.placed * 10) / 10);
  const painted = times.map((t) => Math.round(t.painted * 10) / 10);
  result[way] = { from: last, placed, painted, maxPainted: Math.max(...painted) };
  await page.close();
}
console.log(JSON.stringify(result, null, 1));
await context.close();
server.close();
fs.rmSync(profile, { recursive: true, force: true });
