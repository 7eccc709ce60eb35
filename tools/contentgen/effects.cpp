// effects.cpp — Fade.fx, Zarvel.fx, Test.fx and Drovane.fx.
#include "effects.h"

namespace {

// The nine parameters every draw sets by name, with the values an unset one keeps. The two
// matrices are kept a row a register (row_major), so mul(v, M) sums M's rows weighted by v:
// the arithmetic these draws have always had, which column_major's four dot products would
// round differently along triangle edges.
constexpr const char* kParameters = R"(// Set by every draw, by name.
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
)";

// Relies on kParameters standing before it in the finished text, since TexturedVertex,
// StageSampler and g_fFadeAmnt are declared there. Opacity and brightness split at a fade of 1: at
// 0.5 the boost stays 1.0 and the alpha is halved, while at 2 the alpha factor is held at 1 and
// the colour is multiplied by 1.3. The min holds each channel at 1.
constexpr const char* kFade = R"(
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
)";

// Glow() drives both shaders, so at a fade of 1 or less the swell, bloom, scanlines and vignette
// all drop out and only coverage and opacity are left. Spill counts just what exceeds the floor,
// which is at least 0.6, so a tap no brighter than 1 adds at most 0.4; eight such taps times 1.5/8
// give at most 0.6 before glow and receives scale it. At full glow a corner has d = (0.5, 0.4),
// whose dot product is 0.41, and keeps about 63% of its colour. Coverage turns a picture alpha of
// 0.7 or more into 1 and 0.05 or less into 0.
constexpr const char* kZarvel = R"(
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
)";

// Normals are transformed with w = 0 so that the world matrix's translation does not move them,
// and they are normalized again per pixel because interpolation between vertices shortens them.
// The abs gives a normal and its opposite the same light. The picture shifts by 0.1 of its width
// per unit of g_fTime, a full width after 10. With the default parameters a surface squarely
// facing the light gets 0.35 + 1 = 1.35, and the min caps the result at 1.
constexpr const char* kTest = R"(
// The sphere layers and the fire and logo spheres: the draw's picture scrolling around the
// sphere with g_fTime, lit by the light from either side, so a layer seen from inside is
// lit as well as one seen from outside. The fade is not used.
struct LitVertex {
  float4 position : POSITION;
  float2 uv : TEXCOORD0;
  float3 normal : TEXCOORD1;
};

LitVertex TestVS(float3 position : POSITION, float3 normal : NORMAL, float2 uv : TEXCOORD0) {
  LitVertex output;
  output.uv = uv;
  output.normal = mul(float4(normal, 0.0), g_mWorld).xyz;
  output.position = mul(float4(position, 1.0), g_mWorldViewProjection);
  return output;
}

float4 TestPS(float2 uv : TEXCOORD0, float3 normal : TEXCOORD1) : COLOR0 {
  float4 c = tex2D(StageSampler, uv + float2(g_fTime * 0.1, 0.0));
  float diffuse = abs(dot(normalize(normal), normalize(g_LightDir)));
  float3 light = g_MaterialAmbientColor.rgb + g_MaterialDiffuseColor.rgb * g_LightDiffuse.rgb * diffuse;
  return float4(min(c.rgb * light, float3(1.0, 1.0, 1.0)), c.a * g_MaterialDiffuseColor.a);
}
)";

// Dividing facing by the world normal's length takes a uniform world scale back out, and the 1e-6
// floor avoids a division by zero for a zero normal. The rim is (1 - |facing|) squared: 0 where
// the surface faces the view, 0.25 at a facing of 0.5, 1 at the silhouette. Bands appear where the
// sine exceeds 0.9, so they lie 2π / 0.35, about 18 units of height, apart and climb 4 / 0.35,
// about 11.4 units, per unit of time. Unlike kTest, light from behind adds nothing, and the output
// alpha is 1 whatever the picture holds.
constexpr const char* kDrovane = R"(
// The beat scenes' figure, g_fTime = t: the picture flows over the body, a rim light of
// slowly cycling hue outlines it and bright bands climb it. The fade is not used.
struct FigureVertex {
  float4 position : POSITION;
  float2 uv : TEXCOORD0;
  float3 normal : TEXCOORD1;
  float facing : TEXCOORD2;
  float height : TEXCOORD3;
};

FigureVertex DrovaneVS(float3 position : POSITION, float3 normal : NORMAL, float2 uv : TEXCOORD0) {
  FigureVertex output;
  output.uv = uv;
  output.normal = mul(float4(normal, 0.0), g_mWorld).xyz;
  // A perspective projection's w is view z, so this is the normal's view-space depth part.
  output.facing = mul(float4(normal, 0.0), g_mWorldViewProjection).w / max(length(output.normal), 1e-6);
  output.height = position.y;
  output.position = mul(float4(position, 1.0), g_mWorldViewProjection);
  return output;
}

float4 DrovanePS(float2 uv : TEXCOORD0, float3 normal : TEXCOORD1, float facing : TEXCOORD2,
                 float height : TEXCOORD3) : COLOR0 {
  float2 flow = float2(g_fTime * 0.05, 0.03 * sin(g_fTime * 0.7 + uv.x * 6.2832));
  float4 c = tex2D(StageSampler, uv + flow);
  float diffuse = max(dot(normalize(normal), normalize(g_LightDir)), 0.0);
  float3 light = g_MaterialAmbientColor.rgb + g_MaterialDiffuseColor.rgb * g_LightDiffuse.rgb * diffuse;
  float3 hue = 0.5 + 0.5 * cos(g_fTime * 0.9 + float3(0.0, 2.1, 4.2));
  float rim = pow(1.0 - clamp(abs(facing), 0.0, 1.0), 2.0);
  float band = smoothstep(0.9, 1.0, sin(height * 0.35 - g_fTime * 4.0));
  float3 colour = c.rgb * light + hue * (rim * 1.2 + band * 0.45);
  return float4(min(colour, float3(1.0, 1.0, 1.0)), 1.0);
}
)";

// The one technique: one pass running NameVS and NamePS, with any render states given.
// Zarvel's and Drovane's pixel shaders are longer than ps_2_0's 64 arithmetic instructions
// (nine taps and their bloom; sin, cos and pow), and a ps_3_0 shader goes with a vs_3_0 one.
std::string Technique(const std::string& name, const std::string& model, const std::string& states = "") {
  // Technique("Fade", "2_0") asks for "compile vs_2_0 FadeVS()" and "compile ps_2_0 FadePS()", so
  // the name must match the function prefix in the program text; the C++ compiler cannot notice a
  // mismatch. States go into the pass verbatim and must bring their own indentation, semicolon and
  // newline.
  return "\ntechnique " + name + " {\n  pass P0 {\n    VertexShader = compile vs_" + model + " " + name +
         "VS();\n    PixelShader = compile ps_" + model + " " + name + "PS();\n" + states + "  }\n}\n";
}

// The order matters: the shaders use the shared declarations, and the technique names the shaders,
// so each part follows what it refers to.
std::string EffectText(const char* programs, const std::string& technique) {
  // The brackets make the first addition a pointer plus a std::string; without them it would add
  // two char pointers, which does not compile.
  return kParameters + (programs + technique);
}

}  // namespace

// Builds the texts anew on each call, and the caller owns them. A further effect needs a program
// text with its VS and PS functions and an entry here that pairs it with the same name.
std::vector<EffectFile> ShowEffects() {
  // Zarvel's panel swells towards the viewer; it must not hide what is drawn after it.
  return {{"Fade.fx", EffectText(kFade, Technique("Fade", "2_0"))},
          {"Zarvel.fx", EffectText(kZarvel, Technique("Zarvel", "3_0", "    ZWriteEnable = FALSE;\n"))},
          {"Test.fx", EffectText(kTest, Technique("Test", "2_0"))},
          {"Drovane.fx", EffectText(kDrovane, Technique("Drovane", "3_0"))}};
}
