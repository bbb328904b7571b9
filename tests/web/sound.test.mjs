// The music loops as the browser decodes them (Web Audio's decodeAudioData, which the page plays
// every sound through): each decodes to exactly its loop length, so a looping source has no
// gap, and the seam of the loop played twice has no silence and no jump.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { launchBrowser } from './support.mjs';

const ASSETS = resolve(process.env.GD_ASSET_DIR || 'build/assets');
const LOOPS = { 'main screen.mp3': 16, 'level screen.mp3': 16 };  // seconds, as the manifest gives them
let browser;

before(async () => { browser = await launchBrowser(); });
after(async () => { await browser?.close(); });

for (const [name, seconds] of Object.entries(LOOPS)) {
  test(`${name} loops without a gap or a jump in the browser's decoder`, async () => {
    const page = await browser.newPage();
    const bytes = readFileSync(join(ASSETS, name)).toString('base64');
    const r = await page.evaluate(async (b64) => {
      const s = atob(b64);
      const u = new Uint8Array(s.length);
      for (let i = 0; i < s.length; i++) u[i] = s.charCodeAt(i);
      const ctx = new OfflineAudioContext(1, 44100, 44100);
      const a = await ctx.decodeAudioData(u.buffer);
      const x = a.getChannelData(0);
      let inside = 0;
      for (let i = 1; i < x.length; i++) inside = Math.max(inside, Math.abs(x[i] - x[i - 1]));
      // The loop twice end to end: the longest quiet run within 50 ms of the seam.
      const span = 2205;
      let run = 0, longest = 0;
      for (let i = -span; i < span; i++) {
        const v = i < 0 ? x[x.length + i] : x[i];
        run = Math.abs(v) < 1e-3 ? run + 1 : 0;
        longest = Math.max(longest, run);
      }
      return { length: a.length, rate: a.sampleRate, inside, seam: Math.abs(x[0] - x[x.length - 1]), longest };
    }, bytes);
    await page.close();
    assert.equal(r.rate, 44100);
    assert.equal(r.length, seconds * 44100, 'decoded length differs from the loop: padding plays as a gap');
    assert.ok(r.longest <= 88, `${r.longest} quiet samples at the seam`);
    assert.ok(r.seam <= r.inside, `the seam jumps by ${r.seam}, more than any step inside (${r.inside})`);
  });
}
