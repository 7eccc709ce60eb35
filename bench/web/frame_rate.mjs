// Frames a second of the browser build in headless Chromium, scene by scene, on SwiftShader
// and on Mesa's llvmpipe through ANGLE, beside the native program on the same machine.
// Each run starts at a scene's second (-start runs the logic there undrawn, then draws
// every frame as fast as it can) and times 100 drawn frames between two stills.
//
// Use: node bench/web/frame_rate.mjs WEB_BUILD NATIVE_BUILD   (after `make web`; prints a
// Markdown table and the load average before and after)
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync, statSync } from 'node:fs';
import { cpus, loadavg, tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { launch, runPage, serve } from '../../web/test/page_driver.mjs';

const webBuild = resolve(process.argv[2] || 'build-web');
const nativeBuild = resolve(process.argv[3] || 'build');
const scenes = [[0, 50], [13, 64], [16, 90], [1, 110], [17, 140], [15, 157], [18, 215], [14, 232]];
const runLimitMs = 240_000;

// The page takes a still at the scene's second and another 2 s of show later, on 0.02-s
// frames: the time between the two files appearing is 100 drawn frames.
async function framesPerSecond(browser, address, second) {
  const frames = 100;
  const later = second + frames * 0.02;
  const { page } = await runPage(browser, address,
                                 [`-start:${second}`, `-screenshots:${second},${later}`, '-constantframetime:0.02',
                                  '-screenshotdir:/stills', '-automation'], { waitMs: 0 });
  const written = async name => page.evaluate(n => {
    try { return Module.FS.readdir('/stills').includes(n); } catch { return false; }
  }, name);
  const began = Date.now();
  let first = 0, last = 0;
  while (!last && Date.now() - began < runLimitMs) {
    await new Promise(done => setTimeout(done, 50));
    if (!first && await written(`shot-${second}.png`)) first = Date.now();
    if (first && await written(`shot-${later}.png`)) last = Date.now();
  }
  await page.close();
  return last ? frames / ((last - first) / 1000) : 0;
}

// The same two stills from the native program; the files' times give the interval.
function nativeFramesPerSecond(second) {
  const frames = 100;
  const later = second + frames * 0.02;
  const dir = mkdtempSync(join(tmpdir(), 'quellbright-fps-'));
  execFileSync(join(nativeBuild, 'quellbright'),
               [`-start:${second}`, `-screenshots:${second},${later}`, '-constantframetime:0.02',
                `-screenshotdir:${dir}`, '-automation'], { cwd: nativeBuild, stdio: 'ignore' });
  const interval = statSync(join(dir, `shot-${later}.png`)).mtimeMs - statSync(join(dir, `shot-${second}.png`)).mtimeMs;
  rmSync(dir, { recursive: true });
  return frames / (interval / 1000);
}

const loadBefore = loadavg()[0];
const server = await serve(webBuild);
const address = `http://127.0.0.1:${server.address().port}`;
const rows = [];
for (const backend of ['swiftshader', 'llvmpipe']) {
  const browser = await launch(backend);
  for (const [scene, second] of scenes) {
    const fps = await framesPerSecond(browser, address, second);
    rows.push({ backend, scene, second, fps });
    console.error(`${backend} scene ${scene} (${second} s): ${fps.toFixed(1)} fps`);
  }
  await browser.close();
}
server.close();
for (const [scene, second] of scenes) rows.push({ backend: 'native', scene, second, fps: nativeFramesPerSecond(second) });

console.log('| scene (at) | ' + scenes.map(([scene, second]) => `${scene} (${second})`).join(' | ') + ' |');
console.log('|---|' + scenes.map(() => '---|').join(''));
for (const backend of ['swiftshader', 'llvmpipe', 'native']) {
  const fps = rows.filter(row => row.backend === backend).map(row => row.fps.toFixed(0));
  console.log(`| ${backend} fps | ${fps.join(' | ')} |`);
}
console.log(`\nload average (1 min) before ${loadBefore.toFixed(1)}, after ${loadavg()[0].toFixed(1)}, on ${cpus().length} cores`);
