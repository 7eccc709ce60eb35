// The browser build in headless Chromium, against the native build on the same machine:
// - the start panel, before Start: the poster, the length, the credits of the closing
//   roll, the player's keys, the second an address starts from, loading in bytes, preview
//   tags that name no host, the photosensitivity line and an unticked "calm"; and the
//   same panel arriving slowly, its page in parts and the program's script late;
// - a package that cannot be fetched (a 404, the server gone) gives one line;
// - the player's keys, started with "calm" ticked: Space holds the picture, Right moves the
//   time 5 s on, neither takes the page full screen, Alt+Enter does, Escape ends the show;
//   the address keeps the second on screen, and -calm;
// - one still of each scene (-start:T -screenshots:T) matches the native still within
//   what two rasterisers differ by on filtered edges;
// - -calm limits the page's picture as it does the native one's: in the ring tunnel's
//   strobing its still is far nearer the native -calm still than the plain one;
// - the music is heard: the page's audio output carries sound while the show plays;
// - the page ends by itself after the show's last second;
// - paused with the display shown under -antialias:4, the page runs on and exits 0;
// - no page logs an error or a WebGL warning on the console: a call WebGL 2 refuses (which
//   desktop GL may accept) shows there first.
//
// Use: node web/test/browser_test.mjs WEB_BUILD NATIVE_BUILD
// Chromium is the one on PATH (or CHROMIUM=path); the pages are served on 127.0.0.1 only.
import { execFileSync, spawn } from 'node:child_process';
import { mkdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import { get } from 'node:http';
import { createServer } from 'node:net';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { brotliDecompressSync, gunzipSync } from 'node:zlib';
import { launch, readPageFile, runPage, scaledMs, serve } from './page_driver.mjs';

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

function nativeStill(switches, what) {
  return new Promise((done, fail) => {
    const child = spawn(join(nativeBuild, 'quellbright'), [...switches, '-automation'],
                        { cwd: nativeBuild, stdio: 'ignore', env: { ...process.env, LP_NUM_THREADS: '2' } });
    child.on('exit', code => code === 0 ? done() : fail(new Error(`native still ${what}: exit ${code}`)));
  });
}

function nativeStills(dir) {
  return Promise.all(sceneSeconds.map(t => nativeStill([`-start:${t}`, `-screenshots:${t}`, `-screenshotdir:${dir}`],
                                                        `at ${t} s`)));
}

// -calm at a small size, where the rings flash: the page's still against the native
// still with -calm and without. Two rasterisers' small differences take the limiter's
// choices apart over a second of frames, so the pictures are near, not equal.
const calmSwitches = ['-width:256', '-height:192', '-start:53', '-screenshots:53.5'];
async function checkCalm(dir) {
  for (const [name, extra] of [['calm', ['-calm']], ['plain', []]]) {
    await nativeStill([...calmSwitches, ...extra, `-screenshotdir:${join(dir, name)}`], `with ${name}`);
  }
  const run = await runPage(browser, address, [...calmSwitches, '-calm', '-automation']);
  const { page, status } = run;
  check(status === 0, `-calm: the page's program exits 0 (got ${status})`);
  checkConsole(run, '-calm');
  if (status === 0) {
    const webPng = join(dir, 'web-calm.png');
    writeFileSync(webPng, await readPageFile(page, '/shot-53.5.png'));
    const toCalm = psnr(rgbOf(webPng), rgbOf(join(dir, 'calm', 'shot-53.5.png')));
    const toPlain = psnr(rgbOf(webPng), rgbOf(join(dir, 'plain', 'shot-53.5.png')));
    check(toCalm >= toPlain + 4, `-calm's still is near the native -calm one: ${toCalm.toFixed(1)} dB, ` +
                                 `${toPlain.toFixed(1)} dB to the plain one`);
  }
  await page.close();
}

// Waits in the page for `test` (polled on a timer: the show's frames leave few animation
// frames to poll on); true when it held within `ms` (on an idle machine; scaled).
async function waitInPage(page, test, argument, ms = 60_000) {
  return page.waitForFunction(test, argument, { timeout: scaledMs(ms), polling: 100 }).then(() => true, () => false);
}

const panelText = page => page.evaluate(() => document.getElementById('panel').innerText);
const statusLine = page => page.evaluate(() => document.getElementById('status').textContent);
const addressSecond = page => page.evaluate(() => Number(/-start:(\d+)/.exec(location.search)?.[1]));

// Every text the status line shows, in window.statusLines. The observer starts before the
// page is parsed, and the status line is there only once the parser has reached it.
const recordStatus = page => page.addInitScript(() => {
  window.statusLines = [];
  new MutationObserver(() => {
    const status = document.getElementById('status');
    if (status) window.statusLines.push(status.textContent);
  }).observe(document, { subtree: true, childList: true, characterData: true });
});

// The panel before Start, as a viewer opening a shared link finds it.
async function checkStartPanel(browser, address, stills) {
  const run = await runPage(browser, address, ['-start:90'], { onPage: recordStatus, waitMs: 0 });
  const { page } = run;
  const ready = await waitInPage(page, () => !document.getElementById('start').disabled);
  check(ready, `the panel gets ready to start (status: ${await statusLine(page)})`);
  await page.screenshot({ path: join(stills, 'start-panel.png') });
  const poster = await page.evaluate(() => {
    const image = document.getElementById('poster');
    return { shown: image.complete && image.naturalWidth > 0, width: image.naturalWidth };
  });
  check(poster.shown, `the poster is behind the panel (${poster.width} pixels wide)`);
  const text = await panelText(page);
  check(text.includes('4:31'), 'the panel gives the show\'s length, 4:31');
  check(text.includes('Start from 1:30'), 'a page opened with ?-start:90 says it starts from 1:30');
  const rollNames = readFileSync(join(nativeBuild, 'closing-roll.txt'), 'utf8').split('\n')
    .filter(row => /^(title|production|name)\t/.test(row)).map(row => row.split('\t')[1]);
  const missing = rollNames.filter(name => !text.toLowerCase().includes(name.toLowerCase()));
  check(missing.length === 0, `the closing roll's title, production line and credits are on the panel${
    missing.length ? ` (missing: ${missing.join(', ')})` : ''}`);
  const keys = ['Space', 'Left, Right', 'Home', 'Period', 'F1', 'Escape', 'Alt+Enter'];
  check(keys.every(key => text.includes(key)), 'the player\'s keys are on the panel');
  const megabytes = bytes => (bytes / 1e6).toFixed(1);
  const total = megabytes(['quellbright.data', 'quellbright.wasm']
    .reduce((sum, name) => sum + statSync(join(webBuild, name)).size, 0));
  const loading = await page.evaluate(() => window.statusLines.filter(line => line.startsWith('Loading the show')));
  check(loading.length > 0 && loading.every(line => /^Loading the show: \d+\.\d of \d+\.\d MB$/.test(line)) &&
        loading.at(-1) === `Loading the show: ${total} of ${total} MB`,
        `loading counts the bytes that arrived (last: "${loading.at(-1)}")`);
  const html = await (await fetch(`${address}/index.html`)).text();
  const preview = await page.evaluate(() => document.querySelector('meta[property="og:image"]')?.content);
  const previewServed = (await fetch(`${address}/${preview}`)).ok;
  check(preview === 'poster.jpg' && previewServed && !/https?:\/\//.test(html),
        `the preview image is the poster, and the page names no host (og:image ${preview})`);
  const warned = await page.evaluate(() => document.getElementById('photosensitivity')?.innerText ?? '');
  const calmOffered = await page.evaluate(() => document.getElementById('calm')?.checked === false);
  check(/flashes/.test(warned) && calmOffered, `the photosensitivity line and an unticked "calm" beside Start`);

  for (const screen of panelScreens) {
    await page.setViewportSize(screen);
    const name = `panel-${screen.width}x${screen.height}`;
    await page.screenshot({ path: join(stills, `${name}.png`), fullPage: true });
    const problems = await page.evaluate(panelProblems);
    for (const problem of problems) console.log(`  ${problem}`);
    check(problems.length === 0, `at ${screen.width} x ${screen.height} the card holds all its text, nothing is ` +
                                 `wider than the screen, and every text is at 4.5:1 (${name}.png)`);
  }

  checkConsole(run, 'the start panel');
  await page.close();
}

// The panel as a slow machine on a slow line gets it: the page in two parts, the second
// (from the status line on) a second late, and the program's script two seconds after the
// downloads. What runs meanwhile finds only what has arrived, and the status line goes
// from "Starting…" to "Ready" once the script has come.
async function checkSlowStart(browser) {
  const slowServer = await serve(webBuild, { 'index.html': { before: '<div id="status"', ms: 1000 },
                                             'quellbright.js': { ms: 2000 } });
  try {
    const run = await runPage(browser, `http://127.0.0.1:${slowServer.address().port}`, ['-start:90'],
                              { onPage: recordStatus, waitMs: 0 });
    const ready = await waitInPage(run.page, () => !document.getElementById('start').disabled);
    const lines = await run.page.evaluate(() => window.statusLines);
    check(ready && lines.includes('Starting…') && lines.at(-1) === 'Ready',
          `the panel arriving slowly gets ready to start (status: ${lines.slice(-2).join(', then ')})`);
    checkConsole(run, 'the panel arriving slowly');
    await run.page.close();
  } finally {
    slowServer.close();
  }
}

// A phone, a small and a large tablet, a laptop.
const panelScreens = [{ width: 320, height: 640 }, { width: 390, height: 844 }, { width: 768, height: 1024 },
                      { width: 1280, height: 800 }];

// Run in the page: what is cut off or unreadable on the panel. Every text's box inside the
// card, no box beyond the screen's sides, and each text at 4.5:1 or more (WCAG's AA)
// against what is behind it where the poster is lightest: white dimmed by the poster's
// filter, under the card and any background between the card and the text.
function panelProblems() {
  const problems = [];
  const card = document.querySelector('.card');
  const cardBox = card.getBoundingClientRect();
  const screenWidth = document.documentElement.clientWidth;
  const name = element => element.id ? `#${element.id}` : `${element.tagName.toLowerCase()} "${
    element.textContent.trim().slice(0, 24)}"`;
  if (document.documentElement.scrollWidth > screenWidth)
    problems.push(`the page scrolls sideways (${document.documentElement.scrollWidth} of ${screenWidth} px)`);
  for (const element of card.querySelectorAll('*')) {
    const box = element.getBoundingClientRect();
    if (box.width > 0 && (box.left < -0.5 || box.right > screenWidth + 0.5))
      problems.push(`${name(element)} reaches beyond the screen (${box.left.toFixed(0)} to ${box.right.toFixed(0)})`);
  }
  const rgba = text => {
    const [r, g, b, a = 1] = text.match(/[\d.]+/g).map(Number);
    return { r, g, b, a };
  };
  const over = (top, bottom) => ({ r: top.a * top.r + (1 - top.a) * bottom.r, g: top.a * top.g + (1 - top.a) * bottom.g,
                                   b: top.a * top.b + (1 - top.a) * bottom.b, a: 1 });
  const luminance = ({ r, g, b }) => [r, g, b].map(v => v / 255)
    .map(v => v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4)
    .reduce((sum, v, i) => sum + v * [0.2126, 0.7152, 0.0722][i], 0);
  const brightness = Number(/brightness\(([\d.]+)\)/.exec(getComputedStyle(document.getElementById('poster')).filter)?.[1] ?? 1);
  const lightestPoster = { r: 255 * brightness, g: 255 * brightness, b: 255 * brightness, a: 1 };
  const walker = document.createTreeWalker(card, NodeFilter.SHOW_TEXT);
  for (let text = walker.nextNode(); text; text = walker.nextNode()) {
    const element = text.parentElement;
    if (!text.textContent.trim() || element.closest('[hidden], :disabled')) continue;
    const range = document.createRange();
    range.selectNodeContents(text);
    for (const box of range.getClientRects()) {
      if (box.left < cardBox.left - 0.5 || box.right > cardBox.right + 0.5 || box.top < cardBox.top - 0.5 ||
          box.bottom > cardBox.bottom + 0.5) {
        problems.push(`${name(element)} is outside the card`);
        break;
      }
    }
    const layers = [];
    for (let e = element; e && e !== card.parentElement; e = e.parentElement) layers.push(rgba(getComputedStyle(e).backgroundColor));
    const behind = layers.reverse().reduce((below, layer) => over(layer, below), lightestPoster);
    const ink = over(rgba(getComputedStyle(element).color), behind);
    const [light, dark] = [luminance(ink), luminance(behind)].sort((x, y) => y - x);
    const contrast = (light + 0.05) / (dark + 0.05);
    if (contrast < 4.5) problems.push(`${name(element)} is at ${contrast.toFixed(1)}:1`);
  }
  return [...new Set(problems)];
}

// The end offers a way on: "Watch again" from a second, with "calm" as it was, no reload;
// a second the show does not have is refused in the panel, and the choice stays.
async function checkWatchAgain(page) {
  const offered = await page.evaluate(() => !document.getElementById('again').hidden &&
                                            document.getElementById('calm').checked);
  check(offered, '"Watch again" is offered at the end, with "calm" still ticked');
  await page.fill('#from', '4:40');
  await page.click('#again');
  await waitInPage(page, () => document.getElementById('status').textContent !== 'Starting…', null, 60_000);
  const refused = await statusLine(page);
  check(refused === 'The show cannot take "-start:280": not a number from 0 to 271.' &&
        await page.evaluate(() => !document.getElementById('again').disabled), `from 4:40 is refused: "${refused}"`);
  await page.evaluate(() => { window.pageLoads = (window.pageLoads ?? 0) + 1; });
  await page.fill('#from', '4:29');
  await page.click('#again');
  const again = await Promise.race([page.evaluate(() => window.showResult),
                                    new Promise(done => setTimeout(() => done({ status: 'timeout' }), 60_000))]);
  const after = await page.evaluate(() => ({ time: window.showTime, search: location.search, same: window.pageLoads === 1 }));
  check(again.status === 0 && after.time >= 269 && after.same && after.search.split('&').includes('-calm'),
        `"Watch again" from 4:29 plays to the end in the same page, with -calm (${after.search}, last ${after.time} s)`);
}

// `make serve-web`'s server: each file as its brotli or gzip copy when the request takes
// that encoding (with Content-Encoding saying so), as itself otherwise; the page loads
// through it and counts the bytes as they were before compression.
const sourceDir = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..');
const freePort = () => new Promise(done => {
  const probe = createServer().listen(0, '127.0.0.1', () => {
    const { port } = probe.address();
    probe.close(() => done(port));
  });
});
const rawGet = (url, acceptEncoding) => new Promise((done, failed) => {
  get(url, { headers: { 'accept-encoding': acceptEncoding } }, response => {
    const chunks = [];
    response.on('data', chunk => chunks.push(chunk));
    response.on('end', () => done({ headers: response.headers, body: Buffer.concat(chunks) }));
  }).on('error', failed);
});
const encodings = [
  { accept: 'gzip, deflate, br', sent: 'br', decode: brotliDecompressSync },
  { accept: 'gzip', sent: 'gzip', decode: gunzipSync },
  { accept: 'gzip, br;q=0', sent: 'gzip', decode: gunzipSync },
  { accept: 'identity', sent: undefined, decode: body => body },
];
async function checkCompressedServing(browser) {
  const port = await freePort();
  const server = spawn('bash', [join(sourceDir, 'scripts', 'serve-web.sh'), 'serve', webBuild, String(port)],
                       { stdio: 'ignore' });
  const served = `http://127.0.0.1:${port}`;
  try {
    const deadline = Date.now() + 20_000;
    let answered = false;
    while (!answered && Date.now() < deadline && server.exitCode === null) {
      answered = await rawGet(`${served}/index.html`, 'identity').then(() => true, () => false);
      if (!answered) await new Promise(done => setTimeout(done, 100));
    }
    check(answered, `make serve-web answers on ${served} (exit ${server.exitCode})`);
    if (!answered) return;
    const original = readFileSync(join(webBuild, 'quellbright.wasm'));
    for (const { accept, sent, decode } of encodings) {
      const { headers, body } = await rawGet(`${served}/quellbright.wasm`, accept);
      const same = decode(body).equals(original);
      check(headers['content-encoding'] === sent && headers['content-type'] === 'application/wasm' && same,
            `asked with "${accept}", quellbright.wasm comes as ${sent ?? 'itself'}: ${body.length} bytes for ${
              original.length} (Content-Encoding ${headers['content-encoding']}, ${same ? 'the same' : 'other'} bytes)`);
    }
    const wire = {};
    const recordEncodings = page => page.on('response', async response => {
      wire[new URL(response.url()).pathname] = await response.headerValue('content-encoding');
    });
    const run = await runPage(browser, served, [], { onPage: recordEncodings, waitMs: 0 });
    const ready = await waitInPage(run.page, () => !document.getElementById('start').disabled);
    check(ready && ['br', 'gzip'].includes(wire['/quellbright.data']),
          `the page loads through make serve-web, its package as ${wire['/quellbright.data']} (status: ${
            await statusLine(run.page)})`);
    checkConsole(run, 'the page through make serve-web');
    await run.page.close();
  } finally {
    server.kill();
  }
}

// Strict hosts: a file served with headers the browser holds to. Each failure is one line
// naming the file, what the host sent and what it should send; the browser's own console
// line about it is expected, and no other. The .wasm is compiled from the bytes the page
// fetched, so its type does not matter.
const withHeaders = headers => async route => {
  const response = await route.fetch();
  await route.fulfill({ response, headers: { ...response.headers(), ...headers } });
};
const strictHosts = [
  { name: 'quellbright.js as text/plain with nosniff', file: '**/quellbright.js',
    answer: withHeaders({ 'content-type': 'text/plain', 'x-content-type-options': 'nosniff' }),
    line: 'quellbright.js was sent as "text/plain" with nosniff, which the browser will not run: the host should ' +
          'send it as text/javascript.', console: /Refused to execute script .*MIME type \('text\/plain'\)/ },
  { name: 'a policy that allows no WebAssembly', file: '**/index.html*',
    answer: withHeaders({ 'content-security-policy': "script-src 'self'" }),
    line: 'quellbright.wasm was refused by the host\'s Content-Security-Policy ("script-src \'self\'"): it should ' +
          'allow \'wasm-unsafe-eval\' in script-src.', console: /Content Security Policy/ },
  { name: 'a policy that allows the page\'s scripts and WebAssembly', file: '**/index.html*',
    answer: withHeaders({ 'content-security-policy': "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'" }),
    line: 'Ready' },
  { name: 'quellbright.wasm as application/octet-stream with nosniff', file: '**/quellbright.wasm',
    answer: withHeaders({ 'content-type': 'application/octet-stream', 'x-content-type-options': 'nosniff' }),
    line: 'Ready' },
];
async function checkStrictHosts(browser, address) {
  for (const { name, file, answer, line, console: browserLine } of strictHosts) {
    const run = await runPage(browser, address, [], { onPage: page => page.route(file, answer), waitMs: 0 });
    const { page } = run;
    await waitInPage(page, () => !document.getElementById('start').disabled ||
                                 document.getElementById('status').classList.contains('failed'));
    const said = await statusLine(page);
    check(said === line, `${name}: "${said}"`);
    const unexpected = run.problems.filter(problem => !browserLine?.test(problem));
    checkConsole({ problems: unexpected }, name);
    await page.close();
  }
}

// A wrong address is refused before Start, by the program's own switch rules, in the
// panel, with the nearest address that starts.
const refusedAddresses = [
  { switches: ['-bogus', '-calm'], line: 'The address asks for "-bogus", which the show cannot take: unknown switch.',
    nearest: '?-calm' },
  { switches: ['-start:abc'], line: 'The address asks for "-start:abc", which the show cannot take: not a number ' +
    'from 0 to 271.', nearest: '' },
  { switches: ['-start:999'], line: 'The address asks for "-start:999", which the show cannot take: not a number ' +
    'from 0 to 271.', nearest: '' },
  { switches: ['-strat:90'], line: 'The address asks for "-strat:90", which the show cannot take: unknown switch ' +
    '(did you mean -start?).', nearest: '?-start:90' },
];
async function checkRefusedAddresses(browser, address) {
  for (const { switches, line, nearest } of refusedAddresses) {
    const run = await runPage(browser, address, switches, { waitMs: 60_000 });
    const { page, status } = run;
    const said = await statusLine(page);
    const offered = await page.evaluate(() => {
      const link = document.querySelector('#refusal a');
      return link && new URL(link.href).search;
    });
    const startShown = await page.evaluate(() => !document.getElementById('start').hidden);
    check(status === 'refused' && said === line && offered === nearest && !startShown,
          `?${switches.join('&')} is refused before Start: "${said}", offering "?${offered?.slice(1)}"`);
    checkConsole(run, `?${switches.join('&')}`);
    await page.close();
  }
}

// What a viewer sees when the package cannot be had: one line, and no Start.
// The browser says what it could not load on the console too: that line and no other.
const failedDownloads = [
  { name: 'a 404', answer: route => route.fulfill({ status: 404, body: '' }),
    line: /^quellbright\.data could not be fetched: 404/, console: /Failed to load resource: .*404/ },
  { name: 'the server gone', answer: route => route.abort('connectionrefused'),
    line: /^quellbright\.data could not be fetched: the server did not answer\.$/,
    console: /Failed to load resource: net::ERR_CONNECTION_REFUSED/ },
];
async function checkFailedDownloads(browser, address) {
  for (const { name, answer, line, console: browserLine } of failedDownloads) {
    const missingPackage = page => page.route('**/quellbright.data', answer);
    const run = await runPage(browser, address, [], { onPage: missingPackage, waitMs: scaledMs(20_000) });
    const { page, status } = run;
    const said = await statusLine(page);
    const startShown = await page.evaluate(() => !document.getElementById('start').hidden);
    check(status === 'failed' && line.test(said) && !startShown, `${name} for the package gives one line: "${said}"`);
    checkConsole({ problems: run.problems.filter(problem => !browserLine.test(problem)) }, name);
    await page.close();
  }
}

// Each frame the program shows of the show tells the page its show time (window.showTime);
// when each came is kept in window.shownAt too (performance.now()), so that a test can
// tell frames that stopped from frames that are slow.
const countFrames = page => page.addInitScript(() => {
  window.shownAt = [];
  let time = null;
  Object.defineProperty(window, 'showTime', {
    configurable: true,
    get: () => time,
    set: seconds => {
      time = seconds;
      if (seconds !== null) window.shownAt.push(performance.now());
    },
  });
});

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

// The player's keys as a viewer presses them, and the address following the show, started
// with "calm" ticked (a small back buffer keeps the frames cheap; the keys do not mind).
async function checkKeys(browser, address) {
  // SDL 2's one audio output in the browser is a ScriptProcessorNode, which the browser
  // calls deprecated at every one made: one for the run, however often the keys seek.
  let deprecations = 0;
  const watch = async page => {
    page.on('console', message => {
      if (/ScriptProcessorNode is deprecated/.test(message.text())) deprecations++;
    });
    await listen(page);
    await countFrames(page);
  };
  const run = await runPage(browser, address, ['-start:20', '-width:320', '-height:240'],
                            { waitMs: 0, touch: true, onPage: watch });
  const { page } = run;
  const time = () => page.evaluate(() => window.showTime);
  await waitInPage(page, () => !document.getElementById('start').disabled);
  await page.check('#calm');
  await page.click('#start');
  const landed = await waitInPage(page, () => window.showTime >= 20, null, 120_000);
  check(landed, `the show starts at 20 s (shows ${await time()})`);
  const follows = await waitInPage(page, () => {
    const second = Number(/-start:(\d+)/.exec(location.search)?.[1]);
    return second > 20 && Math.abs(second - Math.floor(window.showTime)) <= 1;
  }, null, 10_000);
  check(follows, `the address keeps the second on screen (${await addressSecond(page)} at ${await time()} s)`);
  const calmKept = await page.evaluate(() => location.search.split('&').includes('-calm'));
  check(calmKept, `"calm" ticked at Start runs -calm, and the address keeps it (${
    await page.evaluate(() => location.search)})`);

  // A paused show tells no more show times: paused once none came for five of the run's
  // frame intervals (half a second at least); then none for 1.5 s more holds it.
  const pictureStopped = () => waitInPage(page, () => {
    const at = window.shownAt;
    const interval = at.length > 10 ? (at.at(-1) - at.at(-11)) / 10 : 100;
    return performance.now() - at.at(-1) > Math.max(500, 5 * interval);
  }, null, 10_000);

  // On a touch screen: a tap on the picture holds it, a second one lets it go on.
  const picture = await page.locator('#canvas').boundingBox();
  const tap = () => page.touchscreen.tap(picture.x + picture.width / 2, picture.y + picture.height / 2);
  await tap();
  const tapStopped = await pictureStopped();
  const tapped = await time();
  await page.waitForTimeout(1500);  // what a pause holds is judged over time
  const tapHeld = await time();
  await tap();
  const resumed = await waitInPage(page, t => window.showTime > t, tapHeld, 10_000);
  check(tapStopped && tapped === tapHeld && resumed, `a tap holds the picture (${tapped} then ${tapHeld}) and a tap resumes it (${
    await time()})`);
  const button = await page.evaluate(() => {
    const box = document.getElementById('fullscreen').getBoundingClientRect();
    return { width: box.width, height: box.height, inside: box.left >= 0 && box.bottom <= innerHeight &&
             box.right <= innerWidth, shown: getComputedStyle(document.getElementById('fullscreen')).opacity };
  });
  check(button.inside && button.height >= 44 && Number(button.shown) === 1,
        `the full-screen button is on the screen, ${button.width.toFixed(0)} x ${button.height.toFixed(0)} px`);

  await page.keyboard.press('Space');
  const stopped = await pictureStopped();
  const paused = await time();
  await page.waitForTimeout(1500);  // what a pause holds is judged over time
  const held = await time();
  check(stopped && held === paused, `Space holds the picture: no frame for 1.5 s (${paused} then ${held})`);

  // Period, paused: one frame of 1/60 s on from the frame on screen, each time.
  const steps = [];
  for (let i = 0, before = held; i < 3; i++) {
    await page.keyboard.press('Period');
    await waitInPage(page, t => window.showTime !== t, before, 10_000);
    const now = await time();
    steps.push(now - before);
    before = now;
  }
  check(steps.every(step => Math.abs(step - 1 / 60) < 1e-9),
        `Period steps 1/60 s each time (${steps.map(step => step.toFixed(6)).join(', ')} s)`);
  const stepped = await time();

  await page.keyboard.press('ArrowRight');
  const moved = await waitInPage(page, t => window.showTime >= t + 5 - 1e-6, stepped, 60_000);
  const after = await time();
  check(moved && after - stepped < 5 + 1 / 30 + 1e-6, `Right moves the time 5 s on (${stepped} to ${after})`);
  const kept = await waitInPage(page, t => location.search.includes(`-start:${Math.floor(t)}`), after, 3_000);
  check(kept, `the address follows the seek (${await addressSecond(page)})`);
  // Resumed after the seek, the music is heard again from where the picture landed.
  await page.evaluate(() => { window.loudestSample = 0; });
  await page.keyboard.press('Space');
  const heardAgain = await waitInPage(page, () => window.loudestSample > 0.05, null, 20_000);
  check(heardAgain, `resumed after the seek, the music is heard (loudest sample ${
    (await page.evaluate(() => window.loudestSample)).toFixed(3)})`);
  const fullScreen = () => page.evaluate(() => document.fullscreenElement?.id ?? null);
  check(await fullScreen() === null, 'the keys leave the page as it was, not full screen');

  await page.keyboard.press('Alt+Enter');
  const entered = await waitInPage(page, () => document.fullscreenElement?.id === 'canvas', null, 5_000);
  await page.keyboard.press('Alt+Enter');
  const left = await waitInPage(page, () => document.fullscreenElement === null, null, 5_000);
  check(entered && left, 'Alt+Enter takes the picture full screen and back');

  await page.keyboard.press('Escape');
  const ended = await Promise.race([page.evaluate(() => window.showResult),
                                    new Promise(done => setTimeout(() => done({ status: 'timeout' }), scaledMs(20_000)))]);
  check(ended.status === 0, `Escape ends the show (status ${ended.status})`);
  check(deprecations === 1, `the browser called the audio output deprecated once, for all the seeks and steps (${
    deprecations} times)`);
  checkConsole(run, 'the keys');
  await page.close();
}

const server = await serve(webBuild);
const address = `http://127.0.0.1:${server.address().port}`;
const browser = await launch('swiftshader');

try {
  const stills = join(webBuild, 'test-stills');
  mkdirSync(stills, { recursive: true });
  await checkStartPanel(browser, address, stills);
  await checkSlowStart(browser);
  await checkFailedDownloads(browser, address);
  await checkRefusedAddresses(browser, address);
  await checkStrictHosts(browser, address);
  await checkCompressedServing(browser);
  await checkKeys(browser, address);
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

  const calmStills = join(webBuild, 'test-calm');
  for (const name of ['calm', 'plain']) mkdirSync(join(calmStills, name), { recursive: true });
  await checkCalm(calmStills);

  // From the start on the real clock, loading screen and all, as a viewer opens the page.
  const heard = await runPage(browser, address, ['-automation'], { onPage: listen, waitMs: 0 });
  await waitInPage(heard.page, () => window.loudestSample > 0.05, null, 180_000);
  const loudest = await heard.page.evaluate(() => window.loudestSample);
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

  const ending = await runPage(browser, address, ['-start:268', '-constantframetime:0.05', '-calm', '-automation']);
  check(ending.status === 0, `the page ends by itself after the show (status ${ending.status})`);
  await checkWatchAgain(ending.page);
  checkConsole(ending, 'the show\'s end');
  await ending.page.close();
} finally {
  await browser.close();
  server.close();
}

console.log(failures === 0 ? 'browser tests: all passed' : `browser tests: ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
