// The browser build in headless Chromium, against the native build on the same machine:
// - one still of each scene (-start:T -screenshots:T) matches the native still within
//   what two rasterisers differ by on filtered edges;
// - the music is heard: the page's audio output carries sound while the show plays;
// - the page ends by itself after the show's last second;
// - paused with the display shown under -antialias:4, the page runs on and exits 0;
// - no page logs an error or a WebGL warning on the console: a call WebGL 2 refuses (which
//   desktop GL may accept) shows there first.
//
// Use: node web/test/browser_test.mjs WEB_BUILD NATIVE_BUILD
// Chromium is the one on PATH (or CHROMIUM=path); the pages are served on 127.0.0.1 only.
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { launch, pageTimeoutMs, readPageFile, runPage, serve } from './page_driver.mjs';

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

let failures = 0;
const began = Date.now();
function check(ok, what) {
  const seconds = ((Date.now() - began) / 1000).toFixed(0).padStart(4);
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${seconds} s  ${what}`);
  if (!ok) failures++;
}

// RGB bytes of a PNG, through ffmpeg (which the native tests use too).
function rgbOf(png) {
  return execFileSync('ffmpeg', ['-v', 'error', '-i', png, '-f', 'rawvideo', '-pix_fmt', 'rgb24', '-'],
                      { maxBuffer: 64 << 20 });
}

// Fails when the page logged an error or a WebGL warning, listing them.
function checkConsole(run, what) {
  for (const problem of run.problems) console.log(`  ${problem}`);
  check(run.problems.length === 0, `${what}: no console error or WebGL warning (${run.problems.length})`);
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

const server = await serve(webBuild);
const address = `http://127.0.0.1:${server.address().port}`;
const browser = await launch('swiftshader');

try {
  const stills = join(webBuild, 'test-stills');
  mkdirSync(stills, { recursive: true });
  await nativeStills(stills);
  for (const t of sceneSeconds) {
    const run = await runPage(browser, address, [`-start:${t}`, `-screenshots:${t}`, '-automation']);
    const { page, status } = run;
    check(status === 0, `the still at ${t} s: the page's program exits 0 (got ${status})`);
    checkConsole(run, `the still at ${t} s`);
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
  // From the start on the real clock, loading screen and all, as a viewer opens the page.
  const heard = await runPage(browser, address, ['-automation'], { onPage: listen, waitMs: 0 });
  let loudest = 0;
  for (let waited = 0; waited < pageTimeoutMs && loudest <= 0.05; waited += 500) {
    await new Promise(done => setTimeout(done, 500));
    loudest = await heard.page.evaluate(() => window.loudestSample);
  }
  check(loudest > 0.05, `the music is heard while the show plays (loudest sample ${loudest.toFixed(3)})`);
  checkConsole(heard, 'the show with its music');
  await heard.page.close();

  // Paused and with the display shown under -antialias: the kept frame goes back into a
  // multisampled back buffer, which WebGL 2 allows no blit into.
  const paused = await runPage(browser, address, ['-antialias:4', '-constantframetime:0.5', '-automation',
                                                  '-inject:f170,space71,period71,period72,f173,space73',
                                                  '-quitafterframe:76']);
  check(paused.status === 0, `paused with the display under -antialias:4: exits 0 (status ${paused.status})`);
  checkConsole(paused, 'paused with the display under -antialias:4');
  await paused.page.close();

  const ending = await runPage(browser, address, ['-start:268', '-constantframetime:0.05', '-automation']);
  check(ending.status === 0, `the page ends by itself after the show (status ${ending.status})`);
  checkConsole(ending, 'the show\'s end');
  await ending.page.close();
} finally {
  await browser.close();
  server.close();
}

console.log(failures === 0 ? 'browser tests: all passed' : `browser tests: ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
