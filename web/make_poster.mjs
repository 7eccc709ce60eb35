// Draws the poster behind the page's start panel (and its preview image): the native
// program's still of one second of the show, drawn offscreen, written as a JPEG.
// What the program says on the way (no audio device on a build machine) is shown only
// when the still cannot be had.
//
// Use: node web/make_poster.mjs NATIVE_BUILD SECOND OUTPUT.jpg
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

const [nativeBuild, second, output] = process.argv.slice(2);
const folder = mkdtempSync(join(tmpdir(), 'qb-poster-'));
try {
  const program = join(nativeBuild, 'quellbright');
  const run = spawnSync(program, [`-start:${second}`, `-screenshots:${second}`, `-screenshotdir:${folder}`,
                                  '-automation'],
                        { encoding: 'utf8', env: { ...process.env, SDL_VIDEODRIVER: 'offscreen' } });
  const still = join(folder, `shot-${second}.png`);
  if (run.status !== 0 || !existsSync(still)) {
    process.stderr.write(run.stderr || '');
    console.error(`make_poster: ${program}: no still of ${second} s (${run.error?.message ?? `exit ${run.status}`})`);
    process.exit(1);
  }
  const encode = spawnSync('ffmpeg', ['-v', 'error', '-y', '-i', still, '-q:v', '3', output], { encoding: 'utf8' });
  if (encode.status !== 0) {
    console.error(`make_poster: ${output}: ffmpeg failed (${(encode.stderr || encode.error?.message || '').trim()})`);
    process.exit(1);
  }
} finally {
  rmSync(folder, { recursive: true, force: true });
}
