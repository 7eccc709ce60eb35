// Fills the browser page's template with what the build knows, so that the page says what
// the show is before a byte of it has loaded: the closing roll's title, production line and
// credits (closing-roll.txt, which contentgen writes beside the native build's content), the
// player's keys (the native program's own -help), the show's length (kShowEnd in
// frame/dispatch.h), its one-line summary (packaging/description.txt), the flashes
// measured by `make flash-report` (docs/flashes.md), the poster's second, and the sizes of
// the two downloads, for the loading line.
//
// The template names each value as {{name}}; a name it uses that is not known here, or a
// value that cannot be read, stops the build with one line saying which.
//
// Use: node web/make_page.mjs TEMPLATE OUTPUT SOURCE_DIR NATIVE_BUILD WEB_BUILD POSTER_SECOND
import { execFileSync } from 'node:child_process';
import { readFileSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';

const [template, output, sourceDir, nativeBuild, webBuild, posterSecond] = process.argv.slice(2);

function fail(what, reason) {
  console.error(`make_page: ${what}: ${reason}`);
  process.exit(1);
}

function read(path) {
  try {
    return readFileSync(path, 'utf8');
  } catch (error) {
    return fail(path, error.code === 'ENOENT' ? 'missing' : error.message);
  }
}

const escapeHtml = text => text.replace(/[&<>"]/g, c => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' })[c]);
const clock = seconds => `${Math.floor(seconds / 60)}:${String(Math.floor(seconds % 60)).padStart(2, '0')}`;

// The closing roll's lines, "kind<TAB>text" each.
function closingRoll() {
  const path = join(nativeBuild, 'closing-roll.txt');
  const lines = read(path).split('\n').filter(Boolean).map(row => {
    const [kind, text] = row.split('\t');
    return { kind, text };
  });
  const first = kind => lines.find(line => line.kind === kind)?.text ?? fail(path, `no ${kind} line`);
  const credits = [];
  lines.forEach((line, i) => {
    if (line.kind === 'role' && lines[i + 1]?.kind === 'name') credits.push([line.text, lines[i + 1].text]);
  });
  if (credits.length === 0) fail(path, 'no role and name lines');
  const all = kind => lines.filter(line => line.kind === kind).map(line => line.text);
  return { title: first('title'), production: first('production'), heading: first('heading'), credits,
           greetings: all('greeting'), notes: all('note') };
}

// The Keys section of the program's -help: "  Space    pause or resume ..." rows.
function programKeys() {
  const program = join(nativeBuild, 'quellbright');
  let help;
  try {
    help = execFileSync(program, ['-help'], { encoding: 'utf8' });
  } catch (error) {
    return fail(program, `-help failed (${error.message.split('\n')[0]})`);
  }
  const lines = help.split('\n');
  const from = lines.findIndex(line => /^Keys\b.*:$/.test(line));
  if (from < 0) fail(program, '-help lists no keys');
  const keys = [];
  for (const line of lines.slice(from + 1)) {
    const row = /^  (\S.*?)\s{2,}(\S.*)$/.exec(line);
    // -help wraps a long row: its text goes on in the lines indented deeper.
    const more = /^ {3,}(\S.*)$/.exec(line);
    if (row) keys.push([row[1], row[2]]);
    else if (more && keys.length) keys[keys.length - 1][1] += ` ${more[1]}`;
    else break;
  }
  return keys;
}

function showSeconds() {
  const path = join(sourceDir, 'frame', 'dispatch.h');
  const match = /kShowEnd\s*=\s*(\d+(?:\.\d+)?)/.exec(read(path));
  return match ? Number(match[1]) : fail(path, 'no kShowEnd');
}

// The flash report's summary: "**As made: 39 of the show's 271 seconds fail**, at most
// 12.0 general ... **With `-calm`: 0 seconds fail**, at most 2.0 general ...".
function flashes() {
  const path = join(sourceDir, 'docs', 'flashes.md');
  const text = read(path);
  const made = /\*\*As made: (\d+) of the show's \d+ seconds fail\*\*, at most\s+([\d.]+)\s+general/.exec(text);
  const calm = /\*\*With `-calm`: (\d+) seconds fail\*\*, at most\s+([\d.]+)\s+general/.exec(text);
  if (!made || !calm) fail(path, 'no "As made" and "With -calm" summary');
  return { failing: made[1], rate: Number(made[2]), calmFailing: calm[1], calmRate: Number(calm[2]) };
}

function downloadSizes() {
  const sizes = {};
  for (const name of ['quellbright.data', 'quellbright.wasm']) {
    try {
      sizes[name] = statSync(join(webBuild, name)).size;
    } catch {
      fail(join(webBuild, name), 'missing (the link step makes it)');
    }
  }
  return sizes;
}

const roll = closingRoll();
const summary = read(join(sourceDir, 'packaging', 'description.txt')).split('\n')[0].trim();
const seconds = showSeconds();
const length = clock(seconds);
const flashing = flashes();
const poster = clock(Number(posterSecond));
const values = {
  title: escapeHtml(roll.title),
  production: escapeHtml(roll.production),
  summary: escapeHtml(summary),
  length,
  showSeconds: String(seconds),
  flashingSeconds: flashing.failing,
  flashRate: String(flashing.rate),
  calmVerdict: flashing.calmFailing === '0' ? 'no second fails' : `${flashing.calmFailing} seconds fail`,
  calmRate: String(flashing.calmRate),
  posterAlt: `A still of the show at ${poster}`,
  credits: roll.credits.map(([role, name]) => `<dt>${escapeHtml(role)}</dt><dd>${escapeHtml(name)}</dd>`).join('\n'),
  greetings: `<span class="role">${escapeHtml(roll.heading)}</span> ${escapeHtml(roll.greetings.join('  ·  '))}`,
  notes: escapeHtml(roll.notes.join(' ')),
  keys: programKeys().map(([key, what]) => `<tr><th>${escapeHtml(key)}</th><td>${escapeHtml(what)}</td></tr>`)
    .join('\n'),
  downloads: JSON.stringify(downloadSizes()),
};

const page = read(template).replace(/\{\{(\w+)\}\}/g, (whole, name) => values[name] ?? fail(template, `unknown ${whole}`));
writeFileSync(output, page);
