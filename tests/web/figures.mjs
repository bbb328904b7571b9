// Measures the web edition (not part of the suite): download size, time to the first drawn
// frame on loopback, and the face treatment at two canvas sizes in headless Chromium pinned to
// one core: frames per second and the median time of a drawn frame inside the game (its step,
// drawing and the copy to the canvas), beside the native median drawing time of the face
// (bench/play_bench, one thread, on the same core) in the same run.
// Usage: node tests/web/figures.mjs   (GD_PLAY_BENCH names the native bench, default
// build/bench/play_bench; without it only the browser's figures are given)
import { execFileSync } from 'node:child_process';
import { chmodSync, existsSync, mkdtempSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { gzipSync } from 'node:zlib';
import { chromiumPath, launchBrowser, openPage, serve, waitFor, WEB_DIR } from './support.mjs';

function folderBytes(dir) {
  let total = 0, files = 0;
  for (const name of readdirSync(dir)) {
    const path = join(dir, name);
    const st = statSync(path);
    if (st.isDirectory()) {
      const inner = folderBytes(path);
      total += inner.total;
      files += inner.files;
    } else {
      total += st.size;
      files += 1;
    }
  }
  return { total, files };
}

const mb = (n) => (n / 1048576).toFixed(2) + ' MB';
const { engine } = JSON.parse(readFileSync(join(WEB_DIR, 'assets', 'manifest.json'), 'utf8'));
const wasm = readFileSync(join(WEB_DIR, engine.wasm));
const js = readFileSync(join(WEB_DIR, engine.js));
const assets = folderBytes(join(WEB_DIR, 'assets'));
console.log(`wasm ${mb(wasm.length)}, gzipped ${mb(gzipSync(wasm, { level: 9 }).length)}; ` +
            `glimmerdale.js gzipped ${(gzipSync(js, { level: 9 }).length / 1024).toFixed(0)} KB; ` +
            `assets ${mb(assets.total)} in ${assets.files} files`);

// Chromium on one core: a wrapper that starts it under taskset.
const wrapper = join(mkdtempSync(join(tmpdir(), 'gd-onecore-')), 'chromium');
writeFileSync(wrapper, `#!/bin/sh\nexec taskset -c 0 ${chromiumPath()} "$@"\n`);
chmodSync(wrapper, 0o755);
process.env.GD_CHROMIUM = wrapper;

const median = (xs) => {
  const sorted = [...xs].sort((a, b) => a - b);
  return sorted.length ? sorted[sorted.length >> 1] : NaN;
};

// The native drawing of the face at w x h: play_bench's median for the face scene, on core 0.
const PLAY_BENCH = resolve(process.env.GD_PLAY_BENCH || 'build/bench/play_bench');
function nativeFaceMs(w, h) {
  if (!existsSync(PLAY_BENCH)) return null;
  const out = execFileSync('taskset', ['-c', '0', PLAY_BENCH, 'face', `${w}x${h}`, '--threads', '1'],
                           { encoding: 'utf8', maxBuffer: 1 << 24 });
  return JSON.parse(out).scenes.face.p50_ms;
}

const server = await serve();
const browser = await launchBrowser();
try {
  const firsts = [];
  for (let i = 0; i < 3; ++i) {
    const context = await browser.createBrowserContext();
    const { page } = await openPage(context, server.url);
    firsts.push(await waitFor(() => page.evaluate(() => window.glimmerdale.firstFrameMs), 20000, 'a frame'));
    await context.close();
  }
  console.log(`first frame after ${firsts.map((ms) => ms.toFixed(0)).join(', ')} ms (three loads, fresh profiles)`);

  for (const [w, h] of [[768, 1024], [1536, 2048]]) {
    const context = await browser.createBrowserContext();
    const { page, lines } = await openPage(context, server.url + `?autoplay=face&frame=${w}x${h}&trace=console`,
                                           { width: 768, height: 1024 });
    await waitFor(() => lines.some((l) => l.includes('"ev":"scene","name":"Face_Spa"')), 60000, 'the face treatment');
    await new Promise((ok) => setTimeout(ok, 1000));
    // Every drawn frame's time inside the game, from here on.
    await page.evaluate(() => {
      const frame = Module._gd_frame;
      window.gdDrawnMs = [];
      Module._gd_frame = (dt, draw) => {
        const t0 = performance.now();
        const result = frame(dt, draw);
        if (draw) window.gdDrawnMs.push(performance.now() - t0);
        return result;
      };
    });
    const start = await page.evaluate(() => ({ frames: window.glimmerdale.frames, ms: window.glimmerdale.frameMsTotal,
                                                at: performance.now() }));
    await new Promise((ok) => setTimeout(ok, 5000));
    const end = await page.evaluate(() => ({ frames: window.glimmerdale.frames, ms: window.glimmerdale.frameMsTotal,
                                              at: performance.now() }));
    const drawn = await page.evaluate(() => window.gdDrawnMs);
    const frames = end.frames - start.frames;
    const browserMs = median(drawn);
    await context.close();
    const nativeMs = nativeFaceMs(w, h);
    console.log(`face treatment at ${w}x${h}: ${(1000 * frames / (end.at - start.at)).toFixed(1)} frames per second, ` +
                `${((end.ms - start.ms) / frames).toFixed(2)} ms of game per frame, median drawn frame ` +
                `${browserMs.toFixed(2)} ms (${drawn.length} frames)` +
                (nativeMs === null ? '' : `; native drawing median ${nativeMs.toFixed(2)} ms, browser ` +
                                          `${(browserMs / nativeMs).toFixed(2)} times native`));
  }
} finally {
  await browser.close();
  await server.close();
}
