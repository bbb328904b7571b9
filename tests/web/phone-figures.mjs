// Measures the web edition on a phone's connection (not part of the suite): Chromium's
// network throttled to 9 Mbit/s down, 150 ms latency, the site served by host/web/serve.py
// (precompressed files, real headers). For each language asked for (default en, hi): the
// first frame after navigation starts and the bytes carried before it; then a child who goes
// straight through (play on the splash, play on the title, the face sign on the map, next on
// the story card) and the time from that last tap until the face treatment is running, beside
// the 2.5 s the game itself takes there (1.0 s wait, 1.5 s fade).
// Usage: node tests/web/phone-figures.mjs [en hi ...]
import { spawn } from 'node:child_process';
import { resolve } from 'node:path';
import { launchBrowser, WEB_DIR, tapDesign, waitFor } from './support.mjs';

const PORT = 8400 + Math.floor(Math.random() * 500);
const server = spawn('python3', [resolve('host/web/serve.py'), '--directory', WEB_DIR, '--port', String(PORT)],
                     { stdio: 'ignore' });
await new Promise((ok) => setTimeout(ok, 800));
const url = `http://127.0.0.1:${PORT}/`;
const browser = await launchBrowser();

try {
  for (const lang of process.argv.slice(2).length ? process.argv.slice(2) : ['en', 'hi']) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 2 });
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: 150, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8,
    });
    const scenes = new Map();
    page.on('console', (m) => {
      const text = m.text();
      const found = /"ev":"scene","name":"([^"]+)"/.exec(text);
      if (found && !scenes.has(found[1])) scenes.set(found[1], Date.now());
    });
    await page.goto(url + `?lang=${lang}&trace=console${process.env.OFFLINE_COPY ? "" : "&offline=off"}`, { waitUntil: 'load' });
    const first = await waitFor(() => page.evaluate(() => window.glimmerdale.firstFrameMs && {
      ms: window.glimmerdale.firstFrameMs, bytes: window.glimmerdale.bytesBeforeFirstFrame,
      files: performance.getEntriesByType('resource').map((e) => [e.name.split('/').pop(), e.transferSize]),
    }), 60000, 'the first frame');
    console.log(`${lang}: first frame after ${first.ms.toFixed(0)} ms, ${(first.bytes / 1048576).toFixed(2)} MB ` +
                `carried before it (${first.files.map(([n, b]) => `${n} ${(b / 1024).toFixed(0)} KB`).join(', ')})`);
    await new Promise((ok) => setTimeout(ok, 1000));
    await tapDesign(page, 398, 236);
    await waitFor(() => scenes.has('Main_Screen'), 60000, 'the title screen');
    await new Promise((ok) => setTimeout(ok, 4500));  // the buttons slide in and wake
    await tapDesign(page, 153, 429);
    await waitFor(() => scenes.has('Level_Screen'), 60000, 'the map');
    await new Promise((ok) => setTimeout(ok, 600));
    await tapDesign(page, 175, 415);  // the face sign
    const signTapped = Date.now();
    await waitFor(() => scenes.has('Story_view'), 60000, 'the story card');
    await new Promise((ok) => setTimeout(ok, 400));
    await tapDesign(page, 710, 965);  // next
    const tapped = Date.now();
    await waitFor(() => scenes.has('Face_Spa'), 60000, 'the face treatment');
    const took = (scenes.get('Face_Spa') - tapped) / 1000;
    const waited = await page.evaluate(() => window.glimmerdale.packsIn);
    console.log(`${lang}: the face treatment running ${took.toFixed(2)} s after next was tapped ` +
                `(the game's own 2.5 s, ${Math.max(0, took - 2.5).toFixed(2)} s more), ` +
                `${((scenes.get('Face_Spa') - signTapped) / 1000).toFixed(2)} s after the sign; packs in: ${waited.join(' ')}`);
    await context.close();
  }
} finally {
  await browser.close();
  server.kill();
}
