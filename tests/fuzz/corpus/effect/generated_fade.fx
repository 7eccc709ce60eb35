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

// Cards, overlays and echo panels. The fade is the opacity, clamped to 0…1; above 1 the
// picture also brightens, up to 1.6 times at a fade of 3, so loud beats flare.
TexturedVertex FadeVS(float3 position : POSITION, float2 uv : TEXCOORD0) {
  TexturedVertex output;
  output.position = mul(float4(position, 1.0), g_mWorldViewProjection);
  output.uv = uv;
  return output;
}

float4 FadePS(float2 uv : TEXCOORD0) : COLOR0 {
  float4 c = tex2D(StageSampler, uv);
  float boost = 1.0 + 0.3 * clamp(g_fFadeAmnt - 1.0, 0.0, 2.0);
  return float4(min(c.rgb * boost, float3(1.0, 1.0, 1.0)), c.a * clamp(g_fFadeAmnt, 0.0, 1.0));
}

technique Fade {
  pass P0 {
    VertexShader = compile vs_2_0 FadeVS();
    PixelShader = compile ps_2_0 FadePS();
  }
}
