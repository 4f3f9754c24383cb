// What the page is checked against, shared by tests/web/run_in_chromium.mjs and
// run_in_engines.mjs: the native program's headless run of a case, with its shots, what it wrote
// and the words of each of its waits.
import fs from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';

// Runs `nativeProgram` headless for case `c` (its options in c.native; c.exit the exit code it
// must end with) into refDir/c.name: the shots 0001.png ..., stdout.txt and transcript.txt.
// Sets c.stdout (what it wrote) and c.blocks (the transcript's blocks: its lines up to an empty
// line, one block per wait).
export function makeReference(nativeProgram, refDir, c) {
  const dir = path.join(refDir, c.name);
  fs.mkdirSync(dir, { recursive: true });
  const transcript = path.join(dir, 'transcript.txt');
  const r = spawnSync(nativeProgram, ['--headless', `--shots=${dir}`, `--transcript=${transcript}`, ...c.native],
                      { encoding: 'utf8' });
  fs.writeFileSync(path.join(dir, 'stdout.txt'), r.stdout);
  if (r.status !== c.exit) throw new Error(`native reference for ${c.name} ended with ${r.status}: ${r.stderr}`);
  c.stdout = r.stdout;
  c.blocks = [];
  let block = [];
  for (const line of fs.readFileSync(transcript, 'utf8').split('\n').slice(0, -1)) {
    if (line === '') {
      c.blocks.push(block);
      block = [];
    } else {
      block.push(line);
    }
  }
}

// The words the page must show at the wait of shot `n`: the latest block with texts.
export function wordsAt(c, n) {
  for (let i = n - 1; i >= 0; --i) if (c.blocks[i] && c.blocks[i].length) return c.blocks[i];
  return [];
}
