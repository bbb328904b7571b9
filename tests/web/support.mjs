// What the browser checks share: a loopback server for the built page, Debian's Chromium
// driven through puppeteer-core (never a downloaded browser), and the desktop program's
// headless run to compare against.
import { spawn, execFileSync } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { after, before } from 'node:test';
import puppeteer from 'puppeteer-core';

export const WEB_DIR = resolve(process.env.GD_WEB_DIR || 'build-web/web');
export const DESKTOP = resolve(process.env.GD_DESKTOP || 'build/host/desktop/glimmerdale');
const DESIGN_W = 768, DESIGN_H = 1024;

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.json': 'application/json', '.png': 'image/png', '.mp3': 'audio/mpeg', '.plist': 'application/xml',
  '.svg': 'image/svg+xml', '.webmanifest': 'application/manifest+json',
};

// Serves `root` on 127.0.0.1 (a free port); only files under it, read-only. `server.faults`
// (a list of [RegExp, kind], the first match acting) spoils answers the way networks and
// servers do: 'missing' (404), 'truncate' (half the bytes), 'corrupt' (bytes changed in the
// middle, the size kept), 'stall' (the first bytes, then nothing), 'offline' (the connection
// dropped). `server.requests` lists every path asked for. `isolated` sends the cross-origin
// isolation headers of host/web/serve.py (the page then runs the threaded engine).
export async function serve(root = WEB_DIR, { isolated = false } = {}) {
  const isolation = isolated ? { 'Cross-Origin-Opener-Policy': 'same-origin',
                                 'Cross-Origin-Embedder-Policy': 'require-corp' } : {};
  const held = new Set();
  const state = { faults: [], requests: [] };
  const server = createServer((req, res) => {
    let path;
    try {
      path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    } catch {
      res.writeHead(400).end();
      return;
    }
    state.requests.push(path);
    const fault = (state.faults.find(([rx]) => rx.test(path)) || [])[1];
    if (fault === 'offline') {
      req.socket.destroy();
      return;
    }
    const file = normalize(join(root, path.endsWith('/') ? path + 'index.html' : path));
    if (!file.startsWith(root + sep) && file !== root) {
      res.writeHead(403).end();
      return;
    }
    let body;
    try {
      if (fault === 'missing' || !statSync(file).isFile()) throw new Error('not a file');
      body = readFileSync(file);
    } catch {
      res.writeHead(404).end();
      return;
    }
    const type = TYPES[extname(file)] || 'application/octet-stream';
    if (fault === 'truncate') body = body.subarray(0, body.length >> 1);
    if (fault === 'corrupt') {
      body = Buffer.from(body);
      for (let i = body.length >> 1; i < Math.min(body.length, (body.length >> 1) + 64); ++i) body[i] ^= 0x5a;
    }
    if (fault === 'stall') {
      res.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-store', 'Content-Length': body.length,
                           ...isolation });
      res.write(body.subarray(0, Math.min(1000, body.length >> 2)));
      held.add(res);
      return;
    }
    res.writeHead(200, { 'Content-Type': type, 'Cache-Control': 'no-store', ...isolation });
    res.end(body);
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return Object.assign(state, {
    url: `http://127.0.0.1:${server.address().port}/`,
    close: () => {
      for (const res of held) res.destroy();
      server.closeAllConnections?.();
      return new Promise((ok) => server.close(ok));
    },
  });
}

// Debian's chromium: GD_CHROMIUM, or the first on PATH.
export function chromiumPath() {
  if (process.env.GD_CHROMIUM) return process.env.GD_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* next */ }
  }
  throw new Error('no chromium on PATH (set GD_CHROMIUM)');
}

// A headless browser with a fresh profile, removed when closed. `extra` adds flags.
export async function launchBrowser(extra = []) {
  const profile = mkdtempSync(join(tmpdir(), 'gd-chromium-'));
  const args = [
    '--headless', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', `--user-data-dir=${profile}`,
    // A page in the background must not be slowed: the checks measure it.
    '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    '--autoplay-policy=no-user-gesture-required', ...extra,
  ];
  // Chromium's sandbox cannot start as root; anyone else keeps it.
  if (process.geteuid && process.geteuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true, args, pipe: true });
  // A message sent while the browser shuts (a page's workers going away as it closes) finds its
  // pipe shut: the run is over then, and a pipe that breaks earlier fails the calls waiting on it.
  for (const stream of browser.process()?.stdio.slice(3) || []) stream?.on('error', () => {});
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// Opens `url` in a new page and keeps every console line; `prepare(page)` runs before it loads.
export async function openPage(browser, url, { width = 768, height = 1024, prepare = null } = {}) {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: 1 });
  if (prepare) await prepare(page);
  const lines = [];
  page.on('console', (message) => lines.push(message.text()));
  page.on('pageerror', (error) => lines.push('pageerror: ' + error.message));
  await page.goto(url, { waitUntil: 'load' });
  return { page, lines };
}

// Waits until `predicate(lines)` holds, polling; fails after `ms`.
export async function waitFor(predicate, ms, what) {
  const until = Date.now() + ms;
  while (Date.now() < until) {
    const value = await predicate();
    if (value) return value;
    await new Promise((ok) => setTimeout(ok, 50));
  }
  throw new Error('timed out waiting for ' + what);
}

// The desktop's headless autoplay trace for a level and seed, as lines.
export function desktopTrace(level, seed) {
  const dir = mkdtempSync(join(tmpdir(), 'gd-desktop-'));
  try {
    const trace = join(dir, 'trace.jsonl');
    execFileSync(DESKTOP, ['--headless', '--autoplay', level, '--seed', String(seed), '--trace', trace,
      '--writable', join(dir, 'w')], { stdio: ['ignore', 'ignore', 'pipe'] });
    return readFileSync(trace, 'utf8').split('\n').filter((l) => l.length > 0);
  } finally {
    rmSync(dir, { recursive: true, force: true });
  }
}

// The trace lines a page printed before its autoplay ended.
export function pageTrace(lines) {
  const end = lines.findIndex((l) => l.startsWith('glimmerdale: autoplay '));
  return lines.slice(0, end < 0 ? lines.length : end).filter((l) => l.startsWith('{"t":'));
}

export { spawn };

// For a whole test file: the loopback server and a browser opened before its first test and
// handed to `use(server, browser)`, both closed after its last.
export function serveAndBrowse(use) {
  let server, browser;
  before(async () => {
    server = await serve();
    browser = await launchBrowser();
    use(server, browser);
  });
  after(async () => {
    await browser?.close();
    await server?.close();
  });
}

// A finger tap on the canvas at a point in design units (origin bottom-left, y up).
export async function tapDesign(page, x, y) {
  const box = await (await page.$('canvas')).boundingBox();
  const px = box.x + (x / DESIGN_W) * box.width, py = box.y + (1 - y / DESIGN_H) * box.height;
  await page.mouse.move(px, py);
  await page.mouse.down();
  await new Promise((ok) => setTimeout(ok, 60));
  await page.mouse.up();
}
