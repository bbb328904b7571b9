// The browser page around the game: it downloads the content into the game's file system,
// keeps the writable folder in IndexedDB, letterboxes the canvas, turns pointer input into
// touches, plays sound through Web Audio and runs the frame loop.
//
// Address settings (all optional):
//   autoplay=LEVEL   play the desktop's autoplay of a level (face, legs, ..., all)
//   seed=N           the random seed (as the desktop's --seed)
//   clock=virtual    frames of exactly 1/60 s as fast as the page can run them
//   trace=console    every trace line to the console
//   loop=timer       run real-time frames on timers instead of animation frames (headless
//                    browsers that do not advance animation frames)
//   frame=WxH        a fixed canvas size in device pixels (an autoplay uses 768x1024, the
//                    desktop's default, so both play the same layout)
//   lang=CODE        the language to play in (as the desktop's --language); else the
//                    browser's own (navigator.language)
'use strict';
(function () {
  const DESIGN_W = 768, DESIGN_H = 1024, MAX_SCALE = 2, FRAME = 1 / 60;
  const params = new URLSearchParams(location.search);
  const autoplay = params.get('autoplay') || '';
  const seed = Number(params.get('seed') || 0) || 0;
  const virtualClock = params.get('clock') === 'virtual';
  const traceToConsole = params.get('trace') === 'console';
  const timerLoop = params.get('loop') === 'timer';
  const fixedFrame = parseFrame(params.get('frame')) || (autoplay ? [DESIGN_W, DESIGN_H] : null);

  const canvas = document.getElementById('game');
  const status = document.getElementById('status');
  const context = canvas.getContext('2d', { alpha: false });

  // What tests and the curious can read.
  const page = window.glimmerdale = {
    firstFrameMs: null,      // since the page started loading
    frames: 0,               // frames run
    frameMsTotal: 0,         // time spent inside the game's frames
    autoplayResult: null,    // 'done' or 'failed'
    downloads: [],           // files offered for download: {name, bytes}
    storageIdle: () => storage.idle(),
    // Holds the virtual clock once `frames` frames have run, with that frame drawn (a check
    // looks at an exact moment); resume() lets it go on.
    holdAt: (frames) => new Promise((resolve) => { hold = { frames, resolve }; }),
    resume: () => { hold = null; if (held) { held = false; setTimeout(virtualSlice, 0); } },
    readWritable: (name) => Module.FS.readFile('/persistent/' + name),
  };

  let hold = null, held = false;

  function parseFrame(text) {
    const m = /^(\d+)x(\d+)$/.exec(text || '');
    return m ? [Number(m[1]), Number(m[2])] : null;
  }

  // ---- layout: the largest 3:4 box in the window; its device pixels, up to twice the design size
  function layout() {
    const cssW = Math.min(innerWidth, innerHeight * DESIGN_W / DESIGN_H);
    canvas.style.width = cssW + 'px';
    canvas.style.height = (cssW * DESIGN_H / DESIGN_W) + 'px';
    if (fixedFrame) return fixedFrame;
    const unit = Math.max(1, Math.min(DESIGN_W * MAX_SCALE / 3, Math.round(cssW * (devicePixelRatio || 1) / 3)));
    return [3 * unit, 4 * unit];
  }

  // ---- the content: packs (one for every language's voice lines and text pictures, one for
  // the rest) downloaded into /assets before the game starts; assets/manifest.json says where
  // each file lies. The one place that picks what a player downloads: the common pack and the
  // chosen language's, no other language's.
  function packsToDownload(manifest, language) {
    return manifest.packs.filter((pack) => pack.language === null || pack.language === language);
  }

  async function downloadAssets(language) {
    const response = await fetch('assets/manifest.json');
    if (!response.ok) throw new Error('the list of the game\'s files is missing (' + response.status + ')');
    const manifest = await response.json();
    const packs = packsToDownload(manifest, language);
    const FS = Module.FS;
    const folders = new Set();
    let received = 0;
    const total = packs.reduce((sum, p) => sum + p.bytes, 0) || 1;
    await Promise.all(packs.map(async (pack) => {
      const got = await fetch('assets/' + pack.name);
      if (!got.ok) throw new Error('cannot download ' + pack.name + ' (' + got.status + ')');
      const bytes = new Uint8Array(await got.arrayBuffer());
      received += bytes.length;
      status.textContent = 'Loading… ' + Math.round(100 * received / total) + '%';
      for (const file of manifest.files) {
        if (file.pack !== pack.name) continue;
        const dir = '/assets/' + file.name.split('/').slice(0, -1).join('/');
        if (!folders.has(dir)) { FS.mkdirTree(dir); folders.add(dir); }
        FS.writeFile('/assets/' + file.name, bytes.subarray(file.offset, file.offset + file.bytes));
      }
    }));
  }

  // ---- the writable folder, kept in IndexedDB across reloads
  const storage = {
    timer: null, running: false, again: false, waiters: [],
    async load() {
      const FS = Module.FS;
      FS.mkdir('/persistent');
      FS.mount(Module.IDBFS, {}, '/persistent');
      await new Promise((resolve) => FS.syncfs(true, (err) => {
        if (err) console.warn('glimmerdale: the saved photos and settings could not be read', err);
        resolve();
      }));
    },
    // Soon after a commit (a burst of them is copied once).
    committed() {
      if (!storage.timer) storage.timer = setTimeout(storage.save, 50);
    },
    save() {
      storage.timer = null;
      if (storage.running) { storage.again = true; return; }
      storage.running = true;
      Module.FS.syncfs(false, (err) => {
        storage.running = false;
        if (err) console.warn('glimmerdale: saving to IndexedDB failed', err);
        if (storage.again) { storage.again = false; storage.save(); return; }
        if (!storage.timer) storage.waiters.splice(0).forEach((resolve) => resolve());
      });
    },
    idle() {
      if (!storage.timer && !storage.running) return Promise.resolve();
      return new Promise((resolve) => storage.waiters.push(resolve));
    },
  };

  // ---- sound: Web Audio. Browsers let it start only on a tap; until then nothing sounds, and
  // the music that should be playing starts with the first tap.
  const audio = {
    context: null, buffers: new Map(), effects: new Map(), music: null, gains: {},
    ensureContext() {
      if (audio.context) return audio.context;
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return null;
      audio.context = new Context();
      for (const which of ['effects', 'music']) {
        audio.gains[which] = audio.context.createGain();
        audio.gains[which].connect(audio.context.destination);
      }
      return audio.context;
    },
    unlock() {
      const ctx = audio.ensureContext();
      if (!ctx || ctx.state === 'running') return;
      ctx.resume().then(() => { if (audio.music && !audio.music.source && !audio.music.paused) audio.startMusic(); });
    },
    running() { return audio.context && audio.context.state === 'running'; },
    buffer(path) {
      if (!audio.buffers.has(path)) {
        const ctx = audio.ensureContext();
        let bytes;
        try { bytes = Module.FS.readFile(path); } catch (e) { return Promise.resolve(null); }
        audio.buffers.set(path, ctx.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength))
          .catch(() => { console.warn('glimmerdale: cannot decode ' + path); return null; }));
      }
      return audio.buffers.get(path);
    },
    preload(path) { if (audio.ensureContext()) audio.buffer(path); },
    // An effect keeps where it is, so pausing and resuming it picks up from there.
    startEffect(effect) {
      const source = audio.context.createBufferSource();
      source.buffer = effect.buffer;
      source.loop = effect.loop;
      source.connect(audio.gains.effects);
      const offset = effect.loop ? effect.offset % effect.buffer.duration : effect.offset;
      if (!effect.loop && offset >= effect.buffer.duration) { audio.effects.delete(effect.id); return; }
      source.start(0, offset);
      effect.source = source;
      effect.startedAt = audio.context.currentTime - offset;
      source.onended = () => { if (effect.source === source && !effect.loop) audio.effects.delete(effect.id); };
    },
    stopSource(effect) {
      if (!effect.source) return;
      effect.offset = audio.context.currentTime - effect.startedAt;
      const source = effect.source;
      effect.source = null;
      try { source.stop(); } catch (e) { /* already ended */ }
    },
    playEffect(id, path, loop) {
      if (!audio.running()) return;
      const effect = { id, loop, offset: 0, source: null, paused: false, buffer: null };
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
        if (what.startsWith('stop')) { audio.stopSource(effect); audio.effects.delete(effect.id); }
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
      audio.music = { path, loop, source: null, paused: false };
      if (audio.ensureContext() && audio.running()) audio.startMusic();
    },
    startMusic() {
      const music = audio.music;
      audio.buffer(music.path).then((buffer) => {
        if (!buffer || audio.music !== music || music.source || music.paused) return;
        const source = audio.context.createBufferSource();
        source.buffer = buffer;
        source.loop = music.loop;
        source.connect(audio.gains.music);
        source.start();
        music.source = source;
      });
    },
    musicCall(what) {
      const music = audio.music;
      if (!music) return;
      if (what === 'resume') {
        music.paused = false;
        if (audio.running() && !music.source) audio.startMusic();
        return;
      }
      if (music.source) { try { music.source.stop(); } catch (e) { /* ended */ } music.source = null; }
      if (what === 'pause') music.paused = true;
      if (what === 'stop') audio.music = null;
    },
    setVolume(which, value) {
      if (audio.ensureContext()) audio.gains[which].gain.value = value;
    },
  };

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

  // ---- frames to the canvas
  function present(pointer, width, height, x, y, w, h) {
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
    }
    const pixels = new Uint8ClampedArray(Module.HEAPU8.buffer, pointer, width * height * 4);
    context.putImageData(new ImageData(pixels, width, height), 0, 0, x, y, w, h);
    if (page.firstFrameMs === null) {
      page.firstFrameMs = performance.now();
      status.remove();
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
    // No scrolling, pinching, long-press menus or selection anywhere on the page.
    for (const type of ['touchstart', 'touchmove', 'gesturestart', 'contextmenu', 'selectstart']) {
      document.addEventListener(type, (e) => e.preventDefault(), { passive: false });
    }
    document.addEventListener('keydown', (e) => {
      if (e.key === 'Escape' || e.key === 'Backspace' || e.key === 'GoBack') {
        e.preventDefault();
        Module._gd_back();
      }
    });
    document.addEventListener('visibilitychange', () => Module._gd_visibility(document.hidden ? 1 : 0));
    window.addEventListener('resize', () => {
      const [w, h] = layout();
      if (!fixedFrame) Module._gd_resize(w, h);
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
    const next = timerLoop ? (fn) => setTimeout(() => fn(performance.now()), 1000 / 60) : requestAnimationFrame;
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

  async function start() {
    try {
      await storage.load();
      // The game says which language folder the browser's language needs.
      const language = Module.ccall('gd_language', 'string', ['string'],
                                    [params.get('lang') || navigator.language || 'en']);
      await downloadAssets(language);
    } catch (e) {
      status.textContent = 'The game could not be loaded: ' + e.message;
      console.error('glimmerdale: ' + e.message);
      return;
    }
    const [w, h] = layout();
    canvas.width = w;
    canvas.height = h;
    const code = Module.ccall('gd_launch', 'number', ['number', 'number', 'number', 'string', 'number'],
                              [w, h, seed, autoplay, traceToConsole ? 1 : 0]);
    if (code !== 0) {
      status.textContent = 'There is no autoplay for "' + autoplay + '".';
      console.error('glimmerdale: cannot autoplay ' + autoplay);
      return;
    }
    listen();
    if (virtualClock) virtualSlice();
    else runRealTime();
  }

  window.Module = {
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
    onRuntimeInitialized: start,
    gdPresent: present,
    gdAudio: audio,
    gdStorageCommitted: () => storage.committed(),
    gdOfferDownload: offerDownload,
  };
  layout();
  const script = document.createElement('script');
  script.src = 'glimmerdale.js';
  document.body.appendChild(script);
})();
