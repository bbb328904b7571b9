// The web edition in a real headless Chromium: the title screen drawn and playable, the share
// button's download, the autoplay on the virtual clock with the desktop's very trace, and the
// photo and settings kept across a reload.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { DESKTOP, WEB_DIR, desktopTrace, openPage, pageTrace, serve, serveAndBrowse, tapDesign, waitFor } from './support.mjs';

let server, browser;

serveAndBrowse((s, b) => {
  server = s;
  browser = b;
});

// Events of one kind from trace lines.
function events(lines, kind) {
  return lines.filter((l) => l.startsWith('{"t":')).map((l) => JSON.parse(l)).filter((e) => e.ev === kind);
}

// The canvas (or a PNG) boiled down to 24 x 32 mean colours, in the page.
function thumbnailOf(page, pngBase64) {
  return page.evaluate(async (png) => {
    const small = new OffscreenCanvas(24, 32);
    const ctx = small.getContext('2d');
    const source = png ? await createImageBitmap(await (await fetch('data:image/png;base64,' + png)).blob())
                       : document.querySelector('canvas');
    ctx.drawImage(source, 0, 0, 24, 32);
    return Array.from(ctx.getImageData(0, 0, 24, 32).data);
  }, pngBase64 || null);
}

function meanDifference(a, b) {
  let sum = 0, n = 0;
  for (let i = 0; i < a.length; i += 4) {
    for (let c = 0; c < 3; ++c) sum += Math.abs(a[i + c] - b[i + c]);
    n += 3;
  }
  return sum / n;
}

function distinctColours(thumb) {
  const set = new Set();
  for (let i = 0; i < thumb.length; i += 4) set.add((thumb[i] >> 4) << 8 | (thumb[i + 1] >> 4) << 4 | thumb[i + 2] >> 4);
  return set.size;
}

// The desktop's picture of the title screen: play tapped on the splash at 0.5 s, the frame
// four seconds after the title screen's scene event (its fade in and buttons' slide done).
function desktopTitlePicture() {
  const dir = mkdtempSync(join(tmpdir(), 'gd-title-'));
  try {
    const replay = join(dir, 'title.replay');
    const trace = join(dir, 'trace.jsonl');
    execFileSync('sh', ['-c', `printf '0.5 down 398 236\\n0.55 up 398 236\\n8 end\\n' > '${replay}'`]);
    execFileSync(DESKTOP, ['--headless', '--replay', replay, '--trace', trace, '--writable', join(dir, 'w'),
      '--screenshot', `4.55:${join(dir, 'title.png')}`], { stdio: 'ignore' });
    const scenes = events(readFileSync(trace, 'utf8').split('\n'), 'scene');
    const title = scenes.find((e) => e.name === 'Main_Screen');
    assert.ok(title, 'the desktop reached the title screen');
    assert.ok(Math.abs(title.t + 4 - 4.55) < 0.001, `the desktop's title screen began at ${title.t} s`);
    return readFileSync(join(dir, 'title.png')).toString('base64');
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

describe('the page', () => {
  test('draws the title screen, offers the share picture as a download and plays on to the level screen',
    async () => {
      const { page, lines } = await openPage(browser, server.url + '?clock=virtual&trace=console&seed=0');
      try {
        const splash = await waitFor(() => events(lines, 'scene')[0], 20000, 'the splash screen');
        assert.equal(splash.name, 'SplashActivity');
        const firstFrame = await page.evaluate(() => window.glimmerdale.firstFrameMs);
        assert.ok(firstFrame > 0, 'a frame was drawn');

        await tapDesign(page, 398, 236);
        const title = await waitFor(() => events(lines, 'scene').find((e) => e.name === 'Main_Screen'), 20000,
          'the title screen');
        // Hold the virtual clock four seconds after the title screen's event and compare its
        // picture with the desktop's at the same moment.
        const titleFrame = Math.round(title.t * 60);
        await page.evaluate((f) => window.glimmerdale.holdAt(f), titleFrame + 240);
        const shown = await thumbnailOf(page);
        const desktop = await thumbnailOf(page, desktopTitlePicture());
        assert.ok(distinctColours(shown) > 40, 'the title screen is a picture, not a blank canvas');
        const difference = meanDifference(shown, desktop);
        assert.ok(difference < 6, `the title screen looks as on the desktop (mean difference ${difference})`);
        await page.evaluate(() => window.glimmerdale.resume());

        await tapDesign(page, 707, 852);  // share: the grown-ups' gate asks its sum first
        const asked = await waitFor(() => lines.find((l) => l.includes('Parent gate: asked before share')), 10000,
          'the grown-ups\' gate');
        const [, a, b] = asked.match(/\((\d+) \+ (\d+)\)/);
        assert.ok(!events(lines, 'host').some((e) => e.call === 'SaveImageAndroidJNI'), 'no share before the gate');
        for (const digit of String(Number(a) + Number(b))) {
          const i = digit === '0' ? 9 : Number(digit) - 1;  // keys 1-5 above, 6-9 and 0 below
          await tapDesign(page, [164, 274, 384, 494, 604][i % 5], i < 5 ? 470 : 360);
        }
        const offered = await waitFor(() => page.evaluate(() => window.glimmerdale.downloads[0]), 10000, 'the download');
        assert.equal(offered.name, 'Image_Save.png');
        assert.ok(offered.bytes > 1000);
        assert.ok(events(lines, 'host').some((e) => e.call === 'SaveImageAndroidJNI'));

        await tapDesign(page, 153, 429);  // play
        await waitFor(() => events(lines, 'scene').some((e) => e.name === 'Level_Screen'), 20000, 'the level screen');
        assert.deepEqual(lines.filter((l) => l.startsWith('pageerror')), []);
      } finally {
        await page.close();
      }
    });

  test('plays the face autoplay on the virtual clock with the desktop\'s trace, and keeps the photo across a reload',
    async () => {
      const context = await browser.createBrowserContext();
      const { page, lines } = await openPage(context, server.url + '?autoplay=face&seed=0&clock=virtual&trace=console');
      try {
        await waitFor(() => lines.find((l) => l.startsWith('glimmerdale: autoplay ')), 240000, 'the autoplay');
        assert.ok(lines.includes('glimmerdale: autoplay done'), 'the autoplay finished');
        const web = pageTrace(lines);
        assert.deepEqual(web, desktopTrace('face', 0));
        const shown = events(web, 'milestone').filter((e) => e.what === 'photo_shown');
        assert.deepEqual(shown.map((e) => [e.scene, e.file]), [['Face_Spa', 'paint_Save.png']]);

        await page.evaluate(() => window.glimmerdale.storageIdle());
        const before = await page.evaluate(() => Array.from(window.glimmerdale.readWritable('paint_Save.png')));
        lines.length = 0;
        await page.goto(server.url, { waitUntil: 'load' });
        await waitFor(() => page.evaluate(() => window.glimmerdale.firstFrameMs), 20000, 'the reloaded page');
        const after = await page.evaluate(() => Array.from(window.glimmerdale.readWritable('paint_Save.png')));
        assert.equal(after.length, before.length);
        assert.ok(after.every((b, i) => b === before[i]), 'the photo is the one saved before the reload');
        // And it is a picture the browser shows.
        const picture = await page.evaluate(async (bytes) => {
          const bitmap = await createImageBitmap(new Blob([new Uint8Array(bytes)]));
          const c = new OffscreenCanvas(24, 32);
          c.getContext('2d').drawImage(bitmap, 0, 0, 24, 32);
          return { width: bitmap.width, pixels: Array.from(c.getContext('2d').getImageData(0, 0, 24, 32).data) };
        }, after);
        assert.ok(picture.width > 100);
        assert.ok(distinctColours(picture.pixels) > 20, 'the photo shows the treated princess');
      } finally {
        await context.close();
      }
    });
});

describe('the same game on the same clock', () => {
  for (const level of ['legs', 'back', 'feet', 'hands', 'underarms']) {
    test(`the ${level} autoplay writes the desktop's trace`, async () => {
      const context = await browser.createBrowserContext();
      const { lines } = await openPage(context, server.url + `?autoplay=${level}&seed=3&clock=virtual&trace=console`);
      try {
        await waitFor(() => lines.find((l) => l.startsWith('glimmerdale: autoplay ')), 240000, 'the autoplay');
        assert.ok(lines.includes('glimmerdale: autoplay done'), 'the autoplay finished');
        assert.deepEqual(pageTrace(lines), desktopTrace(level, 3));
      } finally {
        await context.close();
      }
    });
  }
});

// The desktop's headless picture of the face autoplay (seed 0) at `frame` (1/60 s frames), at
// w x h pixels, as PNG bytes in base64.
function desktopFacePicture(w, h, frame) {
  const dir = mkdtempSync(join(tmpdir(), 'gd-face-'));
  try {
    execFileSync(DESKTOP, ['--headless', '--autoplay', 'face', '--seed', '0', '--frame', `${w}x${h}`,
      '--writable', join(dir, 'w'), '--screenshot', `${frame / 60}:${join(dir, 'face.png')}`], { stdio: 'ignore' });
    return readFileSync(join(dir, 'face.png')).toString('base64');
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The page's face autoplay held at `frame`, against the desktop's picture of that moment: the
// number of pixels whose colour differs, and the largest difference of a channel.
async function faceAgainstDesktop(browser, url, w, h, frame) {
  const { page } = await openPage(browser, url + `?autoplay=face&seed=0&clock=virtual&frame=${w}x${h}`);
  try {
    await waitFor(() => page.evaluate(() => window.glimmerdale && window.glimmerdale.frames > 0), 30000, 'a frame');
    await page.evaluate((f) => window.glimmerdale.holdAt(f), frame);
    return await page.evaluate(async (png) => {
      const canvas = document.querySelector('canvas');
      const shown = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
      const bitmap = await createImageBitmap(await (await fetch('data:image/png;base64,' + png)).blob(),
                                             { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
      const copy = new OffscreenCanvas(bitmap.width, bitmap.height).getContext('2d');
      copy.drawImage(bitmap, 0, 0);
      const wanted = copy.getImageData(0, 0, bitmap.width, bitmap.height).data;
      let differing = 0, largest = 0;
      for (let i = 0; i < wanted.length; i += 4) {
        let d = 0;
        for (let c = 0; c < 3; ++c) d = Math.max(d, Math.abs(wanted[i + c] - shown[i + c]));
        if (d) ++differing;
        largest = Math.max(largest, d);
      }
      return { size: [canvas.width, canvas.height], wanted: [bitmap.width, bitmap.height], differing, largest,
               threads: window.glimmerdale.threads, isolated: self.crossOriginIsolated,
               cores: navigator.hardwareConcurrency };
    }, desktopFacePicture(w, h, frame));
  } finally {
    await page.close();
  }
}

// The moments: the princess mid-treatment, tools and particles on screen, at the design size
// and at twice it (every picture scaled).
const FACE_MOMENTS = [[768, 1024, 2400], [1536, 2048, 3000]];

// The page on one thread (no cross-origin isolation), and the threaded engine where the page
// is isolated (served as host/web/serve.py serves it): its bands drawn on up to four threads.
describe('the pixels', () => {
  let isolatedServer;
  before(async () => { isolatedServer = await serve(WEB_DIR, { isolated: true }); });
  after(async () => { await isolatedServer?.close(); });
  for (const isolated of [false, true]) {
    for (const [w, h, frame] of FACE_MOMENTS) {
      const engine = isolated ? 'the threaded engine' : 'one thread';
      test(`the face at ${w}x${h}, frame ${frame}, on ${engine}, is the desktop's picture pixel for pixel`, async () => {
        const seen = await faceAgainstDesktop(browser, (isolated ? isolatedServer : server).url, w, h, frame);
        assert.equal(seen.isolated, isolated);
        assert.equal(seen.threads, isolated ? Math.min(4, seen.cores) : 1, 'drawing threads');
        assert.deepEqual(seen.size, [w, h]);
        assert.deepEqual(seen.wanted, [w, h]);
        assert.equal(seen.differing, 0, `${seen.differing} pixels differ, by up to ${seen.largest}`);
      });
    }
  }
});

describe('the browser\'s language', () => {
  test('a browser that speaks Hindi hears the Hindi voice lines, downloaded with no other language', async () => {
    const context = await browser.createBrowserContext();
    const fetched = new Set();
    const { lines } = await openPage(context, server.url + '?autoplay=legs&seed=3&clock=virtual&trace=console', {
      prepare: async (page) => {
        await page.evaluateOnNewDocument(() => Object.defineProperty(navigator, 'language', { get: () => 'hi-IN' }));
        page.on('request', (r) => fetched.add(decodeURIComponent(new URL(r.url()).pathname)));
      },
    });
    try {
      await waitFor(() => lines.find((l) => l.startsWith('glimmerdale: autoplay ')), 240000, 'the autoplay');
      assert.ok(lines.includes('glimmerdale: autoplay done'), 'the autoplay finished');
      const trace = pageTrace(lines);
      assert.deepEqual(events(trace, 'log').filter((e) => e.text.startsWith('Language ')).map((e) => e.text),
        ['Language hi: pictures and voice lines from its own folder first']);
      assert.deepEqual(events(trace, 'missing'), []);
      // Only packs for everyone and Hindi ones were downloaded, no other language's (no
      // English copy of a line either); every sound played that Hindi has came in them.
      const manifest = JSON.parse(readFileSync(join(WEB_DIR, 'assets', 'manifest.json'), 'utf8'));
      const byFile = new Map(manifest.packs.map((p) => ['/' + p.file, p]));
      const packs = [...fetched].filter((p) => p.endsWith('.pack')).map((p) => byFile.get(p));
      assert.ok(packs.every(Boolean), 'every pack fetched is in the manifest');
      assert.deepEqual([...new Set(packs.map((p) => p.language))].sort(), ['hi', null].sort());
      for (const group of ['splash', 'title', 'play', 'legs']) {
        assert.ok(packs.some((p) => p.group === group && p.language === 'hi'), `the Hindi ${group} pack`);
      }
      const hindiPacks = new Set(manifest.packs.filter((p) => p.language === 'hi').map((p) => p.name));
      const hindi = new Set(manifest.files.filter((f) => hindiPacks.has(f.pack)).map((f) => f.name.slice(3)));
      const spoken = [...new Set(events(trace, 'effect').map((e) => e.file))].filter((f) => hindi.has(f));
      assert.ok(spoken.length >= 8, `only ${spoken.length} Hindi voice lines played`);
    } finally {
      await context.close();
    }
  });
});
