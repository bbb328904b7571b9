// The browser page around the game: it loads the engine and the content, keeps the writable
// folder in IndexedDB, letterboxes the canvas, turns pointer input into touches, plays sound
// through Web Audio and runs the frame loop.
//
// Never stuck: every step that waits on the network or the browser (the engine's script and
// wasm, the content's manifest and packs, IndexedDB) has a time limit and an error path; a
// step that fails for good shows the friendly screen of index.html (gdBoot.showError) with a
// retry, the technical reason in the console. Every download is checked against the size and
// SHA-256 hash that assets/manifest.json gives. Storage errors tell the parent once and the
// game plays on; a missing or broken AudioContext plays silently.
//
// The content comes in packs by screen group (see host/web/pack_site.py): the splash's before
// the first frame, the title screens' right after it, then what the treatments share, and
// each level's while the child is on its story card (the next level's once it is in). The
// game asks through its host (contentReady) and waits on the splash or the card until a group
// is in; the bar shows the bytes it waits for.
//
// Address settings (all optional; a bad value stops with a message, as the desktop's flags do):
//   autoplay=LEVEL   play the desktop's autoplay of a level (face, legs, ..., all); every pack
//                    it needs is downloaded before it starts, so it plays exactly as headless
//   seed=N           the random seed (as the desktop's --seed)
//   clock=virtual    frames of exactly 1/60 s as fast as the page can run them (clock=real: the
//                    default)
//   trace=console    every trace line to the console
//   log=console      the engine's log to the console as plain lines (otherwise at debug
//                    level, its warnings and errors as such)
//   loop=timer       run real-time frames on timers instead of animation frames (headless
//                    browsers that do not advance animation frames)
//   frame=WxH        a fixed canvas size in device pixels, 1 to 4096 a side (an autoplay uses
//                    768x1024, the desktop's default, so both play the same layout)
//   lang=CODE        the language to play in (as the desktop's --language); else the
//                    browser's own (navigator.language)
//   offline=off      no service worker (the page is not kept for playing offline)
'use strict';
(function () {
  const boot = window.gdBoot;
  boot.alive = true;
  const DESIGN_W = 768, DESIGN_H = 1024, MAX_SCALE = 2, FRAME = 1 / 60, MAX_FRAME_SIDE = 4096;
  // The browser checks shorten these (window.gdTestTimings) to see each limit act quickly.
  const timings = Object.assign({ stallMs: 15000, storageMs: 5000, backoffMs: 1000 }, window.gdTestTimings || {});
  const STALL_MS = timings.stallMs;     // a download that receives nothing for this long is given up
  const ATTEMPTS = 3;                   // tries of one download before the friendly screen
  const BACKOFF_MS = timings.backoffMs; // the wait before the second try (four times it before the third)
  const STORAGE_MS = timings.storageMs; // IndexedDB's longest answer
  const START_MS = 30000;               // the engine's start once its wasm is in
  const LEVELS = ['legs', 'back', 'face', 'feet', 'hands', 'underarms'];

  const canvas = document.getElementById('game');
  const loading = document.getElementById('loading');
  const loadingText = document.getElementById('loading-text');
  const barFill = document.querySelector('#bar > div');
  const context = canvas.getContext('2d', { alpha: false });

  // ---- address settings, checked before anything is downloaded
  const settings = readSettings(new URLSearchParams(location.search));
  if (typeof settings === 'string') {
    console.error('glimmerdale: ' + settings);
    loadingText.textContent = settings;
    document.getElementById('bar').hidden = true;
    window.glimmerdale = Object.assign(window.glimmerdale || {}, { settingsError: settings });
    return;
  }

  function readSettings(params) {
    const out = {};
    const autoplay = params.get('autoplay') || '';
    if (autoplay && !LEVELS.includes(autoplay) && autoplay !== 'all' && autoplay !== 'underarm') {
      return `autoplay= wants a level (${LEVELS.join(', ')} or all), got '${autoplay}'`;
    }
    out.autoplay = autoplay === 'underarm' ? 'underarms' : autoplay;
    const seed = params.get('seed');
    if (seed !== null && !/^\d{1,15}$/.test(seed)) return `seed= wants a whole number, got '${seed}'`;
    out.seed = Number(seed || 0);
    const choice = (key, allowed) => {
      const v = params.get(key);
      if (v === null || v === '') return allowed[0];
      if (!allowed.includes(v)) throw new Error(`${key}= wants ${allowed.filter(Boolean).join(' or ')}, got '${v}'`);
      return v;
    };
    try {
      out.virtualClock = choice('clock', ['real', 'virtual']) === 'virtual';
      out.traceToConsole = choice('trace', ['', 'console']) === 'console';
      out.logToConsole = choice('log', ['', 'console']) === 'console';
      out.timerLoop = choice('loop', ['frame', 'timer']) === 'timer';
      out.offline = choice('offline', ['on', 'off']) === 'on';
    } catch (e) {
      return e.message;
    }
    const frame = params.get('frame');
    if (frame !== null) {
      const m = /^(\d{1,5})x(\d{1,5})$/.exec(frame);
      const ok = m && [m[1], m[2]].every((n) => Number(n) >= 1 && Number(n) <= MAX_FRAME_SIDE);
      if (!ok) return `frame= wants WxH in device pixels, 1 to ${MAX_FRAME_SIDE} a side, got '${frame}'`;
      out.fixedFrame = [Number(m[1]), Number(m[2])];
    } else {
      out.fixedFrame = out.autoplay ? [DESIGN_W, DESIGN_H] : null;
    }
    out.lang = params.get('lang') || navigator.language || 'en';
    return out;
  }

  // What tests and the curious can read.
  const page = window.glimmerdale = Object.assign(window.glimmerdale || {}, {
    firstFrameMs: null,      // since the page started loading
    bytesBeforeFirstFrame: null,  // bytes the network carried until then (as sent, compressed)
    frames: 0,               // frames run
    frameMsTotal: 0,         // time spent inside the game's frames
    threads: null,           // how many threads draw a large frame (1 where the page is not cross-origin isolated)
    autoplayResult: null,    // 'done' or 'failed'
    downloads: [],           // files offered for download: {name, bytes}
    packsIn: [],             // packs in the game's files, in order
    waitingFor: null,        // the content group the game waits for, if any
    storage: null,           // {usable, saves, failures, lastError}
    storageIdle: () => storage.idle(),
    // Holds the virtual clock once `frames` frames have run, with that frame drawn (a check
    // looks at an exact moment); resume() lets it go on.
    holdAt: (frames) => new Promise((resolve) => { hold = { frames, resolve }; }),
    resume: () => { hold = null; if (held) { held = false; setTimeout(virtualSlice, 0); } },
    readWritable: (name) => Module.FS.readFile('/persistent/' + name),
    audioState: () => audio.state(),
  });
  let hold = null, held = false;

  // A load step that failed; `message` says why, for the console.
  class LoadError extends Error {}

  // ---- SHA-256: the browser's where it has one (secure pages), else this one
  const K = new Uint32Array([
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5, 0xd807aa98,
    0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174, 0xe49b69c1, 0xefbe4786,
    0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da, 0x983e5152, 0xa831c66d, 0xb00327c8,
    0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967, 0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13,
    0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85, 0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819,
    0xd6990624, 0xf40e3585, 0x106aa070, 0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a,
    0x5b9cca4f, 0x682e6ff3, 0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7,
    0xc67178f2]);
  function sha256Plain(bytes) {
    const h = new Uint32Array([0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19]);
    const padded = new Uint8Array(((bytes.length + 72) >> 6) << 6);
    padded.set(bytes);
    padded[bytes.length] = 0x80;
    const view = new DataView(padded.buffer);
    view.setUint32(padded.length - 8, Math.floor(bytes.length / 0x20000000));
    view.setUint32(padded.length - 4, (bytes.length << 3) >>> 0);
    const w = new Uint32Array(64);
    for (let off = 0; off < padded.length; off += 64) {
      for (let i = 0; i < 16; ++i) w[i] = view.getUint32(off + 4 * i);
      for (let i = 16; i < 64; ++i) {
        const a = w[i - 15], b = w[i - 2];
        const s0 = ((a >>> 7) | (a << 25)) ^ ((a >>> 18) | (a << 14)) ^ (a >>> 3);
        const s1 = ((b >>> 17) | (b << 15)) ^ ((b >>> 19) | (b << 13)) ^ (b >>> 10);
        w[i] = (w[i - 16] + s0 + w[i - 7] + s1) | 0;
      }
      let [a, b, c, d, e, f, g, hh] = h;
      for (let i = 0; i < 64; ++i) {
        const S1 = ((e >>> 6) | (e << 26)) ^ ((e >>> 11) | (e << 21)) ^ ((e >>> 25) | (e << 7));
        const t1 = (hh + S1 + ((e & f) ^ (~e & g)) + K[i] + w[i]) | 0;
        const S0 = ((a >>> 2) | (a << 30)) ^ ((a >>> 13) | (a << 19)) ^ ((a >>> 22) | (a << 10));
        const t2 = (S0 + ((a & b) ^ (a & c) ^ (b & c))) | 0;
        hh = g; g = f; f = e; e = (d + t1) | 0; d = c; c = b; b = a; a = (t1 + t2) | 0;
      }
      h[0] += a; h[1] += b; h[2] += c; h[3] += d; h[4] += e; h[5] += f; h[6] += g; h[7] += hh;
    }
    return Array.from(h, (x) => x.toString(16).padStart(8, '0')).join('');
  }
  async function sha256(bytes) {
    if (window.crypto && crypto.subtle) {
      const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
      return Array.from(digest, (x) => x.toString(16).padStart(2, '0')).join('');
    }
    return sha256Plain(bytes);
  }

  // ---- the bar: bytes in of bytes the game waits for
  const bar = {
    total: 0, got: 0,
    show(total) { bar.total = total; bar.got = 0; loading.hidden = false; bar.draw(); },
    add(n) { bar.got += n; bar.draw(); },
    draw() {
      const share = bar.total ? Math.max(0, Math.min(1, bar.got / bar.total)) : 0;
      barFill.style.width = (100 * share).toFixed(1) + '%';
      loadingText.textContent = 'Glimmerdale ' + Math.round(100 * share) + '%';
    },
    hide() { loading.hidden = true; },
  };

  // ---- downloads: each one checked, retried, and given up when it stalls
  const keptCaches = () => (window.caches ? caches.keys().then((names) => names.filter((n) => n.startsWith('glimmerdale-'))) : Promise.resolve([]));
  async function forget(url) {
    for (const name of await keptCaches()) await (await caches.open(name)).delete(url);
  }

  // One try: the body of `url`, `expect` = {bytes, sha256} when known; `onBytes(n)` as they come.
  async function fetchOnce(url, expect, onBytes, fresh) {
    const controller = new AbortController();
    let timer = null, stalled = false;
    const arm = () => {
      clearTimeout(timer);
      timer = setTimeout(() => { stalled = true; controller.abort(); }, STALL_MS);
    };
    arm();
    let got = 0;
    try {
      const response = await fetch(url, { signal: controller.signal, cache: fresh ? 'reload' : 'default' });
      if (!response.ok) throw new LoadError(`${url}: the server answered ${response.status}`);
      const chunks = [];
      if (response.body && response.body.getReader) {
        const reader = response.body.getReader();
        for (;;) {
          arm();
          const { done, value } = await reader.read();
          if (done) break;
          chunks.push(value);
          got += value.length;
          onBytes(value.length);
          if (expect.bytes !== undefined && got > expect.bytes) {
            controller.abort();
            throw new LoadError(`${url}: more than the ${expect.bytes} bytes the manifest gives`);
          }
        }
      } else {
        const all = new Uint8Array(await response.arrayBuffer());
        chunks.push(all);
        got = all.length;
        onBytes(got);
      }
      const bytes = new Uint8Array(got);
      let at = 0;
      for (const c of chunks) { bytes.set(c, at); at += c.length; }
      if (expect.bytes !== undefined && got !== expect.bytes) {
        throw new LoadError(`${url}: ${got} bytes arrived, the manifest gives ${expect.bytes}`);
      }
      if (expect.sha256 && await sha256(bytes) !== expect.sha256) {
        throw new LoadError(`${url}: the bytes are not the ones the manifest gives (SHA-256 differs)`);
      }
      return bytes;
    } catch (e) {
      onBytes(-got);
      if (stalled) throw new LoadError(`${url}: nothing arrived for ${STALL_MS / 1000} s`);
      if (e instanceof LoadError) throw e;
      throw new LoadError(`${url}: ${e && e.message ? e.message : e}`);
    } finally {
      clearTimeout(timer);
    }
  }

  async function fetchChecked(url, expect, onBytes = () => {}) {
    let last = null;
    for (let attempt = 0; attempt < ATTEMPTS; ++attempt) {
      if (attempt > 0) {
        await forget(url);  // a kept copy that failed the check is not offered again
        await new Promise((ok) => setTimeout(ok, BACKOFF_MS * attempt * attempt));
      }
      try {
        return await fetchOnce(url, expect, onBytes, attempt > 0);
      } catch (e) {
        last = e;
        console.warn('glimmerdale: ' + e.message + (attempt + 1 < ATTEMPTS ? '; trying again' : ''));
      }
    }
    throw last;
  }

  // ---- the content: packs of files written into /assets as they arrive
  const content = {
    manifest: null, version: null, language: null, packs: new Map(), queue: [], busy: false, waiting: null,
    filesOf: null,
    // The packs that make up a group for the player's language.
    packsOf(group) {
      const groups = LEVELS.includes(group) ? ['play', group] : [group];
      return content.manifest.packs.filter((p) => groups.includes(p.group) &&
                                                  (p.language === null || p.language === content.language));
    },
    known(group) { return content.manifest.groups.includes(group); },
    ready(group) { return content.packsOf(group).every((p) => content.state(p).ready); },
    state(pack) {
      if (!content.packs.has(pack.name)) content.packs.set(pack.name, { pack, ready: false, promise: null, failed: null });
      return content.packs.get(pack.name);
    },
    // Fetches the packs of `groups` (first in line when `urgent`); resolves when they are in.
    want(groups, urgent, onBytes) {
      const packs = [];
      for (const g of groups) for (const p of content.packsOf(g)) if (!packs.includes(p)) packs.push(p);
      return Promise.all(packs.map((p) => content.load(p, urgent, onBytes)));
    },
    load(pack, urgent, onBytes) {
      const s = content.state(pack);
      if (s.ready) return Promise.resolve();
      if (!s.promise) {
        s.promise = new Promise((resolve, reject) => {
          s.job = { pack, resolve, reject, onBytes: onBytes || (() => {}), urgent };
          content.queue.push(s.job);
        });
        s.promise.catch(() => { s.promise = null; });
        content.pump();
      } else if (urgent && s.job) {
        s.job.urgent = true;
      }
      return s.promise;
    },
    async pump() {
      if (content.busy || !content.queue.length) return;
      content.busy = true;
      content.queue.sort((a, b) => Number(b.urgent) - Number(a.urgent));
      const job = content.queue.shift();
      const s = content.state(job.pack);
      try {
        const bytes = await fetchChecked(job.pack.file, job.pack, (n) => job.onBytes(n));
        content.unpack(job.pack, bytes);
        s.ready = true;
        s.job = null;
        content.keep(job.pack.file, bytes);
        job.resolve();
      } catch (e) {
        s.job = null;
        job.reject(e);
      }
      content.busy = false;
      content.pump();
    },
    unpack(pack, bytes) {
      const FS = Module.FS;
      for (const file of content.filesOf.get(pack.name) || []) {
        const dir = '/assets/' + file.name.split('/').slice(0, -1).join('/');
        FS.mkdirTree(dir);
        FS.writeFile('/assets/' + file.name, bytes.subarray(file.offset, file.offset + file.bytes));
      }
      page.packsIn.push(pack.name);
    },
    // A checked pack is kept for playing offline (the service worker answers from this cache).
    keep(url, bytes) {
      if (!window.caches || !content.version || !settings.offline) return;
      caches.open('glimmerdale-' + content.version)
        .then((cache) => cache.put(url, new Response(bytes, { headers: { 'Content-Type': 'application/octet-stream' } })))
        .catch(() => {});
    },
  };

  // The game's question (through its host): is a group in? `needed`: the game waits for it.
  function contentReady(group, needed) {
    if (!content.known(group)) {
      console.warn('glimmerdale: the game asked for content group ' + group + ', which the site does not have');
      return true;
    }
    if (content.ready(group)) {
      if (content.waiting === group) { content.waiting = null; page.waitingFor = null; bar.hide(); }
      const next = LEVELS.includes(group) ? LEVELS[LEVELS.indexOf(group) + 1] : null;
      if (next) content.want([next], false).catch(() => {});  // the next level, ahead
      return true;
    }
    if (needed && content.waiting !== group) {
      content.waiting = group;
      page.waitingFor = group;
      const packs = content.packsOf(group).filter((p) => !content.state(p).ready);
      bar.show(packs.reduce((sum, p) => sum + p.bytes, 0));
      const fetchNow = () => content.want([group], true, (n) => bar.add(n)).catch((e) => {
        boot.showError(e.message, () => { bar.show(bar.total); bar.got = 0; fetchNow(); });
      });
      fetchNow();
    } else if (!needed) {
      content.want([group], false).catch(() => {});
    }
    return false;
  }

  // ---- the writable folder, kept in IndexedDB across reloads (the same database and records
  // as emscripten's IDBFS, so pictures saved by earlier versions of the page are still there).
  // Every save ends: complete, failed or timed out, each with its handler.
  const DB_NAME = '/persistent', DB_VERSION = 21, DB_STORE = 'FILE_DATA';
  const storage = {
    db: null, usable: false, kept: new Map(), timer: null, running: false, again: false, waiters: [],
    stats: { usable: false, saves: 0, failures: 0, lastError: null },
    withTimeout(promise, what) {
      let timer;
      return Promise.race([promise, new Promise((_, reject) => {
        timer = setTimeout(() => reject(new LoadError(`IndexedDB did not answer ${what} in ${STORAGE_MS / 1000} s`)), STORAGE_MS);
      })]).finally(() => clearTimeout(timer));
    },
    open() {
      return new Promise((resolve, reject) => {
        if (!window.indexedDB) { reject(new LoadError('this browser keeps no IndexedDB')); return; }
        const request = indexedDB.open(DB_NAME, DB_VERSION);
        request.onupgradeneeded = () => {
          const db = request.result;
          const store = db.objectStoreNames.contains(DB_STORE) ? request.transaction.objectStore(DB_STORE)
                                                               : db.createObjectStore(DB_STORE);
          if (!store.indexNames.contains('timestamp')) store.createIndex('timestamp', 'timestamp', { unique: false });
        };
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(new LoadError('IndexedDB would not open: ' + (request.error && request.error.name)));
        request.onblocked = () => reject(new LoadError('IndexedDB is held by another page of the game'));
      });
    },
    readAll(db) {
      return new Promise((resolve, reject) => {
        const tx = db.transaction([DB_STORE], 'readonly');
        const store = tx.objectStore(DB_STORE);
        const out = [];
        const cursor = store.openCursor();
        cursor.onsuccess = () => {
          const c = cursor.result;
          if (!c) return;
          out.push([c.key, c.value]);
          c.continue();
        };
        tx.oncomplete = () => resolve(out);
        tx.onerror = tx.onabort = () => reject(new LoadError('reading IndexedDB failed: ' + (tx.error && tx.error.name)));
      });
    },
    // Before the game starts: the folder as it was. If IndexedDB fails or hangs, the game plays
    // with an empty folder and saves nothing this time (so nothing kept is overwritten).
    async load() {
      const FS = Module.FS;
      FS.mkdir('/persistent');
      try {
        const db = await storage.withTimeout(storage.open(), 'when opened');
        const entries = await storage.withTimeout(storage.readAll(db), 'when read');
        entries.sort((a, b) => String(a[0]).localeCompare(String(b[0])));
        for (const [path, record] of entries) {
          if (typeof path !== 'string' || !path.startsWith('/persistent/') || !record) continue;
          if (FS.isDir(record.mode)) FS.mkdirTree(path);
          else if (record.contents) FS.writeFile(path, record.contents);
          storage.kept.set(path, +record.timestamp);
        }
        db.onversionchange = () => db.close();
        storage.db = db;
        storage.usable = true;
      } catch (e) {
        console.error('glimmerdale: the saved pictures and settings cannot be read: ' + e.message);
        storage.stats.lastError = e.message;
        boot.tellParent('storage');
      }
      storage.stats.usable = storage.usable;
      page.storage = storage.stats;
    },
    local() {
      const FS = Module.FS, out = new Map();
      const walk = (dir) => {
        for (const name of FS.readdir(dir)) {
          if (name === '.' || name === '..') continue;
          const path = dir + '/' + name;
          const stat = FS.stat(path);
          out.set(path, { mtime: +stat.mtime, mode: stat.mode, dir: FS.isDir(stat.mode) });
          if (FS.isDir(stat.mode)) walk(path);
        }
      };
      walk('/persistent');
      return out;
    },
    // Soon after a commit (a burst of them is copied once).
    committed() {
      if (!storage.usable) return;
      if (!storage.timer) storage.timer = setTimeout(storage.save, 50);
    },
    async save() {
      storage.timer = null;
      if (storage.running) { storage.again = true; return; }
      storage.running = true;
      try {
        await storage.withTimeout(storage.write(), 'when saving');
        storage.stats.saves += 1;
      } catch (e) {
        storage.stats.failures += 1;
        storage.stats.lastError = e.message;
        console.error('glimmerdale: saving failed: ' + e.message);
        boot.tellParent(/Quota/i.test(e.message) ? 'full' : 'storage');
      }
      storage.running = false;
      if (storage.again) { storage.again = false; storage.save(); return; }
      if (!storage.timer) storage.waiters.splice(0).forEach((resolve) => resolve());
    },
    write() {
      const FS = Module.FS, local = storage.local();
      const put = [...local].filter(([path, s]) => storage.kept.get(path) !== s.mtime);
      const gone = [...storage.kept.keys()].filter((path) => !local.has(path));
      if (!put.length && !gone.length) return Promise.resolve();
      return new Promise((resolve, reject) => {
        let tx;
        try {
          tx = storage.db.transaction([DB_STORE], 'readwrite');
          const store = tx.objectStore(DB_STORE);
          for (const [path, s] of put) {
            const record = { timestamp: new Date(s.mtime), mode: s.mode };
            if (!s.dir) record.contents = FS.readFile(path);
            store.put(record, path);
          }
          for (const path of gone) store.delete(path);
        } catch (e) {
          reject(new LoadError(e.name + ': ' + e.message));
          return;
        }
        tx.oncomplete = () => {
          for (const [path, s] of put) storage.kept.set(path, s.mtime);
          for (const path of gone) storage.kept.delete(path);
          resolve();
        };
        tx.onerror = tx.onabort = () => {
          const error = tx.error;
          reject(new LoadError(error ? error.name + ': ' + error.message : 'the save was abandoned'));
        };
      });
    },
    idle() {
      if (!storage.timer && !storage.running) return Promise.resolve();
      return new Promise((resolve) => storage.waiters.push(resolve));
    },
  };

  // ---- sound: Web Audio. Browsers let it start only on a tap; until then nothing sounds, and
  // the music that should be playing starts with the first tap. Without a working
  // AudioContext the game plays silently; nothing the page does for sound can stop the game.
  // A hidden page suspends the context at once (its frames stop, so the game would hear of it
  // only on return); every sound then picks up where it was.
  const audio = {
    context: null, broken: false, buffers: new Map(), effects: new Map(), music: null, gains: {}, hidden: false,
    ensureContext() {
      if (audio.context || audio.broken) return audio.context;
      try {
        const Context = window.AudioContext || window.webkitAudioContext;
        if (!Context) throw new Error('this browser has no AudioContext');
        const ctx = new Context();
        for (const which of ['effects', 'music']) {
          audio.gains[which] = ctx.createGain();
          audio.gains[which].connect(ctx.destination);
        }
        audio.context = ctx;
      } catch (e) {
        audio.broken = true;
        console.warn('glimmerdale: the game plays without sound: ' + (e && e.message ? e.message : e));
      }
      return audio.context;
    },
    unlock() {
      const ctx = audio.ensureContext();
      if (!ctx || ctx.state === 'running' || audio.hidden) return;
      Promise.resolve().then(() => ctx.resume()).then(() => {
        if (audio.music && !audio.music.source && !audio.music.paused) audio.startMusic();
      }).catch((e) => console.warn('glimmerdale: sound would not start: ' + e));
    },
    running() { return !!audio.context && audio.context.state === 'running'; },
    // The page was hidden or shown.
    visibility(hidden) {
      audio.hidden = hidden;
      const ctx = audio.context;
      if (!ctx) return;
      if (hidden && ctx.state === 'running') {
        audio.resumeOnShow = true;
        ctx.suspend().catch(() => {});
      } else if (!hidden && audio.resumeOnShow) {
        audio.resumeOnShow = false;
        ctx.resume().catch(() => {});
      }
    },
    state() {
      const ctx = audio.context;
      const m = audio.music;
      return {
        context: ctx ? ctx.state : (audio.broken ? 'broken' : 'none'),
        time: ctx ? ctx.currentTime : 0,
        music: m ? { path: m.path, playing: !!m.source, paused: m.paused, position: audio.position(m) } : null,
        effects: audio.effects.size,
        // each kind of sound's level in the mix, as the engine hands it over
        effectLevels: Array.from(audio.effects.values(), (e) => e.level),
        musicLevel: audio.gains.music ? audio.gains.music.gain.value : null,
      };
    },
    position(sound) {
      if (!sound.source || !audio.context) return sound.offset || 0;
      const p = audio.context.currentTime - sound.startedAt;
      return sound.loop && sound.buffer ? p % sound.buffer.duration : p;
    },
    buffer(path) {
      if (!audio.buffers.has(path)) {
        const ctx = audio.ensureContext();
        let bytes;
        try { bytes = Module.FS.readFile(path); } catch (e) { return Promise.resolve(null); }
        let decoded;
        try {
          decoded = ctx.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength));
        } catch (e) {
          decoded = Promise.reject(e);
        }
        audio.buffers.set(path, Promise.resolve(decoded).catch(() => { console.warn('glimmerdale: cannot decode ' + path); return null; }));
      }
      return audio.buffers.get(path);
    },
    preload(path) { if (audio.ensureContext()) audio.buffer(path); },
    // A sound keeps where it is, so pausing and resuming it picks up from there.
    startSource(sound, output) {
      const source = audio.context.createBufferSource();
      source.buffer = sound.buffer;
      source.loop = sound.loop;
      source.connect(output);
      const offset = sound.loop ? (sound.offset || 0) % sound.buffer.duration : (sound.offset || 0);
      if (!sound.loop && offset >= sound.buffer.duration) return null;
      source.start(0, offset);
      sound.source = source;
      sound.startedAt = audio.context.currentTime - offset;
      return source;
    },
    stopSource(sound) {
      if (!sound.source) return;
      sound.offset = audio.position(sound);
      const source = sound.source;
      sound.source = null;
      try { source.stop(); } catch (e) { /* already ended */ }
    },
    // An effect plays through its own level in the mix (a voice line's or another sound's),
    // then the effects volume.
    startEffect(effect) {
      if (!effect.gain) {
        effect.gain = audio.context.createGain();
        effect.gain.gain.value = effect.level;
        effect.gain.connect(audio.gains.effects);
      }
      const source = audio.startSource(effect, effect.gain);
      if (!source) { audio.forget(effect); return; }
      source.onended = () => { if (effect.source === source && !effect.loop) audio.forget(effect); };
    },
    forget(effect) {
      if (audio.effects.get(effect.id) === effect) audio.effects.delete(effect.id);
      if (effect.gain) { effect.gain.disconnect(); effect.gain = null; }
    },
    playEffect(id, path, loop, level) {
      if (!audio.running()) return;
      level = Number.isFinite(level) ? Math.min(1, Math.max(0, level)) : 1;
      const effect = { id, loop, level, gain: null, offset: 0, source: null, paused: false, buffer: null };
      audio.effects.set(id, effect);
      audio.buffer(path).then((buffer) => {
        if (!buffer || audio.effects.get(id) !== effect) return;
        effect.buffer = buffer;
        if (!effect.paused) audio.startEffect(effect);
      });
    },
    effectCall(what, id) {
      if (!audio.context) return;
      const all = what.endsWith('All');
      const targets = all ? Array.from(audio.effects.values()) : [audio.effects.get(id)].filter(Boolean);
      for (const effect of targets) {
        if (what.startsWith('stop')) { audio.stopSource(effect); audio.forget(effect); }
        else if (what.startsWith('pause')) { effect.paused = true; audio.stopSource(effect); }
        else if (what.startsWith('resume') && effect.paused) {
          effect.paused = false;
          if (effect.buffer) audio.startEffect(effect);
        }
      }
    },
    // Music loops on the decoded buffer itself, so there is no gap between rounds.
    playMusic(path, loop) {
      audio.musicCall('stop');
      audio.music = { path, loop, source: null, paused: false, offset: 0, buffer: null };
      if (audio.ensureContext() && audio.running()) audio.startMusic();
    },
    startMusic() {
      const music = audio.music;
      audio.buffer(music.path).then((buffer) => {
        if (!buffer || audio.music !== music || music.source || music.paused) return;
        music.buffer = buffer;
        audio.startSource(music, audio.gains.music);
      });
    },
    musicCall(what) {
      const music = audio.music;
      if (!music) return;
      if (what === 'resume') {
        music.paused = false;
        // On a context that is still waking (the page was just shown) it starts as it wakes.
        if (audio.context && !music.source) audio.startMusic();
        return;
      }
      audio.stopSource(music);
      if (what === 'pause') music.paused = true;
      if (what === 'stop') audio.music = null;
    },
    setVolume(which, value) {
      if (audio.ensureContext()) audio.gains[which].gain.value = value;
    },
  };
  // The game calls these from its frames: an error in them must never reach it.
  const guardedAudio = {};
  for (const name of ['playEffect', 'effectCall', 'preload', 'playMusic', 'musicCall', 'setVolume']) {
    guardedAudio[name] = (...args) => {
      try { audio[name](...args); } catch (e) { console.warn('glimmerdale: sound: ' + (e && e.message ? e.message : e)); }
    };
  }

  // ---- the share sheet: the picture offered as a download
  function offerDownload(path, name) {
    let bytes;
    try { bytes = Module.FS.readFile(path); } catch (e) {
      console.warn('glimmerdale: nothing to share at ' + path);
      return;
    }
    // The game saves JPEG data under .png names: the type follows the first bytes.
    const type = bytes[0] === 0xFF && bytes[1] === 0xD8 ? 'image/jpeg' : 'image/png';
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const link = document.createElement('a');
    link.href = url;
    link.download = name;
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
    page.downloads.push({ name, bytes: bytes.length });
  }

  // ---- layout: the largest 3:4 box in the window; its device pixels, up to twice the design size
  function layout() {
    const cssW = Math.min(innerWidth, innerHeight * DESIGN_W / DESIGN_H);
    canvas.style.width = cssW + 'px';
    canvas.style.height = (cssW * DESIGN_H / DESIGN_W) + 'px';
    if (settings.fixedFrame) return settings.fixedFrame;
    const unit = Math.max(1, Math.min(DESIGN_W * MAX_SCALE / 3, Math.round(cssW * (devicePixelRatio || 1) / 3)));
    return [3 * unit, 4 * unit];
  }

  // ---- frames to the canvas
  let presentRows = null;  // the changed rectangle, out of the threaded engine's shared memory
  function present(heap, pointer, width, height, x, y, w, h) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    const shared = typeof SharedArrayBuffer !== 'undefined' && heap.buffer instanceof SharedArrayBuffer;
    if (!shared) {
      const pixels = new Uint8ClampedArray(heap.buffer, pointer, width * height * 4);
      context.putImageData(new ImageData(pixels, width, height), 0, 0, x, y, w, h);
    } else if (w > 0 && h > 0) {
      // A canvas takes no shared memory: the rectangle's rows are copied out first.
      if (!presentRows || presentRows.length < w * h * 4) presentRows = new Uint8ClampedArray(w * h * 4);
      const rows = new Uint8ClampedArray(presentRows.buffer, 0, w * h * 4);
      for (let r = 0; r < h; ++r) {
        const from = pointer + ((y + r) * width + x) * 4;
        rows.set(heap.subarray(from, from + w * 4), r * w * 4);
      }
      context.putImageData(new ImageData(rows, w, h), x, y);
    }
    if (page.firstFrameMs === null) firstFrame();
  }

  function firstFrame() {
    page.firstFrameMs = performance.now();
    const entries = performance.getEntriesByType('navigation').concat(performance.getEntriesByType('resource'));
    page.bytesBeforeFirstFrame = entries.reduce((sum, e) => sum + (e.transferSize || 0), 0);
    bar.hide();
    // Now the rest, while the child looks at the splash: the title screens, then what the
    // treatments share; and the page is kept for playing offline.
    content.want(['title'], false).then(() => content.want(['play'], false)).catch(() => {});
    if (settings.offline && 'serviceWorker' in navigator && window.isSecureContext) {
      navigator.serviceWorker.register('sw.js').catch((e) => console.warn('glimmerdale: no offline copy: ' + e.message));
    }
  }

  // ---- input: pointer events cover touch, pen and mouse alike
  const fingers = new Map();  // pointerId -> the game's touch id
  function touchId(pointerId) {
    if (!fingers.has(pointerId)) {
      const used = new Set(fingers.values());
      let id = 0;
      while (used.has(id)) ++id;
      fingers.set(pointerId, id);
    }
    return fingers.get(pointerId);
  }
  function sendTouch(phase, event) {
    const rect = canvas.getBoundingClientRect();
    const x = (event.clientX - rect.left) * canvas.width / rect.width;
    const y = (event.clientY - rect.top) * canvas.height / rect.height;
    Module._gd_touch(phase, touchId(event.pointerId), x, y);
  }
  function listen() {
    canvas.addEventListener('pointerdown', (e) => {
      e.preventDefault();
      audio.unlock();
      canvas.setPointerCapture(e.pointerId);
      sendTouch(0, e);
    });
    canvas.addEventListener('pointermove', (e) => {
      if (!fingers.has(e.pointerId)) return;
      e.preventDefault();
      sendTouch(1, e);
    });
    for (const [type, phase] of [['pointerup', 2], ['pointercancel', 3]]) {
      canvas.addEventListener(type, (e) => {
        if (!fingers.has(e.pointerId)) return;
        e.preventDefault();
        sendTouch(phase, e);
        fingers.delete(e.pointerId);
      });
    }
    // No scrolling, pinching, long-press menus or selection on the game.
    for (const type of ['touchstart', 'touchmove', 'gesturestart', 'contextmenu', 'selectstart']) {
      document.addEventListener(type, (e) => { if (!e.target.closest || !e.target.closest('button')) e.preventDefault(); },
                                { passive: false });
    }
    document.addEventListener('keydown', (e) => {
      if (e.key === 'Escape' || e.key === 'Backspace' || e.key === 'GoBack') {
        e.preventDefault();
        Module._gd_back();
      }
    });
    document.addEventListener('visibilitychange', () => {
      audio.visibility(document.hidden);
      Module._gd_visibility(document.hidden ? 1 : 0);
    });
    window.addEventListener('resize', () => {
      const [w, h] = layout();
      if (!settings.fixedFrame) Module._gd_resize(w, h);
    });
  }

  // ---- the loop
  function frame(dt, draw) {
    const start = performance.now();
    const result = Module._gd_frame(dt, draw ? 1 : 0);
    page.frameMsTotal += performance.now() - start;
    page.frames += 1;
    if (result !== 0 && page.autoplayResult === null) {
      page.autoplayResult = result === 1 ? 'done' : 'failed';
      console.log('glimmerdale: autoplay ' + page.autoplayResult);
      return false;
    }
    return true;
  }

  // Real time: one frame per animation frame (or timer), dt the time since the last one.
  function runRealTime() {
    let last = performance.now();
    const next = settings.timerLoop ? (fn) => setTimeout(() => fn(performance.now()), 1000 / 60) : requestAnimationFrame;
    const tick = (now) => {
      const dt = Math.min(0.1, Math.max(0, (now - last) / 1000));
      last = now;
      frame(dt, true);
      next(tick);
    };
    next(tick);
  }

  // The virtual clock: as many 1/60 s frames as fit in a slice, the last of each drawn, then
  // the browser gets a turn. When the autoplay is over the game goes on in real time.
  function virtualSlice() {
    const until = performance.now() + 25;
    let going = true;
    const holding = () => hold && page.frames >= hold.frames - 1;
    while (going && !holding() && performance.now() < until) going = frame(FRAME, false);
    if (going) going = frame(FRAME, true);
    if (!going) { runRealTime(); return; }
    if (hold && page.frames >= hold.frames) {
      held = true;
      hold.resolve(page.frames);
      return;
    }
    setTimeout(virtualSlice, 0);
  }

  // ---- the engine: its script and wasm, counted on the bar, the wasm compiled as it streams
  // The threaded engine's workers start from a script of their own (checked the same way) and
  // then load the engine's script, which they are handed as the blob the page runs.
  function loadEngineScript(engine, onBytes) {
    const worker = engine.worker
      ? fetchChecked(engine.worker, { bytes: engine.workerBytes, sha256: engine.workerSha256 }, onBytes)
      : Promise.resolve(null);
    worker.catch(() => {});
    return fetchChecked(engine.js, { bytes: engine.jsBytes, sha256: engine.jsSha256 }, onBytes).then(async (bytes) => {
      const workerBytes = await worker;
      if (workerBytes) {
        engine.workerUrl = URL.createObjectURL(new Blob([workerBytes], { type: 'text/javascript' }));
      }
      return bytes;
    }).then((bytes) =>
      new Promise((resolve, reject) => {
        const script = document.createElement('script');
        const blob = new Blob([bytes], { type: 'text/javascript' });
        Module.mainScriptUrlOrBlob = blob;
        script.src = URL.createObjectURL(blob);
        script.onload = () => resolve();
        script.onerror = () => reject(new LoadError(engine.js + ': the engine\u2019s script would not run'));
        document.body.appendChild(script);
      }));
  }

  // The wasm as a checked stream: its bytes are counted as they arrive and the stream ends in
  // an error when their size or hash is not the manifest's, so nothing wrong is instantiated.
  async function instantiateOnce(engine, imports, onBytes, fresh) {
    const controller = new AbortController();
    let timer = null, verdict = null, got = 0;
    const arm = () => {
      clearTimeout(timer);
      timer = setTimeout(() => { verdict = `${engine.wasm}: nothing arrived for ${STALL_MS / 1000} s`; controller.abort(); }, STALL_MS);
    };
    arm();
    try {
      const response = await fetch(engine.wasm, { signal: controller.signal, cache: fresh ? 'reload' : 'default' });
      if (!response.ok) throw new LoadError(`${engine.wasm}: the server answered ${response.status}`);
      const reader = response.body.getReader();
      const chunks = [];
      const checked = new ReadableStream({
        async pull(out) {
          arm();
          const { done, value } = await reader.read();
          if (!done) {
            chunks.push(value);
            got += value.length;
            onBytes(value.length);
            if (got <= engine.wasmBytes) { out.enqueue(value); return; }
            verdict = `${engine.wasm}: more than the ${engine.wasmBytes} bytes the manifest gives`;
          } else if (got !== engine.wasmBytes) {
            verdict = `${engine.wasm}: ${got} bytes arrived, the manifest gives ${engine.wasmBytes}`;
          } else {
            const all = new Uint8Array(got);
            let at = 0;
            for (const c of chunks) { all.set(c, at); at += c.length; }
            if (await sha256(all) === engine.wasmSha256) { clearTimeout(timer); out.close(); return; }
            verdict = `${engine.wasm}: the bytes are not the ones the manifest gives (SHA-256 differs)`;
          }
          out.error(new LoadError(verdict));
        },
      });
      const body = new Response(checked, { headers: { 'Content-Type': 'application/wasm' } });
      if (WebAssembly.instantiateStreaming) return await WebAssembly.instantiateStreaming(body, imports);
      return await WebAssembly.instantiate(await body.arrayBuffer(), imports);
    } catch (e) {
      onBytes(-got);
      throw new LoadError(verdict || `${engine.wasm}: ${e && e.message ? e.message : e}`);
    } finally {
      clearTimeout(timer);
    }
  }

  async function instantiateEngine(engine, imports, onBytes) {
    let last = null;
    for (let attempt = 0; attempt < ATTEMPTS; ++attempt) {
      if (attempt > 0) {
        await forget(engine.wasm);
        await new Promise((ok) => setTimeout(ok, BACKOFF_MS * attempt * attempt));
      }
      try {
        return await instantiateOnce(engine, imports, onBytes, attempt > 0);
      } catch (e) {
        last = e;
        console.warn('glimmerdale: ' + e.message + (attempt + 1 < ATTEMPTS ? '; trying again' : ''));
      }
    }
    throw last;
  }

  // ---- start
  function fail(e) {
    boot.showError(e && e.message ? e.message : String(e));
  }

  async function start() {
    const manifestBytes = await fetchChecked('assets/manifest.json', {});
    const manifest = JSON.parse(new TextDecoder().decode(manifestBytes));
    content.manifest = manifest;
    content.version = (await sha256(manifestBytes)).slice(0, 12);
    content.filesOf = new Map();
    for (const file of manifest.files) {
      if (!content.filesOf.has(file.pack)) content.filesOf.set(file.pack, []);
      content.filesOf.get(file.pack).push(file);
    }
    const languages = new Set(manifest.packs.map((p) => p.language).filter(Boolean));
    const guess = boot.languageOf(settings.lang);
    content.language = languages.has(guess) ? guess : 'en';

    // What must be in before the first frame: the splash (an autoplay: all it plays).
    const first = ['splash'];
    if (settings.autoplay) first.push('title', ...(settings.autoplay === 'all' ? LEVELS : [settings.autoplay]));
    const firstPacks = new Set();
    for (const g of first) for (const p of content.packsOf(g)) firstPacks.add(p);
    // Frames drawn on several threads where the page may share memory with workers (it is
    // cross-origin isolated), else on one.
    const engine = (window.crossOriginIsolated && manifest.engineThreads) || manifest.engine;
    bar.show(engine.jsBytes + engine.wasmBytes + (engine.workerBytes || 0) +
             [...firstPacks].reduce((sum, p) => sum + p.bytes, 0));
    const onBytes = (n) => bar.add(n);

    let runtimeReady;
    const runtime = new Promise((resolve, reject) => { runtimeReady = { resolve, reject }; });
    let wasmIn = false;
    window.Module = {
      print: (line) => console.log(line),
      // The engine's log: at debug level (hidden by the console unless asked for) but for its
      // warnings and errors; log=console prints every line plainly.
      printErr: (line) => {
        if (settings.logToConsole) console.log(line);
        else if (/^error: /.test(line)) console.error(line);
        else if (/^warning: /.test(line)) console.warn(line);
        else console.debug(line);
      },
      locateFile: (path) => (path.endsWith('.wasm') ? engine.wasm : path.endsWith('.worker.js') ? engine.workerUrl : path),
      instantiateWasm: (imports, receive) => {
        instantiateEngine(engine, imports, onBytes).then(({ instance, module }) => {
          wasmIn = true;
          setTimeout(() => { if (!page.started) runtimeReady.reject(new LoadError(`the engine did not start in ${START_MS / 1000} s`)); }, START_MS);
          receive(instance, module);
        }, (e) => runtimeReady.reject(e));
        return {};
      },
      onRuntimeInitialized: () => runtimeReady.resolve(),
      onAbort: (what) => {
        const e = new LoadError('the engine stopped: ' + what);
        if (page.started) fail(e); else runtimeReady.reject(e);
      },
      gdPresent: present,
      gdAudio: guardedAudio,
      gdStorageCommitted: () => storage.committed(),
      gdOfferDownload: offerDownload,
      gdContentReady: contentReady,
    };
    const script = loadEngineScript(engine, onBytes);
    script.catch(() => {});
    // The first packs come while the engine loads; they are written once its files exist.
    const fetched = [...firstPacks].map((p) => fetchChecked(p.file, p, onBytes).then((bytes) => ({ p, bytes })));
    fetched.forEach((f) => f.catch(() => {}));
    await script;
    await runtime;
    page.wasmIn = wasmIn;
    await storage.load();
    for (const f of fetched) {
      const { p, bytes } = await f;
      content.unpack(p, bytes);
      const s = content.state(p);
      s.ready = true;
      content.keep(p.file, bytes);
    }
    // The game says which language the browser's needs; the page guessed it the same way.
    const language = Module.ccall('gd_language', 'string', ['string'], [settings.lang]);
    if (language !== content.language && languages.has(language)) {
      console.warn('glimmerdale: the game plays in ' + language + ', the page guessed ' + content.language);
      content.language = language;
      await content.want(first, true, onBytes);
    }
    launch();
  }

  function launch() {
    const [w, h] = layout();
    canvas.width = w;
    canvas.height = h;
    const code = Module.ccall('gd_launch', 'number', ['number', 'number', 'number', 'string', 'number'],
                              [w, h, settings.seed, settings.autoplay, settings.traceToConsole ? 1 : 0]);
    page.started = true;
    page.threads = Module._gd_threads();
    if (code !== 0) {
      const message = 'There is no autoplay for "' + settings.autoplay + '".';
      loadingText.textContent = message;
      console.error('glimmerdale: ' + message);
      return;
    }
    listen();
    if (settings.virtualClock) virtualSlice();
    else runRealTime();
  }

  layout();
  start().catch(fail);
})();
