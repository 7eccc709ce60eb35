// Set by every draw, by name.
float4   g_MaterialAmbientColor = {0.35, 0.35, 0.35, 0};
float4   g_MaterialDiffuseColor = {1, 1, 1, 1};
row_major float4x4 g_mWorldViewProjection : WORLDVIEWPROJECTION;
row_major float4x4 g_mWorld : WORLD;
float    g_fTime : TIME = 0;
float    g_fFadeAmnt = 1;
float3   g_LightDir = {1, 0, 0.25};
float4   g_LightDiffuse = {1, 1, 1, 1};
texture  g_MeshTexture;

sampler2D StageSampler : register(s0);  // the draw's own picture, set on stage 0 by the draw

struct TexturedVertex {
  float4 position : POSITION;
  float2 uv : TEXCOORD0;
};

// The screen panels that show a render target. Up to a fade of 1 the fade is the opacity;
// beyond it the panel glows: its bright parts brighten and bloom, scanlines, a vignette and a
// slow swell of the panel towards the viewer, all rising as 1 - exp(-(fade - 1) / 6)
// (0.63 at the fade of 7 most scenes pass, all but full from about 25 on).
float Glow() {
  return 1.0 - exp(-max(g_fFadeAmnt - 1.0, 0.0) / 6.0);
}

TexturedVertex ZarvelVS(float3 position : POSITION, float2 uv : TEXCOORD0) {
  TexturedVertex output;
  output.uv = uv;
  // Only towards the viewer, so the swelling panel still covers the whole view.
  float swell = 0.5 + 0.5 * sin(g_fTime * 2.0 + position.x * 0.035 + position.y * 0.025);
  float3 p = position - float3(0.0, 0.0, 1.2 * Glow() * swell);
  output.position = mul(float4(p, 1.0), g_mWorldViewProjection);
  return output;
}

// Light a neighbour brighter than the floor spills over.
float3 Spill(float2 uv, float3 floorLevel) {
  return max(tex2D(StageSampler, uv).rgb - floorLevel, 0.0);
}

float4 ZarvelPS(float2 uv : TEXCOORD0) : COLOR0 {
  float glow = Glow();
  float4 c = tex2D(StageSampler, uv);
  // Bloom: light from brighter neighbours spills over, but only onto pixels that are not
  // dark themselves, so dark lettering on the white opening keeps its ink. Eight taps in
  // eight directions, the axes six texels out and the diagonals fifteen, each standing for
  // two of a ring of sixteen (eight directions at both distances).
  float3 floorLevel = max(c.rgb, float3(0.6, 0.6, 0.6));
  float3 bloom = Spill(uv + float2(0.006, 0.0), floorLevel) + Spill(uv + float2(-0.006, 0.0), floorLevel) +
                 Spill(uv + float2(0.0, 0.006), floorLevel) + Spill(uv + float2(0.0, -0.006), floorLevel) +
                 Spill(uv + float2(0.0102, 0.0102), floorLevel) + Spill(uv + float2(-0.0102, 0.0102), floorLevel) +
                 Spill(uv + float2(0.0102, -0.0102), floorLevel) + Spill(uv + float2(-0.0102, -0.0102), floorLevel);
  float receives = smoothstep(0.25, 0.6, dot(c.rgb, float3(0.3, 0.59, 0.11)));
  float3 colour = c.rgb * (1.0 + 0.1 * glow * step(0.6, c.rgb)) + glow * receives * bloom * (1.5 / 8.0);
  colour *= 1.0 - glow * 0.07 * (0.5 + 0.5 * sin(uv.y * 600.0));
  float2 d = (uv - 0.5) * float2(1.0, 0.8);
  colour *= 1.0 - glow * 0.9 * dot(d, d);
  // Blended draws wear down a render target's alpha; anything nearly opaque counts as opaque.
  float coverage = smoothstep(0.05, 0.7, c.a);
  return float4(min(colour, float3(1.0, 1.0, 1.0)), coverage * clamp(g_fFadeAmnt, 0.0, 1.0));
}

technique Zarvel {
  pass P0 {
    VertexShader = compile vs_3_0 ZarvelVS();
    PixelShader = compile ps_3_0 ZarvelPS();
    ZWriteEnable = FALSE;
  }
}
