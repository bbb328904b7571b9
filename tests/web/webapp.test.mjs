// The web edition as a web app, in a real headless Chromium: every load step that fails ends
// in the friendly screen with a retry that plays; packs are checked; a broken IndexedDB, a
// full one, a missing or throwing AudioContext and a bad address setting leave a child
// playing (or a clear message); a hidden page pauses its sound where it is; a reload with no
// network plays, on one thread and, where the page is cross-origin isolated, on the threaded
// engine. The load limits are shortened (window.gdTestTimings) so each acts quickly.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { createServer, get } from 'node:http';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { WEB_DIR, openPage, serve, serveAndBrowse, tapDesign, waitFor } from './support.mjs';

const TIMINGS = { stallMs: 1500, storageMs: 1500, backoffMs: 100 };
const manifest = JSON.parse(readFileSync(join(WEB_DIR, 'assets', 'manifest.json'), 'utf8'));
const pack = (name) => manifest.packs.find((p) => p.name === name).file;
const literal = (path) => new RegExp('^/' + path.replace(/[.*+?^${}()|[\]\\]/g, '\\$&') + '$');

const threaded = manifest.engineThreads;
let server, isolatedServer, browser;
serveAndBrowse((s, b) => {
  server = s;
  browser = b;
});
// The same page served with the cross-origin isolation headers: the threaded engine.
before(async () => { isolatedServer = await serve(WEB_DIR, { isolated: true }); });
after(async () => { await isolatedServer?.close(); });

// A fresh profile (no service worker, no storage) with the short limits; `prepare(page)` runs
// before the page loads. `from` is the server (the isolated one: the threaded engine).
async function open(query = '', prepare = null, from = server) {
  const context = await browser.createBrowserContext();
  const opened = await openPage(context, from.url + query, {
    prepare: async (page) => {
      await page.evaluateOnNewDocument((t) => { window.gdTestTimings = t; }, TIMINGS);
      if (prepare) await prepare(page);
    },
  });
  return { ...opened, context };
}

// What the page shows; {} while it is between documents (a retry reloads it).
const state = (page) => page.evaluate(() => {
  const g = window.glimmerdale || {};
  const oops = document.getElementById('oops');
  return { firstFrame: g.firstFrameMs, error: g.error || null, oops: !oops.hidden,
           text: document.getElementById('oops-text').textContent, notices: g.notices || [],
           storage: g.storage, frames: g.frames || 0, settingsError: g.settingsError || null, threads: g.threads,
           loading: document.getElementById('loading-text').textContent };
}).catch(() => ({}));

const sceneSeen = (lines, name) => lines.some((l) => l.includes(`"ev":"scene","name":"${name}"`));

describe('a load step that fails', () => {
  const cases = [
    ['a corrupted wasm', manifest.engine.wasm, 'corrupt', /SHA-256 differs/],
    ['a truncated wasm', manifest.engine.wasm, 'truncate', /bytes arrived, the manifest gives/],
    ['a missing wasm', manifest.engine.wasm, 'missing', /answered 404/],
    ['a stalled wasm', manifest.engine.wasm, 'stall', /nothing arrived/],
    ['a missing engine script', manifest.engine.js, 'missing', /answered 404/],
    ['a missing page script', manifest.page, 'missing', /page\u2019s script could not be loaded/],
    ['a missing manifest', 'assets/manifest.json', 'missing', /answered 404/],
    ['a manifest that never finishes', 'assets/manifest.json', 'stall', /nothing arrived/],
    ['a corrupted splash pack', pack('splash'), 'corrupt', /SHA-256 differs/],
    ['a splash pack cut in half', pack('splash-en'), 'truncate', /bytes arrived, the manifest gives/],
    ['a corrupted threaded wasm', threaded.wasm, 'corrupt', /SHA-256 differs/, true],
    ['a missing workers\' script', threaded.worker, 'missing', /answered 404/, true],
  ];
  for (const [what, path, kind, reason, isolated] of cases) {
    test(`${what} ends in the friendly screen, and its retry plays`, async () => {
      const from = isolated ? isolatedServer : server;
      from.faults = [[literal(path), kind]];
      const { page, lines, context } = await open('', null, from);
      try {
        const shown = await waitFor(async () => { const s = await state(page); return s.oops && s; }, 20000,
          'the friendly screen');
        assert.ok(!shown.firstFrame, 'no half-loaded game is drawn');
        assert.equal(shown.text, 'Oh no! The game could not get ready.');
        assert.match(shown.error, reason);
        // (The console's lines arrive on their own: the screen may be read before the last one.)
        await waitFor(() => lines.some((l) => l.startsWith('glimmerdale: ') && reason.test(l)), 5000,
          'the reason in the console');
        const picture = await page.$eval('#oops svg', (svg) => svg.getBoundingClientRect().width);
        assert.ok(picture > 100, 'the screen shows a picture');
        from.faults = [];
        await page.click('#oops-retry');
        await waitFor(async () => (await state(page)).firstFrame, 20000, 'the game after the retry');
        assert.equal((await state(page)).oops, false);
      } finally {
        from.faults = [];
        await context.close();
      }
    });
  }

  test('the friendly screen speaks the child\'s language', async () => {
    server.faults = [[literal(manifest.engine.wasm), 'missing']];
    const { page, context } = await open('?lang=de');
    try {
      const shown = await waitFor(async () => { const s = await state(page); return s.oops && s; }, 20000, 'the screen');
      assert.equal(shown.text, 'Oh nein! Das Spiel konnte nicht starten.');
      assert.equal(await page.$eval('#oops-retry-text', (e) => e.textContent), 'Nochmal versuchen');
    } finally {
      server.faults = [];
      await context.close();
    }
  });

  test('a level pack that cannot come stops on the friendly screen over the game, and the retry brings it', async () => {
    const { page, context } = await open();
    try {
      await waitFor(async () => (await state(page)).firstFrame, 20000, 'the first frame');
      server.faults = [[literal(pack('face')), 'missing']];
      const asked = await page.evaluate(() => Module.gdContentReady('face', true));
      assert.equal(asked, false);
      assert.equal(await page.evaluate(() => window.glimmerdale.waitingFor), 'face');
      assert.equal(await page.$eval('#loading', (e) => e.hidden), false, 'the bar shows while the game waits');
      const shown = await waitFor(async () => { const s = await state(page); return s.oops && s; }, 20000, 'the screen');
      assert.match(shown.error, /answered 404/);
      server.faults = [];
      await page.click('#oops-retry');
      await waitFor(() => page.evaluate(() => Module.gdContentReady('face', true)), 20000, 'the face pack');
      const inFiles = await page.evaluate(() => window.glimmerdale.packsIn);
      assert.ok(inFiles.includes('face') && inFiles.includes('play'));
      assert.equal(await page.$eval('#loading', (e) => e.hidden), true);
    } finally {
      server.faults = [];
      await context.close();
    }
  });
});

describe('what plays on', () => {
  test('an IndexedDB that never answers: the game plays, the parent is told once, nothing is overwritten', async () => {
    const { page, lines, context } = await open('?trace=console', async (p) => {
      await p.evaluateOnNewDocument(() => { indexedDB.open = () => ({}); });
    });
    try {
      await waitFor(async () => (await state(page)).firstFrame, 20000, 'the first frame');
      const s = await state(page);
      assert.deepEqual(s.notices, ['storage']);
      assert.equal(s.storage.usable, false);
      assert.match(s.storage.lastError, /did not answer/);
      assert.equal(await page.$eval('#notice', (e) => e.hidden), false);
      await tapDesign(page, 398, 236);  // play on the splash
      await waitFor(() => sceneSeen(lines, 'Main_Screen'), 20000, 'the title screen');
      await page.evaluate(() => window.glimmerdale.storageIdle());
      assert.equal((await state(page)).storage.saves, 0, 'no save was tried on a folder that was never read');
    } finally {
      await context.close();
    }
  });

  test('a full storage: the save fails with its reason, the parent is told once, the game goes on', async () => {
    const { page, context } = await open('', async (p) => {
      const cdp = await p.createCDPSession();
      await cdp.send('Storage.overrideQuotaForOrigin', { origin: server.url.replace(/\/$/, ''), quotaSize: 200000 });
    });
    try {
      await waitFor(async () => (await state(page)).firstFrame, 20000, 'the first frame');
      await page.evaluate(() => window.glimmerdale.storageIdle());
      assert.equal((await state(page)).storage.failures, 0, 'the settings fit');
      for (const name of ['photo1.png', 'photo2.png']) {
        await page.evaluate((n) => {
          const bytes = new Uint8Array(600000);
          for (let i = 0; i < bytes.length; ++i) bytes[i] = (i * 7919) & 255;
          Module.FS.writeFile('/persistent/' + n, bytes);
          Module.gdStorageCommitted();
          return window.glimmerdale.storageIdle();
        }, name);
      }
      const s = await state(page);
      assert.equal(s.storage.failures, 2);
      assert.match(s.storage.lastError, /Quota/);
      assert.deepEqual(s.notices, ['full'], 'told once');
      assert.match(await page.$eval('#notice-text', (e) => e.textContent), /storage is full/);
      const frames = s.frames;
      await new Promise((ok) => setTimeout(ok, 500));
      assert.ok((await state(page)).frames > frames, 'the game goes on');
    } finally {
      await context.close();
    }
  });

  for (const [what, setup] of [
    ['a throwing AudioContext', () => { window.AudioContext = function () { throw new Error('no sound device'); }; }],
    ['no AudioContext', () => { delete window.AudioContext; delete window.webkitAudioContext; }],
  ]) {
    test(`${what}: the game plays silently`, async () => {
      const { page, lines, context } = await open('?trace=console', (p) => p.evaluateOnNewDocument(setup));
      try {
        await waitFor(async () => (await state(page)).firstFrame, 20000, 'the first frame');
        await tapDesign(page, 398, 236);
        await waitFor(() => sceneSeen(lines, 'Main_Screen'), 20000, 'the title screen');
        assert.deepEqual(lines.filter((l) => l.startsWith('pageerror')), []);
        assert.equal((await page.evaluate(() => window.glimmerdale.audioState())).context, 'broken');
        assert.ok(lines.some((l) => l.includes('plays without sound')));
      } finally {
        await context.close();
      }
    });
  }

  test('bad address settings get a clear message, and no content comes nor does the game start', async () => {
    for (const [query, message] of [
      ['?frame=20000x20000', /frame= wants WxH in device pixels, 1 to 4096 a side, got '20000x20000'/],
      ['?frame=wide', /frame= wants WxH/],
      ['?seed=abc', /seed= wants a whole number, got 'abc'/],
      ['?clock=fast', /clock= wants real or virtual, got 'fast'/],
      ['?autoplay=nose', /autoplay= wants a level/],
    ]) {
      const asked = [];
      const { page, context } = await open(query, (p) => p.on('request', (r) => asked.push(r.url())));
      try {
        const s = await waitFor(async () => { const v = await state(page); return v.settingsError && v; }, 5000, query);
        assert.match(s.settingsError, message);
        assert.match(s.loading, message, 'the page shows it');
        // (The engine is preloaded with the page, before its settings are read.)
        assert.ok(!asked.some((r) => r.endsWith('.pack') || r.endsWith('manifest.json')), query);
        assert.equal(await page.evaluate(() => typeof Module), 'undefined', 'the engine never started');
      } finally {
        await context.close();
      }
    }
  });
});

describe('a hidden page', () => {
  test('pauses the music at once and picks it up where it was', async () => {
    const { page, lines, context } = await open('?trace=console');
    try {
      await waitFor(async () => (await state(page)).firstFrame, 20000, 'the first frame');
      await tapDesign(page, 398, 236);  // sound starts with this tap
      await waitFor(() => sceneSeen(lines, 'Main_Screen'), 20000, 'the title screen');
      await waitFor(async () => (await page.evaluate(() => window.glimmerdale.audioState())).music?.playing, 10000,
        'the title music');
      // The music and the effects at the desktop mixer's levels: the music keeps its headroom.
      const mix = await page.evaluate(() => window.glimmerdale.audioState());
      assert.ok(mix.musicLevel > 0 && mix.musicLevel <= 0.4 + 1e-6, `the music's level in the mix: ${mix.musicLevel}`);
      for (const level of mix.effectLevels) assert.ok([0.58, 0.3].some((l) => Math.abs(level - l) < 1e-6), `${level}`);
      await new Promise((ok) => setTimeout(ok, 700));
      const other = await context.newPage();
      await other.bringToFront();
      const hidden = await page.evaluate(() => ({ hidden: document.hidden, audio: window.glimmerdale.audioState() }));
      assert.equal(hidden.hidden, true);
      assert.equal(hidden.audio.context, 'suspended', 'the sound stops as the page hides');
      await new Promise((ok) => setTimeout(ok, 1500));
      const still = await page.evaluate(() => window.glimmerdale.audioState());
      assert.ok(Math.abs(still.music.position - hidden.audio.music.position) < 0.05, 'no music while hidden');
      await page.bringToFront();
      await waitFor(async () => (await page.evaluate(() => window.glimmerdale.audioState())).context === 'running',
        5000, 'the sound again');
      await new Promise((ok) => setTimeout(ok, 300));
      const back = await page.evaluate(() => window.glimmerdale.audioState());
      assert.ok(back.music.playing, 'the music plays again');
      const on = back.music.position - hidden.audio.music.position;
      assert.ok(on > 0.1 && on < 1.0, `the music goes on from where it was (${on.toFixed(2)} s on)`);
    } finally {
      await context.close();
    }
  });
});

describe('offline', () => {
  for (const isolated of [false, true]) {
    test(`installable, and a reload with no network plays (${isolated ? 'threaded engine' : 'one thread'})`, async () => {
      const from = isolated ? isolatedServer : server;
      const { page, lines, context } = await open('?trace=console', null, from);
      try {
        await waitFor(async () => (await state(page)).firstFrame, 20000, 'the first frame');
        const installable = await page.evaluate(async () => {
          const link = document.querySelector('link[rel=manifest]');
          const m = await (await fetch(link.href)).json();
          const icons = await Promise.all(m.icons.map(async (i) => (await fetch(i.src)).ok));
          return { m, icons };
        });
        assert.equal(installable.m.display, 'standalone');
        assert.equal(installable.m.orientation, 'portrait');
        assert.ok(installable.m.theme_color && installable.m.name);
        assert.ok(['192x192', '512x512'].every((s) => installable.m.icons.some((i) => i.sizes === s)));
        assert.ok(installable.icons.every(Boolean), 'every icon is served');
        // The service worker is in charge and the packs used so far are kept.
        await waitFor(() => page.evaluate(() => !!navigator.serviceWorker.controller), 20000, 'the service worker');
        await waitFor(() => page.evaluate(() => window.glimmerdale.packsIn.includes('title-en')), 20000, 'the title pack');
        await waitFor(() => page.evaluate(async () => {
          for (const name of await caches.keys()) {
            const keys = (await (await caches.open(name)).keys()).map((r) => r.url);
            if (keys.some((u) => u.includes('/assets/title-en.'))) return true;
          }
          return false;
        }), 10000, 'the kept title pack');
        from.faults = [[/./, 'offline']];
        lines.length = 0;
        await page.reload({ waitUntil: 'load' });
        await waitFor(async () => (await state(page)).firstFrame, 20000, 'the first frame offline');
        await tapDesign(page, 398, 236);
        await waitFor(() => sceneSeen(lines, 'Main_Screen'), 20000, 'the title screen offline');
        const offline = await state(page);
        assert.equal(offline.oops, false);
        // The kept page is still cross-origin isolated, so the threaded engine plays offline too.
        assert.equal(await page.evaluate(() => self.crossOriginIsolated), isolated);
        assert.equal(offline.threads > 1, isolated, `${offline.threads} drawing threads`);
      } finally {
        from.faults = [];
        await context.close();
      }
    });
  }
});

describe('tidy', () => {
  test('the engine\'s log is at debug level unless asked for', async () => {
    for (const [query, wanted] of [['', 'debug'], ['?log=console', 'log']]) {
      const kinds = new Map();
      const { page, context } = await open(query, (p) => p.on('console', (m) => kinds.set(m.text(), m.type())));
      try {
        await waitFor(async () => (await state(page)).firstFrame, 20000, 'the first frame');
        await waitFor(() => kinds.has('Host: more-games button hidden'), 5000, 'an engine line');
        assert.equal(kinds.get('Host: more-games button hidden'), wanted, query || 'no setting');
        assert.deepEqual([...kinds].filter(([, k]) => k === 'warning' || k === 'error'), [], 'nothing alarming');
      } finally {
        await context.close();
      }
    }
  });

  test('the first frame needs only a small start pack', () => {
    for (const language of ['en', 'hi']) {
      const start = manifest.packs.filter((p) => p.group === 'splash' && (p.language === null || p.language === language));
      const bytes = start.reduce((sum, p) => sum + p.bytes, 0);
      assert.ok(bytes < 400000, `the ${language} splash packs hold ${bytes} bytes`);
    }
  });

  test('the wasm names no folder it was built in', () => {
    const wasm = readFileSync(join(WEB_DIR, manifest.engine.wasm)).toString('latin1');
    const source = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
    for (const folder of [source, dirname(WEB_DIR), '/deps/work/']) {
      assert.ok(!wasm.includes(folder), `the wasm names ${folder}`);
    }
  });
});

describe('serving', () => {
  // The headers scripts/play-web.sh's server sends for a path, asking for `encoding`.
  const headersOf = (port, path, encoding) => new Promise((ok, fail) => {
    get({ host: '127.0.0.1', port, path, headers: encoding ? { 'Accept-Encoding': encoding } : {} }, (res) => {
      let bytes = 0;
      res.on('data', (d) => { bytes += d.length; });
      res.on('end', () => ok({ status: res.statusCode, headers: res.headers, bytes }));
    }).on('error', fail);
  });

  // host/web/serve.py on a port the system says is free, once it answers; a server that stops
  // first fails with what it said.
  const startServePy = async (extra = []) => {
    const port = await new Promise((ok) => {
      const probe = createServer().listen(0, '127.0.0.1', () => { const p = probe.address().port; probe.close(() => ok(p)); });
    });
    const source = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
    const child = spawn('python3', [join(source, 'host', 'web', 'serve.py'), '--directory', WEB_DIR, '--port', String(port),
                                    ...extra], { stdio: ['ignore', 'ignore', 'pipe'] });
    let said = '', ended = false;
    child.stderr.on('data', (d) => { said += d; });
    child.on('exit', () => { ended = true; });
    try {
      await waitFor(() => {
        if (ended) throw new Error('serve.py stopped: ' + said);
        return headersOf(port, '/', null).then(() => true, () => false);
      }, 30000, 'the server');
    } catch (e) {
      child.kill();
      throw e;
    }
    return { port, child };
  };

  test('play-web.sh\'s server sends the compressed copies with their types and cache rules', async () => {
    const { port, child } = await startServePy();
    try {
      const wasm = '/' + manifest.engine.wasm;
      const br = await headersOf(port, wasm, 'gzip, deflate, br');
      assert.equal(br.headers['content-encoding'], 'br');
      assert.equal(br.headers['content-type'], 'application/wasm', 'so it compiles while it streams');
      assert.equal(br.headers.vary, 'Accept-Encoding');
      assert.match(br.headers['cache-control'], /immutable/);
      assert.ok(br.bytes < manifest.engine.wasmBytes * 0.5, `${br.bytes} bytes of wasm sent`);
      const gz = await headersOf(port, wasm, 'gzip');
      assert.equal(gz.headers['content-encoding'], 'gzip');
      const plain = await headersOf(port, wasm, null);
      assert.equal(plain.headers['content-encoding'], undefined);
      assert.equal(plain.bytes, manifest.engine.wasmBytes);
      const page = await headersOf(port, '/', 'br');
      assert.equal(page.headers['cache-control'], 'no-cache', 'a new build shows at the next load');
      assert.match(page.headers['content-type'], /text\/html/);
      assert.equal((await headersOf(port, '/glimmerdale.webmanifest', null)).headers['content-type'],
        'application/manifest+json');
      assert.equal((await headersOf(port, '/no-such-file', null)).status, 404);
    } finally {
      child.kill();
    }
  });

  test('play-web.sh\'s server makes the page cross-origin isolated, unless told not to', async () => {
    for (const [extra, opener, embedder] of [[[], 'same-origin', 'require-corp'], [['--no-isolation'], undefined, undefined]]) {
      const { port, child } = await startServePy(extra);
      try {
        for (const path of ['/', '/' + threaded.worker, '/' + threaded.wasm]) {
          const { headers } = await headersOf(port, path, 'br');
          assert.equal(headers['cross-origin-opener-policy'], opener, `${path} ${extra}`);
          assert.equal(headers['cross-origin-embedder-policy'], embedder, `${path} ${extra}`);
        }
      } finally {
        child.kill();
      }
    }
  });
});
