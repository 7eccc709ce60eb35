// The browser build in headless Chromium, against the native build on the same machine:
// - one still of each scene (-start:T -screenshots:T) matches the native still within
//   what two rasterisers differ by on filtered edges;
// - the music is heard: the page's audio output carries sound while the show plays;
// - the page ends by itself after the show's last second.
//
// Use: node web/test/browser_test.mjs WEB_BUILD NATIVE_BUILD
// Chromium is the one on PATH (or CHROMIUM=path); the pages are served on 127.0.0.1 only.
import { execFileSync, spawn } from 'node:child_process';
import { createServer } from 'node:http';
import { mkdirSync, readFileSync, existsSync, statSync } from 'node:fs';
import { extname, join, resolve } from 'node:path';
import { chromium } from 'playwright-core';

const [webBuild, nativeBuild] = process.argv.slice(2).map(p => resolve(p));
if (!webBuild || !nativeBuild) {
  console.error('use: node browser_test.mjs WEB_BUILD NATIVE_BUILD');
  process.exit(2);
}

// One second of each scene, as the README's stills show them (WEB_TEST_SECONDS=50,64 for fewer).
const sceneSeconds = (process.env.WEB_TEST_SECONDS ?? "50,64,157,90,110,140,215,232").split(",").filter(Boolean).map(Number);
// Two rasterisers agree on most pixels and differ by a few levels on filtered edges; a
// missing draw, a wrong blend or a broken shader moves far more than this.
const minimumPsnr = 40;
const pageTimeoutMs = 180_000;

let failures = 0;
const began = Date.now();
function check(ok, what) {
  const seconds = ((Date.now() - began) / 1000).toFixed(0).padStart(4);
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${seconds} s  ${what}`);
  if (!ok) failures++;
}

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

const mimeTypes = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                    '.data': 'application/octet-stream' };

// Serves the web build's files, and nothing outside it, on a loopback port.
function serve(root) {
  const server = createServer((request, response) => {
    const name = new URL(request.url, 'http://127.0.0.1').pathname.replace(/^\/+/, '') || 'index.html';
    const path = resolve(root, name);
    if (!path.startsWith(root + '/') || !existsSync(path) || !statSync(path).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': mimeTypes[extname(path)] || 'application/octet-stream' });
    response.end(readFileSync(path));
  });
  return new Promise(done => server.listen(0, '127.0.0.1', () => done(server)));
}

// RGB bytes of a PNG, through ffmpeg (which the native tests use too).
function rgbOf(png) {
  return execFileSync('ffmpeg', ['-v', 'error', '-i', png, '-f', 'rawvideo', '-pix_fmt', 'rgb24', '-'],
                      { maxBuffer: 64 << 20 });
}

function psnr(a, b) {
  if (a.length !== b.length) return 0;
  let sum = 0;
  for (let i = 0; i < a.length; i++) sum += (a[i] - b[i]) ** 2;
  const mse = sum / a.length;
  return mse === 0 ? Infinity : 10 * Math.log10(255 * 255 / mse);
}

function nativeStills(dir) {
  return Promise.all(sceneSeconds.map(t => new Promise((done, fail) => {
    const child = spawn(join(nativeBuild, 'quellbright'),
                        [`-start:${t}`, `-screenshots:${t}`, `-screenshotdir:${dir}`, '-automation'],
                        { cwd: nativeBuild, stdio: 'ignore', env: { ...process.env, LP_NUM_THREADS: '2' } });
    child.on('exit', code => code === 0 ? done() : fail(new Error(`native still at ${t} s: exit ${code}`)));
  })));
}

// Runs the page with the program's switches; resolves to its exit status, or 'timeout'.
async function runPage(browser, address, switches, { onPage, waitMs = pageTimeoutMs } = {}) {
  const page = await browser.newPage({ viewport: { width: 1024, height: 768 } });
  page.on('pageerror', error => console.log(`  page error: ${error.message}`));
  page.on('console', message => {
    if (message.type() === 'error' && !/favicon/.test(message.text())) console.log(`  ${message.text()}`);
  });
  if (onPage) await onPage(page);
  await page.goto(`${address}/index.html?${switches.map(encodeURIComponent).join('&')}`);
  const result = await Promise.race([
    page.evaluate(() => window.showResult),
    new Promise(done => setTimeout(() => done({ status: 'timeout' }), waitMs)),
  ]);
  return { page, status: result.status };
}

async function readPageFile(page, path) {
  const base64 = await page.evaluate(p => {
    const bytes = Module.FS.readFile(p);
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
    return btoa(text);
  }, path);
  return Buffer.from(base64, 'base64');
}

const server = await serve(webBuild);
const address = `http://127.0.0.1:${server.address().port}`;
const browser = await chromium.launch({
  executablePath: findChromium(),
  args: ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader',
         '--autoplay-policy=no-user-gesture-required', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', '--disable-quic', '--no-first-run'],
});

try {
  const stills = join(webBuild, 'test-stills');
  mkdirSync(stills, { recursive: true });
  await nativeStills(stills);
  const { writeFileSync } = await import('node:fs');
  for (const t of sceneSeconds) {
    const { page, status } = await runPage(browser, address, [`-start:${t}`, `-screenshots:${t}`, '-automation']);
    check(status === 0, `the still at ${t} s: the page's program exits 0 (got ${status})`);
    if (status === 0) {
      const webPng = join(stills, `web-shot-${t}.png`);
      writeFileSync(webPng, await readPageFile(page, `/shot-${t}.png`));
      const quality = psnr(rgbOf(webPng), rgbOf(join(stills, `shot-${t}.png`)));
      check(quality >= minimumPsnr, `the still at ${t} s matches the native one: ${quality.toFixed(1)} dB`);
    }
    await page.close();
  }

  // Sound: every node that feeds the page's speakers feeds an analyser too.
  const listen = page => page.addInitScript(() => {
    window.loudestSample = 0;
    const connect = AudioNode.prototype.connect;
    AudioNode.prototype.connect = function (target, ...rest) {
      if (target instanceof AudioDestinationNode) {
        const analyser = target.context.createAnalyser();
        analyser.fftSize = 2048;
        connect.call(this, analyser);
        const samples = new Float32Array(analyser.fftSize);
        setInterval(() => {
          analyser.getFloatTimeDomainData(samples);
          for (const s of samples) window.loudestSample = Math.max(window.loudestSample, Math.abs(s));
        }, 50);
      }
      return connect.call(this, target, ...rest);
    };
  });
  // From the start on the real clock: -start would run the music on the virtual clock,
  // which follows the frames and plays nothing.
  const heard = await runPage(browser, address, ['-automation'], { onPage: listen, waitMs: 0 });
  let loudest = 0;
  for (let waited = 0; waited < pageTimeoutMs && loudest <= 0.05; waited += 500) {
    await new Promise(done => setTimeout(done, 500));
    loudest = await heard.page.evaluate(() => window.loudestSample);
  }
  check(loudest > 0.05, `the music is heard while the show plays (loudest sample ${loudest.toFixed(3)})`);
  await heard.page.close();

  const ending = await runPage(browser, address, ['-start:268', '-constantframetime:0.05', '-automation']);
  check(ending.status === 0, `the page ends by itself after the show (status ${ending.status})`);
  await ending.page.close();
} finally {
  await browser.close();
  server.close();
}

console.log(failures === 0 ? 'browser tests: all passed' : `browser tests: ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
