// Audits the web page with tools the project did not write: axe-core over the title, the menu,
// the Text view and the contents (its map and its keys), on a desktop's screen and a phone's
// (in headless Chromium through playwright-core), must find no violation of any of its rules; Lighthouse, on its desktop and
// its mobile settings (a throttled phone), must score 100 in every category. Run through
// run_audits.sh, which builds what this needs.
//
//   node audit_page.mjs WEB_DIR OUT_DIR
//
// The page is served by scripts/web_server.py, as a reader's server would send it. Lighthouse's
// reports go to OUT_DIR/lighthouse-{desktop,mobile}.json, screenshots of the audited states to
// OUT_DIR/.
import fs from 'node:fs';
import net from 'node:net';
import os from 'node:os';
import path from 'node:path';
import { execFileSync, spawn } from 'node:child_process';
import { createRequire } from 'node:module';
import { fileURLToPath } from 'node:url';

const [webDir, outDir] = process.argv.slice(2);
if (!webDir || !outDir) {
  console.error('usage: node audit_page.mjs WEB_DIR OUT_DIR');
  process.exit(2);
}
const modules = path.resolve(process.env.NPM_DIR || '.', 'node_modules');
const require = createRequire(modules + '/');
const { chromium } = require('playwright-core');
fs.rmSync(outDir, { recursive: true, force: true });
fs.mkdirSync(outDir, { recursive: true });
const chromiumPath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const isRoot = process.getuid && process.getuid() === 0;
// Chromium as the other checks run it: a fresh profile, nothing fetched from outside, without
// its sandbox only when running as root.
const chromiumFlags = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                       '--disable-component-update', '--disable-sync', ...(isRoot ? ['--no-sandbox'] : [])];
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const cleanups = [];

let passed = 0, failed = 0;
function check(ok, what) {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  return ok;
}
const measurements = [];

// scripts/web_server.py serving the page on a free port.
async function startServer() {
  const probe = net.createServer();
  await new Promise((resolve) => probe.listen(0, '127.0.0.1', resolve));
  const { port } = probe.address();
  await new Promise((resolve) => probe.close(resolve));
  const script = fileURLToPath(new URL('../../scripts/web_server.py', import.meta.url));
  const proc = spawn('python3', [script, '--directory', webDir, String(port)], { stdio: 'ignore' });
  cleanups.push(async () => proc.kill());
  for (let i = 0; ; ++i) {
    try {
      await fetch(`http://127.0.0.1:${port}/manifest.webmanifest`);
      return port;
    } catch {
      if (i === 100) throw new Error('scripts/web_server.py did not answer');
      await sleep(50);
    }
  }
}

// ------------------------------------------------------------------ axe-core

const axeSource = fs.readFileSync(path.join(modules, 'axe-core', 'axe.min.js'), 'utf8');
const viewports = {
  desktop: { viewport: { width: 1024, height: 800 } },
  phone: { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 3 },
};

async function waitFor(page, fn, arg) {
  await page.waitForFunction(fn, arg, { timeout: 20000, polling: 50 });
}

// Every rule of axe-core that is not experimental (WCAG A and AA, and its best practices:
// landmarks, headings, regions), over the whole document as it is now.
async function axeAt(page, where) {
  await page.evaluate(axeSource);
  const found = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] })
    .then((r) => ({ rules: r.passes.length + r.incomplete.length + r.inapplicable.length + r.violations.length,
                    violations: r.violations.map((v) => ({ id: v.id, impact: v.impact, help: v.help,
                                                           nodes: v.nodes.map((n) => n.target.join(' ')) })) })));
  await page.screenshot({ path: path.join(outDir, `axe-${where.replace(/[ ,]+/g, '-')}.png`) });
  check(found.violations.length === 0,
        `axe-core: ${where}: no violation of its ${found.rules} rules` +
        found.violations.map((v) => `\n    ${v.id} (${v.impact}): ${v.help}: ${v.nodes.join(', ')}`).join(''));
}

async function runAxe(base) {
  for (const [name, options] of Object.entries(viewports)) {
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'rotavex-axe-'));
    cleanups.push(async () => fs.rmSync(profile, { recursive: true, force: true }));
    const context = await chromium.launchPersistentContext(profile, {
      executablePath: chromiumPath, headless: true, chromiumSandbox: !isRoot, args: chromiumFlags.filter((f) => f !== '--no-sandbox'),
      ...options });
    cleanups.push(() => context.close().catch(() => {}));
    const page = await context.newPage();
    const phone = name === 'phone';
    // As a reader does: on a phone the strip's keys are tapped, the Text button too.
    const press = (code) => (phone ? page.tap(`#keys button[data-code="${code}"]`) : page.keyboard.press(code));
    await page.goto(`${base}/?speed=max`);
    await waitFor(page, () => window.rotavex.state === 'running' &&
                  Array.from(document.getElementById('said').children).some((e) => /PRESS ENTER/.test(e.textContent)));
    await axeAt(page, `the title, ${name}`);
    await press('Enter');
    await waitFor(page, () => Array.from(document.getElementById('said').children).some((e) => e.textContent === 'Press a Letter'));
    await axeAt(page, `the menu, ${name}`);
    if (phone) await page.tap('#show-text');
    else await page.keyboard.press('F2');
    await waitFor(page, () => document.body.classList.contains('text-on') && document.querySelectorAll('#words p').length > 0);
    await axeAt(page, `the Text view at the menu, ${name}`);
    // The contents over the picture: its map, then its page of the player's keys.
    if (phone) await page.tap('#key-contents');
    else await page.keyboard.press('F1');
    await waitFor(page, () => document.getElementById('contents').open &&
                  document.querySelectorAll('#contents-map button[aria-current="true"]').length === 1);
    await axeAt(page, `the contents' map at the menu, ${name}`);
    if (phone) await page.tap('#contents-turn');
    else await page.keyboard.press('F1');
    await waitFor(page, () => !document.getElementById('contents-keys-page').hidden);
    await axeAt(page, `the contents' keys, ${name}`);
    await context.close();
  }
}

// ------------------------------------------------------------------ Lighthouse

// One Lighthouse run over the page's address (the folder's, as a reader opens it), in a
// Chromium of its own with a fresh profile: its report, or null when it did not run.
async function lighthouse(base, formFactor, run, categories) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'rotavex-lighthouse-'));
  cleanups.push(async () => fs.rmSync(profile, { recursive: true, force: true }));
  const report = path.join(outDir, `lighthouse-${formFactor}${run ? '-' + run : ''}.json`);
  const args = [path.join(modules, 'lighthouse', 'cli', 'index.js'), `${base}/`, '--quiet', '--output=json',
                `--output-path=${report}`, `--chrome-path=${chromiumPath}`,
                `--chrome-flags=--headless ${chromiumFlags.join(' ')} --user-data-dir=${profile}`,
                ...(formFactor === 'desktop' ? ['--preset=desktop'] : []),
                ...(categories ? [`--only-categories=${categories}`] : [])];
  const t0 = Date.now();
  const proc = spawn(process.execPath, args, { stdio: ['ignore', 'inherit', 'inherit'] });
  const code = await new Promise((resolve) => proc.once('exit', resolve));
  measurements.push(`Lighthouse, ${formFactor}${run ? ', run ' + (run + 1) : ''}: ${((Date.now() - t0) / 1000).toFixed(1)} s`);
  if (!check(code === 0 && fs.existsSync(report), `Lighthouse, ${formFactor}${run ? ', run ' + (run + 1) : ''}: runs (exit code ${code})`))
    return null;
  const r = JSON.parse(fs.readFileSync(report, 'utf8'));
  if (r.runtimeError) check(false, `Lighthouse, ${formFactor}: ${r.runtimeError.code} ${r.runtimeError.message}`);
  for (const w of r.runWarnings || []) console.log(`note: Lighthouse, ${formFactor}: ${w}`);
  // Audits that could not run count in no score (this Lighthouse is older than Debian's
  // Chromium, whose traces some of its diagnostics cannot read): said, not hidden.
  const errored = Object.values(r.audits).filter((a) => a.scoreDisplayMode === 'error');
  if (errored.length)
    console.log(`note: Lighthouse, ${formFactor}: audits that could not run (weighted in no category): ` +
                `${errored.map((a) => a.id).join(', ')} (${(errored[0].errorMessage || '').split('\n')[0]})`);
  const weighted = Object.values(r.categories).flatMap((c) => c.auditRefs.filter((a) => a.weight > 0).map((a) => a.id));
  const lost = errored.filter((a) => weighted.includes(a.id)).map((a) => a.id);
  check(lost.length === 0, `Lighthouse, ${formFactor}: every weighted audit ran${lost.length ? ' (not: ' + lost.join(', ') + ')' : ''}`);
  return r;
}

const scoreOf = (r, id) => (r.categories[id].score === null ? null : Math.round(r.categories[id].score * 100));

// What kept a category below 100: its weighted audits that did not score full marks.
function shortOf(r, id) {
  return r.categories[id].auditRefs.filter((a) => a.weight > 0 && r.audits[a.id].score !== null && r.audits[a.id].score < 1)
    .map((a) => `\n    ${a.id}: ${r.audits[a.id].score}${r.audits[a.id].displayValue ? ' (' + r.audits[a.id].displayValue + ')' : ''}`)
    .join('');
}

function metricsOf(r) {
  const m = r.audits.metrics && r.audits.metrics.details && r.audits.metrics.details.items[0];
  return m ? `first contentful paint ${m.firstContentfulPaint} ms, largest ${m.largestContentfulPaint} ms, ` +
             `blocking ${m.totalBlockingTime} ms, layout shift ${m.cumulativeLayoutShift}, speed index ${m.speedIndex} ms` : 'no metrics';
}

// Every category at 100. Performance is measured from this machine's main-thread times (the
// total blocking time: the tasks seen, four times as long on the simulated phone), which another
// job on the machine lengthens; as Lighthouse's own advice on variability has it, a score below
// 100 is measured twice more and the median of the three runs counts (all three are printed).
async function runLighthouse(base, formFactor) {
  const r = await lighthouse(base, formFactor, 0);
  if (!r) return;
  const scores = [];
  for (const id of Object.keys(r.categories)) {
    let score = scoreOf(r, id);
    let detail = shortOf(r, id);
    if (id === 'performance' && score !== 100) {
      const runs = [{ score, detail, metrics: metricsOf(r) }];
      for (let run = 1; run < 3; ++run) {
        const again = await lighthouse(base, formFactor, run, 'performance');
        if (again) runs.push({ score: scoreOf(again, id), detail: shortOf(again, id), metrics: metricsOf(again) });
      }
      runs.forEach((x, i) => console.log(`note: Lighthouse, ${formFactor}: performance, run ${i + 1} of ${runs.length}: ${x.score} (${x.metrics})`));
      const median = [...runs].sort((a, b) => a.score - b.score)[runs.length >> 1];
      score = runs.length === 3 ? median.score : null;
      detail = runs.length === 3 ? median.detail : '';
    }
    scores.push(`${id} ${score}`);
    check(score === 100, `Lighthouse, ${formFactor}: ${r.categories[id].title} scores 100 (got ${score})${detail}`);
  }
  measurements.push(`Lighthouse, ${formFactor}: ${scores.join(', ')}; ${metricsOf(r)} (simulated)`);
}

const t0 = Date.now();
try {
  const port = await startServer();
  const only = process.env.CASES ? process.env.CASES.split(',') : null;
  if (!only || only.includes('axe')) await runAxe(`http://127.0.0.1:${port}`);
  measurements.push(`axe-core: ${((Date.now() - t0) / 1000).toFixed(1)} s`);
  // localhost, which browsers count as secure as they do https: the page is sent as it would
  // be from a real server (brotli).
  for (const formFactor of ['desktop', 'mobile'])
    if (!only || only.includes(`lighthouse-${formFactor}`)) await runLighthouse(`http://localhost:${port}`, formFactor);
} catch (e) {
  check(false, `the audits stopped: ${e.stack || e}`);
} finally {
  for (const cleanup of cleanups.reverse()) await cleanup().catch(() => {});
}
for (const m of measurements) console.log(`measured: ${m}`);
console.log(`measured: the audits took ${((Date.now() - t0) / 1000).toFixed(1)} s`);
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
