// The effect compilers as the browser build links them: glslang's HLSL front end and
// SPIRV-Cross, built for WebAssembly, run under node through hlsl_to_essl (web/hlsl_to_essl.cpp).
// - Direct3D 9 style shaders (a sprite's tex2D on a sampler2D, a vertex shader's
//   mul(position, WorldViewProjection)) come out as GLSL ES 3.00 that the reference compiler
//   (glslangValidator, native) accepts for their stage;
// - an HLSL error gives glslang's message with the file and line, and exit status 1;
// - a shader that GLSL ES cannot express (a double) gives SPIRV-Cross's message, which it
//   throws as a C++ exception: it must be caught inside WebAssembly, not abort the program;
// - a missing file gives one line naming it.
//
// Use: node web/test/compilers_test.mjs WEB_BUILD
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';

const webBuild = process.argv[2] && resolve(process.argv[2]);
if (!webBuild) {
  console.error('use: node compilers_test.mjs WEB_BUILD');
  process.exit(2);
}

const cases = [
  {
    name: 'sprite pixel shader', stage: 'ps', entry: 'main', file: 'sprite.hlsl', status: 0,
    source: `sampler2D Image : register(s0);
float4 Tint;
float4 main(float2 uv : TEXCOORD0, float4 colour : COLOR0) : COLOR0
{
    return tex2D(Image, uv) * colour * Tint;
}
`,
    stdout: [/^#version 300 es\n/, /uniform highp sampler2D Image;/, /texture\(Image, /, /Tint/],
    reference: 'frag',
  },
  {
    name: 'transforming vertex shader', stage: 'vs', entry: 'Transform', file: 'transform.hlsl', status: 0,
    source: `float4x4 WorldViewProjection : WORLDVIEWPROJECTION;
struct VertexOut { float4 position : POSITION; float2 uv : TEXCOORD0; };
VertexOut Transform(float4 position : POSITION, float2 uv : TEXCOORD0)
{
    VertexOut result;
    result.position = mul(position, WorldViewProjection);
    result.uv = uv;
    return result;
}
`,
    stdout: [/^#version 300 es\n/, /mat4 WorldViewProjection;/, /in vec4 position;/, /in vec2 uv;/],
    reference: 'vert',
  },
  {
    name: 'HLSL syntax error', stage: 'ps', entry: 'main', file: 'missing_semicolon.hlsl', status: 1,
    source: `float4 main(float2 uv : TEXCOORD0) : COLOR0
{
    return float4(uv, 0, 1)
}
`,
    stderr: [/^ERROR: missing_semicolon\.hlsl:4: ';' : Expected/],
  },
  {
    name: 'double in GLSL ES', stage: 'ps', entry: 'main', file: 'double_parameter.hlsl', status: 1,
    source: `double Scale;
float4 main(float2 uv : TEXCOORD0) : COLOR0
{
    return float4(uv * (float)(Scale * 2.0), 0, 1);
}
`,
    stderr: [/^double_parameter\.hlsl: SPIRV-Cross: FP64 not supported in ES profile\.\n$/],
  },
  {
    name: 'missing file', stage: 'ps', entry: 'main', file: 'absent.hlsl', status: 1,
    stderr: [/^absent\.hlsl: cannot be read\n$/],
  },
];

let failures = 0;
function check(ok, what, detail) {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) {
    failures++;
    if (detail) console.log(detail.replace(/^/gm, '    '));
  }
}

const folder = mkdtempSync(join(tmpdir(), 'hlsl-to-essl-'));
try {
  for (const c of cases) {
    if (c.source !== undefined) writeFileSync(join(folder, c.file), c.source);
    const run = spawnSync('node', [join(webBuild, 'hlsl_to_essl.js'), c.stage, c.entry, c.file],
                          { cwd: folder, encoding: 'utf8', timeout: 60000 });
    const output = `status ${run.status}${run.error ? ` (${run.error.message})` : ''}\n` +
                   `stdout:\n${run.stdout}\nstderr:\n${run.stderr}`;
    check(run.status === c.status, `${c.name}: exit status ${c.status}`, output);
    for (const pattern of c.stdout ?? []) check(pattern.test(run.stdout), `${c.name}: stdout has ${pattern}`, output);
    for (const pattern of c.stderr ?? []) check(pattern.test(run.stderr), `${c.name}: stderr is ${pattern}`, output);
    if (c.status === 0 && !c.stderr) check(run.stderr === '', `${c.name}: nothing on stderr`, output);
    if (c.reference && run.status === 0) {
      const reference = spawnSync('glslangValidator', ['--stdin', '-S', c.reference], { input: run.stdout, encoding: 'utf8' });
      check(reference.status === 0, `${c.name}: the reference compiler accepts it as a ${c.reference} shader`,
            `${reference.error?.message ?? ''}${reference.stdout}${reference.stderr}\n${run.stdout}`);
    }
  }
} finally {
  rmSync(folder, { recursive: true, force: true });
}
console.log(failures ? `${failures} checks failed` : 'all checks passed');
process.exit(failures ? 1 : 0);
