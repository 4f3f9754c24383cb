// The HTML edition of the book (rotavex --book=DIR) as a reader opens it from the file system, in
// headless Chromium through playwright-core: axe-core finds no violation of any of its rules, on a
// desktop's screen and a phone's; an animated screen shows its animation on a screen and its
// picture in print; printed (Chromium's print to PDF), it gives one page per screen, and each
// page's text (pdftotext) holds its screen's heading and words. Run through
// run_book.sh, which makes the edition and installs what this needs.
//
//   node check_book.mjs EDITION_DIR OUT_DIR
//
// The PDF goes to OUT_DIR/book.pdf, screenshots to OUT_DIR/.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { execFileSync } from 'node:child_process';
import { createRequire } from 'node:module';
import { pathToFileURL } from 'node:url';

const [edition, outDir] = process.argv.slice(2);
if (!edition || !outDir) {
  console.error('usage: node check_book.mjs EDITION_DIR OUT_DIR');
  process.exit(2);
}
const modules = path.resolve(process.env.NPM_DIR || '.', 'node_modules');
const require = createRequire(modules + '/');
const { chromium } = require('playwright-core');
fs.mkdirSync(outDir, { recursive: true });
const chromiumPath = execFileSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).trim();
const isRoot = process.getuid && process.getuid() === 0;
const chromiumFlags = ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
                       '--disable-component-update', '--disable-sync'];
const axeSource = fs.readFileSync(path.join(modules, 'axe-core', 'axe.min.js'), 'utf8');
const address = pathToFileURL(path.resolve(edition, 'index.html')).href;

let failed = 0;
function check(ok, what) {
  if (!ok) failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  return ok;
}
// Words compared without their blanks: the PDF's lines break where the page's width breaks them.
const squeezed = (text) => text.replace(/\s+/g, '');

const viewports = {
  desktop: { viewport: { width: 1024, height: 800 } },
  phone: { viewport: { width: 390, height: 844 }, isMobile: true, hasTouch: true, deviceScaleFactor: 3 },
};

const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'rotavex-book-'));
let screens = [];
try {
  for (const [name, options] of Object.entries(viewports)) {
    const context = await chromium.launchPersistentContext(fs.mkdtempSync(path.join(profile, name)), {
      executablePath: chromiumPath, headless: true, chromiumSandbox: !isRoot, args: chromiumFlags, ...options });
    const page = await context.newPage();
    await page.goto(address);
    await page.waitForFunction(() => Array.from(document.images).every((i) => i.complete && i.naturalWidth > 0));
    await page.evaluate(axeSource);
    const found = await page.evaluate(() => window.axe.run(document, { resultTypes: ['violations'] })
      .then((r) => ({ rules: r.passes.length + r.incomplete.length + r.inapplicable.length + r.violations.length,
                      violations: r.violations.map((v) => ({ id: v.id, help: v.help,
                                                             nodes: v.nodes.slice(0, 5).map((n) => n.target.join(' ')) })) })));
    check(found.violations.length === 0, `axe-core: the edition on a ${name}: no violation of its ${found.rules} rules` +
          found.violations.map((v) => `\n    ${v.id}: ${v.help}: ${v.nodes.join(', ')}`).join(''));
    await page.screenshot({ path: path.join(outDir, `${name}-top.png`) });
    await page.locator('section.screen').nth(3).screenshot({ path: path.join(outDir, `${name}-screen-4.png`) });
    if (name === 'desktop') {
      screens = await page.evaluate(() => Array.from(document.querySelectorAll('section.screen')).map((s) => ({
        heading: s.querySelector('h3').textContent,
        words: Array.from(s.querySelectorAll('figcaption p, figcaption pre')).map((e) => e.textContent).join(' '),
      })));
      // An animated screen shows its animation on the screen and its picture in print.
      const shown = () => page.evaluate(() => Array.from(document.querySelectorAll('figure.animates img'))
        .filter((i) => getComputedStyle(i).display !== 'none').map((i) => i.className).join(' '));
      const onScreen = await shown();
      await page.emulateMedia({ media: 'print' });
      const inPrint = await shown();
      await page.emulateMedia({ reducedMotion: 'reduce', media: 'screen' });
      const reduced = await shown();
      await page.emulateMedia({ reducedMotion: 'no-preference', media: null });
      const count = onScreen.split(' ').length;
      check(onScreen !== '' && onScreen === Array(count).fill('moving').join(' ') &&
            inPrint === Array(count).fill('still').join(' ') && reduced === inPrint,
            `the ${count} animated screens show their animation on a screen, their picture in print and ` +
            `to a reader who asks for less motion`);
      await page.pdf({ path: path.join(outDir, 'book.pdf'), preferCSSPageSize: true, printBackground: true });
    }
    await context.close();
  }
} finally {
  fs.rmSync(profile, { recursive: true, force: true });
}

// One page per screen, each with its screen's heading and words.
const pdf = path.join(outDir, 'book.pdf');
const pages = Number(/Pages:\s+(\d+)/.exec(execFileSync('pdfinfo', [pdf], { encoding: 'utf8' }))[1]);
check(screens.length > 0 && pages === screens.length, `the print gives ${pages} pages for ${screens.length} screens`);
const text = execFileSync('pdftotext', ['-layout', pdf, '-'], { encoding: 'utf8' }).split('\f');
const missing = [];
screens.forEach((s, i) => {
  const page = squeezed(text[i] || '');
  if (!page.includes(squeezed(s.heading)) || !page.includes(squeezed(s.words))) missing.push(`${s.heading} (page ${i + 1})`);
});
check(missing.length === 0, `every page's text holds its screen's heading and words` +
      (missing.length ? `; not: ${missing.slice(0, 8).join(', ')}` : ''));
console.log(`${pages} pages, ${fs.statSync(pdf).size} bytes: ${pdf}`);
process.exit(failed ? 1 : 0);
