// Measures the web edition (not part of the suite): download size, time to the first drawn
// frame on loopback, and the face treatment at two canvas sizes in headless Chromium pinned to
// one core: frames per second and the median time of a drawn frame inside the game (its step,
// drawing and the copy to the canvas), beside the native median drawing time of the face
// (bench/play_bench, one thread, on the same core) in the same run; then the threaded engine
// (the page cross-origin isolated) on four cores beside the native four threads.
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

// Chromium on the given cores ("0", "0-3"): started through a wrapper that runs it under taskset.
const realChromium = chromiumPath();
function chromiumOn(cores) {
  const wrapper = join(mkdtempSync(join(tmpdir(), 'gd-pinned-')), 'chromium');
  writeFileSync(wrapper, `#!/bin/sh\nexec taskset -c ${cores} ${realChromium} "$@"\n`);
  chmodSync(wrapper, 0o755);
  process.env.GD_CHROMIUM = wrapper;
  return launchBrowser();
}

const quantile = (xs, q) => {
  const sorted = [...xs].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] : NaN;
};

// The native drawing of the face at w x h: play_bench's median for the face scene, on the
// same cores as the browser.
const PLAY_BENCH = resolve(process.env.GD_PLAY_BENCH || 'build/bench/play_bench');
function nativeFaceMs(w, h, cores, threads) {
  if (!existsSync(PLAY_BENCH)) return null;
  const out = execFileSync('taskset', ['-c', cores, PLAY_BENCH, 'face', `${w}x${h}`, '--threads', String(threads)],
                           { encoding: 'utf8', maxBuffer: 1 << 24 });
  const face = JSON.parse(out).scenes.face;
  return { medianMs: face.p50_ms, p95Ms: face.p95_ms };
}

// The face treatment in real time at w x h: five seconds of it, every drawn frame timed.
async function browserFace(browser, url, w, h) {
  const context = await browser.createBrowserContext();
  try {
    const { page, lines } = await openPage(context, url + `?autoplay=face&frame=${w}x${h}&trace=console`,
                                           { width: 768, height: 1024 });
    await waitFor(() => lines.some((l) => l.includes('"ev":"scene","name":"Face_Spa"')), 60000, 'the face treatment');
    await new Promise((ok) => setTimeout(ok, 1000));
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
    const now = () => page.evaluate(() => ({ frames: window.glimmerdale.frames, ms: window.glimmerdale.frameMsTotal,
                                             at: performance.now(), threads: window.glimmerdale.threads }));
    const start = await now();
    await new Promise((ok) => setTimeout(ok, 5000));
    const end = await now();
    const drawn = await page.evaluate(() => window.gdDrawnMs);
    const frames = end.frames - start.frames;
    return { fps: 1000 * frames / (end.at - start.at), meanMs: (end.ms - start.ms) / frames,
             medianMs: quantile(drawn, 0.5), p95Ms: quantile(drawn, 0.95), drawn: drawn.length, threads: end.threads };
  } finally {
    await context.close();
  }
}

const server = await serve();
const isolatedServer = await serve(WEB_DIR, { isolated: true });
try {
  // One core, the page not isolated: the one-thread engine. Then four cores, not isolated and
  // isolated: the one-thread engine and the threaded one, against the native four threads.
  for (const [cores, threads, from] of [['0', 1, server], ['0-3', 4, server], ['0-3', 4, isolatedServer]]) {
    const browser = await chromiumOn(cores);
    try {
      if (threads === 1) {
        const firsts = [];
        for (let i = 0; i < 3; ++i) {
          const context = await browser.createBrowserContext();
          const { page } = await openPage(context, from.url);
          firsts.push(await waitFor(() => page.evaluate(() => window.glimmerdale.firstFrameMs), 20000, 'a frame'));
          await context.close();
        }
        console.log(`first frame after ${firsts.map((ms) => ms.toFixed(0)).join(', ')} ms (three loads, fresh profiles)`);
      }
      for (const [w, h] of threads === 1 ? [[768, 1024], [1536, 2048]] : [[1536, 2048]]) {
        const b = await browserFace(browser, from.url, w, h);
        const native = nativeFaceMs(w, h, cores, threads);
        console.log(`face treatment at ${w}x${h}, cores ${cores}, ${b.threads} drawing thread(s): ` +
                    `${b.fps.toFixed(1)} frames per second, ${b.meanMs.toFixed(2)} ms of game per frame; drawn ` +
                    `frame median ${b.medianMs.toFixed(2)} ms, p95 ${b.p95Ms.toFixed(2)} ms (${b.drawn} frames)` +
                    (native === null ? '' : `; native drawing (${threads} thread(s)) median ${native.medianMs.toFixed(2)} ` +
                                            `ms, p95 ${native.p95Ms.toFixed(2)} ms: browser ` +
                                            `${(b.medianMs / native.medianMs).toFixed(2)} times native`));
      }
    } finally {
      await browser.close();
    }
  }
} finally {
  await server.close();
  await isolatedServer.close();
}
