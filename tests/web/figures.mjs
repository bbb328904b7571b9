// Measures the web edition (not part of the suite): download size, time to the first drawn
// frame on loopback, and frames per second of the face treatment at two canvas sizes, in
// headless Chromium pinned to one core. Usage: node tests/web/figures.mjs
import { chmodSync, mkdtempSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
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
const wasm = readFileSync(join(WEB_DIR, 'glimmerdale.wasm'));
const js = readFileSync(join(WEB_DIR, 'glimmerdale.js'));
const assets = folderBytes(join(WEB_DIR, 'assets'));
console.log(`wasm ${mb(wasm.length)}, gzipped ${mb(gzipSync(wasm, { level: 9 }).length)}; ` +
            `glimmerdale.js gzipped ${(gzipSync(js, { level: 9 }).length / 1024).toFixed(0)} KB; ` +
            `assets ${mb(assets.total)} in ${assets.files} files`);

// Chromium on one core: a wrapper that starts it under taskset.
const wrapper = join(mkdtempSync(join(tmpdir(), 'gd-onecore-')), 'chromium');
writeFileSync(wrapper, `#!/bin/sh\nexec taskset -c 0 ${chromiumPath()} "$@"\n`);
chmodSync(wrapper, 0o755);
process.env.GD_CHROMIUM = wrapper;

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
    const start = await page.evaluate(() => ({ frames: window.glimmerdale.frames, ms: window.glimmerdale.frameMsTotal,
                                                at: performance.now() }));
    await new Promise((ok) => setTimeout(ok, 5000));
    const end = await page.evaluate(() => ({ frames: window.glimmerdale.frames, ms: window.glimmerdale.frameMsTotal,
                                              at: performance.now() }));
    const frames = end.frames - start.frames;
    console.log(`face treatment at ${w}x${h}: ${(1000 * frames / (end.at - start.at)).toFixed(1)} frames per second, ` +
                `${((end.ms - start.ms) / frames).toFixed(2)} ms of game per frame`);
    await context.close();
  }
} finally {
  await browser.close();
  await server.close();
}
