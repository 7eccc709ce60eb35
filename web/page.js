// The start panel of the browser build: it downloads the program and its package (counting
// the bytes), checks the address's switches by the program's own rules, starts the show
// at Start, keeps the second on screen in the address, and at the end offers to watch
// again. A file served so that the browser will not take it gets one line naming the file,
// what the host sent and what it should send.
'use strict';
const canvas = document.getElementById('canvas');
const panel = document.getElementById('panel');
const statusLine = document.getElementById('status');
const refusalLine = document.getElementById('refusal');
const bar = document.querySelector('#bar > div');
const startButton = document.getElementById('start');
const againButton = document.getElementById('again');
const fromChoice = document.getElementById('from-choice');
const fromField = document.getElementById('from');
const calmChoice = document.getElementById('calm');
const fullscreenButton = document.getElementById('fullscreen');

// The two downloads and their sizes in bytes, as the build made them.
const downloads = JSON.parse(document.getElementById('build-facts').textContent);

// The program's switches come from the address's query: ?-start:60&-windowed.
const programArguments = location.search.slice(1).split('&').filter(Boolean).map(decodeURIComponent);
// The "calm" choice is -calm: ticked when the address asks for it, and what it says at Start.
const isCalm = argument => /^[-/]calm$/i.test(argument);
calmChoice.checked = programArguments.some(isCalm);
// Tests (and anyone who passes -automation) start at once; browsers let a page play
// sound only after a gesture, or with an autoplay policy that allows it.
const automated = programArguments.includes('-automation');

// -start:SECONDS, spelt as the program reads it ("-" or "/", any case).
const startSwitch = /^[-/]start:/i;
const clock = seconds => `${Math.floor(seconds / 60)}:${String(Math.floor(seconds % 60)).padStart(2, '0')}`;

function say(text) { statusLine.textContent = text; }

// Ends of the run, for whoever drives the page (window.showResult) and for the viewer;
// a run after one that ended (watching again) has its own.
let resultGiven = false;
function awaitShowResult() {
  window.showResult = new Promise(resolve => {
    window.resolveShow = result => {
      resultGiven = true;
      resolve(result);
    };
  });
  resultGiven = false;
}
awaitShowResult();

// One line when the show cannot be had; the page stops there.
let failed = false;
function fail(line) {
  if (failed) return;
  failed = true;
  say(line);
  statusLine.classList.add('failed');
  document.getElementById('bar').hidden = true;
  startButton.hidden = true;
  againButton.hidden = true;
  window.resolveShow({ status: 'failed', reason: line });
}

// The second on screen, as the program last said (window.showTime, for tests too), and the
// address that keeps it: ?-start:S in place of any -start there was, the rest as it was.
window.showTime = null;
let addressSecond = null;
// The switches the program runs with: the address's, with -calm as the choice says at Start.
let runArguments = programArguments;
const addressOf = switches => `${location.pathname}?${switches
  .map(argument => encodeURIComponent(argument).replace(/%3A/gi, ':').replace(/%2C/gi, ',')).join('&')}${location.hash}`;
const addressWith = second => addressOf([`-start:${second}`, ...runArguments.filter(a => !startSwitch.test(a))]);
function keepAddress() {
  if (window.showTime === null) return;
  const second = Math.floor(window.showTime);
  if (second === addressSecond) return;
  addressSecond = second;
  history.replaceState(null, '', addressWith(second));
}
let addressTimer = null;

function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else canvas.requestFullscreen().catch(() => {});
  // Keys go on to the show, not to a button that kept the focus.
  canvas.focus();
}

// The program's own switch rules, asked before Start: null when the switches would run,
// otherwise what is refused, why, and the nearest switches that would run.
function refusalOf(program, switches) {
  const [subject, reason, ...nearest] =
    program.ccall('CheckPageSwitches', 'string', ['string'], [switches.join('\n')]).split('\n');
  return subject ? { subject, reason, nearest: nearest.filter(Boolean) } : null;
}

// The refusal in the page's words, with a link to the nearest address that starts.
function showRefusal({ subject, reason, nearest }, inAddress) {
  // The program's pointer to -help is for its command line; a visitor has the panel.
  const why = reason.replace(/\s*\(-help lists [^)]*\)/, '');
  say(`${inAddress ? 'The address asks for' : 'The show cannot take'} "${subject}"${
    inAddress ? ', which the show cannot take' : ''}: ${why}.`);
  statusLine.classList.add('failed');
  refusalLine.hidden = !inAddress;
  if (!inAddress) return;
  const link = document.createElement('a');
  link.href = addressOf(nearest);
  link.textContent = nearest.length ? `?${nearest.join('&')}` : 'the show from its start';
  refusalLine.replaceChildren('The nearest address that starts: ', link, '.');
}

let lastErrorLine = '';
let running = false;
let compiledProgram = null;  // the WebAssembly module, compiled once for every run
let packageData = null;

// A fresh instance of the program (the last run's ended with its exit), resolved once its
// runtime is up; the package and the compiled code are the ones downloaded at first.
function createProgram() {
  return new Promise(ready => {
    const program = {
      canvas,
      print: text => console.log(text),
      printErr: text => {
        lastErrorLine = text;
        console.error(text);
      },
      onShowTime: seconds => { window.showTime = seconds; },
      onAbort: reason => fail(`The show could not start: ${reason}`),
      getPreloadedPackage: () => packageData,
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(compiledProgram, imports).then(instance => receive(instance, compiledProgram),
                                                               error => fail(`The show could not start: ${error}`));
        return {};
      },
      onRuntimeInitialized: () => ready(program),
      onExit: ended,
    };
    window.Module = program;  // tests read the program's files through it
    createQuellbright(program);
  });
}

function run(program, switches) {
  if (resultGiven) awaitShowResult();
  document.body.classList.add('playing');
  panel.hidden = true;
  fullscreenButton.hidden = false;
  canvas.focus();
  runArguments = switches;
  addressSecond = null;
  addressTimer = setInterval(keepAddress, 1000);
  running = true;
  program.callMain(switches);
}

// The switches at Start: the address's, with -calm as the choice says.
function chosenSwitches(switches) {
  const others = switches.filter(argument => !isCalm(argument));
  return calmChoice.checked ? [...others, '-calm'] : others;
}

function ended(status) {
  running = false;
  clearInterval(addressTimer);
  document.body.classList.remove('playing');
  panel.hidden = false;
  fullscreenButton.hidden = true;
  if (document.fullscreenElement) document.exitFullscreen();
  say(status === 0 ? 'The end.' : `The show stopped (status ${status}): ${lastErrorLine}`);
  startButton.hidden = true;
  againButton.hidden = false;
  againButton.disabled = false;
  fromChoice.hidden = false;
  againButton.focus();
  window.resolveShow({ status });
}

// "1:30" or "90" in the field: the second to watch from; empty: the show's start. What is
// not minutes and seconds goes to the program as it stands, whose rules judge it.
function fromSwitches() {
  const text = fromField.value.trim();
  const others = runArguments.filter(argument => !startSwitch.test(argument));
  if (text === '') return others;
  const minutes = /^(\d+):(\d\d?(?:\.\d+)?)$/.exec(text);
  return [`-start:${minutes ? Number(minutes[1]) * 60 + Number(minutes[2]) : text}`, ...others];
}

async function watchAgain() {
  againButton.disabled = true;
  statusLine.classList.remove('failed');
  say('Starting…');
  const switches = chosenSwitches(fromSwitches());
  const program = await createProgram();
  const refusal = refusalOf(program, switches);
  if (refusal) {
    showRefusal(refusal, false);
    againButton.disabled = false;
    return;
  }
  run(program, switches);
}

// Ready at first: the address checked, Start offered (at once under -automation).
function programReady(program) {
  bar.style.width = '100%';
  const refusal = refusalOf(program, programArguments);
  if (refusal) {
    startButton.hidden = true;
    showRefusal(refusal, true);
    window.resolveShow({ status: 'refused', reason: statusLine.textContent });
    return;
  }
  const startArgument = programArguments.find(argument => startSwitch.test(argument));
  if (startArgument !== undefined) startButton.textContent = `Start from ${clock(Number(startArgument.slice(7)))}`;
  say('Ready');
  startButton.disabled = false;
  startButton.focus();
  const start = () => run(program, chosenSwitches(programArguments));
  startButton.addEventListener('click', start, { once: true });
  if (automated) start();
}

// A tap on the picture is Space, as the program's keys have it: pause, and resume.
function pressKey(key, code, keyCode) {
  for (const type of ['keydown', 'keyup']) {
    const event = new KeyboardEvent(type, { key, code, bubbles: true, cancelable: true });
    for (const name of ['keyCode', 'which']) Object.defineProperty(event, name, { get: () => keyCode });
    canvas.dispatchEvent(event);
  }
}
canvas.addEventListener('pointerup', event => {
  if (running && event.pointerType === 'touch') pressKey(' ', 'Space', 32);
});
canvas.addEventListener('contextmenu', event => event.preventDefault());

againButton.addEventListener('click', watchAgain);
fullscreenButton.addEventListener('click', toggleFullscreen);
// Alt+Enter must reach the Fullscreen API inside the key's own event, which the
// program's frame loop never runs in; the page owns full screen, so the program never
// sees the key.
window.addEventListener('keydown', event => {
  if (event.key === 'Enter' && event.altKey) {
    event.preventDefault();
    event.stopPropagation();
    toggleFullscreen();
  }
}, true);

// What a strict host's Content-Security-Policy refused, as the browser reports it.
let refusedByPolicy = null;
document.addEventListener('securitypolicyviolation', event => {
  refusedByPolicy ??= { directive: event.effectiveDirective, policy: event.originalPolicy, what: event.blockedURI };
});

// The package and the program's code, fetched here (rather than by the loader) to say how
// far they have come, in bytes, and to say why when one cannot be had.
const megabytes = bytes => (bytes / 1e6).toFixed(1);
const totalBytes = Object.values(downloads).reduce((sum, bytes) => sum + bytes, 0);
let loadedBytes = 0;
class LoadFailure extends Error {}

// Once one download fails the other is stopped: the failure's line stays.
const downloadsWanted = new AbortController();

async function download(name) {
  let response;
  try {
    response = await fetch(name, { signal: downloadsWanted.signal });
  } catch {
    throw new LoadFailure(`${name} could not be fetched: the server did not answer.`);
  }
  if (!response.ok)
    throw new LoadFailure(`${name} could not be fetched: ${response.status} ${response.statusText}`.trim() + '.');
  const reader = response.body.getReader();
  let bytes = new Uint8Array(downloads[name]);
  let length = 0;
  for (;;) {
    let chunk;
    try {
      chunk = await reader.read();
    } catch {
      throw new LoadFailure(`${name} broke off after ${megabytes(length)} MB: the server stopped answering.`);
    }
    if (chunk.done) break;
    if (length + chunk.value.length > bytes.length) {  // a build other than the page's
      const larger = new Uint8Array(2 * (length + chunk.value.length));
      larger.set(bytes.subarray(0, length));
      bytes = larger;
    }
    bytes.set(chunk.value, length);
    length += chunk.value.length;
    loadedBytes += chunk.value.length;
    bar.style.width = Math.min(100, 100 * loadedBytes / totalBytes) + '%';
    say(`Loading the show: ${megabytes(loadedBytes)} of ${megabytes(totalBytes)} MB`);
  }
  return length === bytes.length ? bytes.buffer : bytes.buffer.slice(0, length);
}

// The program's code, compiled from the downloaded bytes (so the host's type for the .wasm
// does not matter); a policy that forbids WebAssembly is named with what it should allow.
async function compile(wasmBinary) {
  try {
    return await WebAssembly.compile(wasmBinary);
  } catch (error) {
    if (refusedByPolicy || /Content Security Policy/i.test(error.message)) {
      const policy = refusedByPolicy?.policy ?? /directive: "([^"]*)"/.exec(error.message)?.[1] ?? 'its policy';
      throw new LoadFailure(`quellbright.wasm was refused by the host's Content-Security-Policy ("${policy}"): ` +
                            `it should allow 'wasm-unsafe-eval' in script-src.`);
    }
    throw new LoadFailure(`quellbright.wasm could not be compiled: ${error.message}`);
  }
}

// Why quellbright.js would not run: a type the browser refuses to run as a script (with
// nosniff, or a type that is never a script), or the host's policy.
async function scriptFailure() {
  const name = 'quellbright.js';
  if (refusedByPolicy)
    return `${name} was refused by the host's Content-Security-Policy ("${refusedByPolicy.policy}"): ` +
           `it should allow the page's own scripts ('self') in script-src.`;
  let response;
  try {
    response = await fetch(name);
  } catch {
    return `${name} could not be fetched: the server did not answer.`;
  }
  if (!response.ok) return `${name} could not be fetched: ${response.status} ${response.statusText}`.trim() + '.';
  const type = response.headers.get('content-type') ?? '';
  const nosniff = /nosniff/i.test(response.headers.get('x-content-type-options') ?? '');
  if (!/^(text|application)\/(javascript|ecmascript|x-javascript)\b/i.test(type))
    return `${name} was sent as "${type || 'no type'}"${nosniff ? ' with nosniff' : ''}, which the browser will ` +
           `not run: the host should send it as text/javascript.`;
  return `${name} could not be run.`;
}

function loadScript() {
  return new Promise((loaded, refused) => {
    const script = document.createElement('script');
    script.src = 'quellbright.js';
    script.onload = loaded;
    script.onerror = () => scriptFailure().then(line => refused(new LoadFailure(line)));
    document.body.appendChild(script);
  });
}

async function load() {
  try {
    const [data, wasmBinary] = await Promise.all([download('quellbright.data'), download('quellbright.wasm')]);
    say('Starting…');
    packageData = data;
    [compiledProgram] = await Promise.all([compile(wasmBinary), loadScript()]);
    programReady(await createProgram());
  } catch (error) {
    fail(error instanceof LoadFailure ? error.message : `The show could not load: ${error}`);
    downloadsWanted.abort();
  }
}

if (!document.createElement('canvas').getContext('webgl2')) {
  fail('This browser has no WebGL 2, which the show needs.');
} else {
  load();
}
