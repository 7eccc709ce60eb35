#define TINT float4(1, 0.5, 0, 1)
float4x4 g_mWVP : WORLDVIEWPROJECTION;
float4 g_Color < string UIName = "Colour"; > = {1, 0, 0, 1};
bool g_bUse = true;
int g_nSteps = 2;
texture g_Tex;
sampler S = sampler_state { Texture = <g_Tex>; MinFilter = LINEAR; AddressU = WRAP; };
sampler2D Stage1 : register(s1);
struct VsOut { float4 position : POSITION; float2 uv : TEXCOORD0; };
VsOut VS(float3 position : POSITION, float2 uv : TEXCOORD0) {
  VsOut o;
  o.position = mul(float4(position, 1), g_mWVP);
  o.uv = uv;
  return o;
}
float4 PS(uniform float k, float2 uv : TEXCOORD0) : COLOR0 {
  float4 c = tex2D(S, uv) * tex2D(Stage1, uv) * g_Color * k;
  for (int i = 0; i < g_nSteps; ++i) c += 0.1;
  return g_bUse ? c * TINT : c;
}
technique T <string Name = "main";> {
  pass P0 { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(0.5); CullMode = NONE; AddressV[0] = CLAMP; }
  pass P1 { VertexShader = NULL; PixelShader = NULL; ColorOp[0] = SELECTARG1; Texture[0] = <g_Tex>; }
}
technique10 Skipped { pass P0 { } }
