// Drives the browser build's page in headless Chromium: a loopback server for the build's
// files, Debian's chromium through playwright-core, and runs of the page with the
// program's switches. Used by the browser tests and the browser frame-rate benchmark.
import { createServer } from 'node:http';
import { existsSync, readFileSync, statSync } from 'node:fs';
import { extname, join, resolve } from 'node:path';
import { chromium } from 'playwright-core';

// Every wait's deadline is its figure for an idle machine times the one factor the test run
// sets (scripts/test-time-scale.sh: larger under the sanitizers and on two cores).
const timeScale = Number(process.env.QB_TEST_TIME_SCALE) > 0 ? Number(process.env.QB_TEST_TIME_SCALE) : 1;
export const scaledMs = ms => ms * timeScale;

const pageTimeoutMs = scaledMs(180_000);

// The rasterisers WebGL can run on here: SwiftShader, or Mesa's llvmpipe through ANGLE.
export const backends = {
  swiftshader: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  llvmpipe: ['--use-angle=gl-egl', '--ignore-gpu-blocklist'],
};

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || '').split(':')) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = join(dir, name);
      if (existsSync(candidate) && statSync(candidate).isFile()) return candidate;
    }
  }
  throw new Error('chromium is not on PATH (set CHROMIUM to its path)');
}

const mimeTypes = { '.html': 'text/html', '.css': 'text/css', '.js': 'text/javascript', '.wasm': 'application/wasm',
                    '.data': 'application/octet-stream' };

// Serves ROOT's files, and nothing outside it, on a loopback port; resolves to the server.
// `slowly` names files sent as a slow network sends them: { 'index.html': { before: TEXT,
// ms } } sends the file up to TEXT, then the rest `ms` later (no TEXT: the whole file late).
export function serve(root, slowly = {}) {
  const server = createServer((request, response) => {
    const name = new URL(request.url, 'http://127.0.0.1').pathname.replace(/^\/+/, '') || 'index.html';
    const path = resolve(root, name);
    if (!path.startsWith(root + '/') || !existsSync(path) || !statSync(path).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': mimeTypes[extname(path)] || 'application/octet-stream' });
    const body = readFileSync(path);
    const slow = slowly[name];
    if (!slow) {
      response.end(body);
      return;
    }
    const at = slow.before ? Math.max(0, body.indexOf(slow.before)) : 0;
    response.write(body.subarray(0, at));
    setTimeout(() => response.end(body.subarray(at)), slow.ms);
  });
  return new Promise(done => server.listen(0, '127.0.0.1', () => done(server)));
}

export function launch(backend = 'swiftshader') {
  return chromium.launch({
    executablePath: findChromium(),
    args: ['--headless=new', ...backends[backend], '--autoplay-policy=no-user-gesture-required',
           '--disable-background-networking', '--disable-component-update', '--disable-sync',
           '--disable-quic', '--no-first-run'],
  });
}

// What a good run never shows: an uncaught error, a console error, or a warning of the
// browser's WebGL ("WebGL: INVALID_OPERATION: ...", "[.WebGL-...] GL_INVALID_...").
function isProblem(message) {
  return message.type() === 'error' || (message.type() === 'warning' && /webgl|\bGL_[A-Z_]+/i.test(message.text()));
}

// Opens the page with the program's switches; resolves to the page, the program's exit
// status once it exits (or 'timeout' after waitMs; 0: at once, leaving it running) and
// `problems`, the page's errors and WebGL warnings so far (the array keeps filling while
// the page runs). `screen` is the page's viewport and whether it takes touch.
export async function runPage(browser, address, switches,
                              { onPage, waitMs = pageTimeoutMs, screen = { width: 1024, height: 768 },
                                touch = false } = {}) {
  const page = await browser.newPage({ viewport: screen, hasTouch: touch });
  const problems = [];
  page.on('pageerror', error => problems.push(`page error: ${error.message}`));
  page.on('console', message => {
    if (isProblem(message)) problems.push(`console ${message.type()}: ${message.text()}`);
  });
  if (onPage) await onPage(page);
  await page.goto(`${address}/index.html?${switches.map(encodeURIComponent).join('&')}`);
  const result = await Promise.race([
    page.evaluate(() => window.showResult),
    new Promise(done => setTimeout(() => done({ status: 'timeout' }), waitMs)),
  ]);
  return { page, status: result.status, problems };
}

// A file the program wrote into the page's memory file system.
export async function readPageFile(page, path) {
  const base64 = await page.evaluate(p => {
    const bytes = Module.FS.readFile(p);
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }, path);
  return Buffer.from(base64, 'base64');
}
