// effects.cpp — Fade.fx, Zarvel.fx, Test.fx and Drovane.fx.
#include "effects.h"

namespace {

// The nine parameters every draw sets by name, with the values an unset one keeps.
constexpr const char* kParameters = R"(// Set by every draw, by name.
float4   g_MaterialAmbientColor = {0.35, 0.35, 0.35, 0};
float4   g_MaterialDiffuseColor = {1, 1, 1, 1};
float4x4 g_mWorldViewProjection;
float4x4 g_mWorld;
float    g_fTime = 0;
float    g_fFadeAmnt = 1;
float3   g_LightDir = {1, 0, 0.25};
float4   g_LightDiffuse = {1, 1, 1, 1};
texture  g_MeshTexture;

sampler StageSampler = stage0;  // the draw's own picture
)";

// At a fade of 0.5 the colours stay as they are and the alpha halves. At 2 the alpha is the
// picture's own and the boost is 1.3, so a channel of 0.5 becomes 0.65 while one of 0.8 would
// reach 1.04 and is cut to 1. Channels are cut separately, so strong colours drift towards white.
constexpr const char* kFade = R"(
// Cards, overlays and echo panels. The fade is the opacity, clamped to 0…1; above 1 the
// picture also brightens, up to 1.6 times at a fade of 3, so loud beats flare.
vertexshader FadeVS {
  out vec2 uv;
  void main() {
    uv = inTexCoord;
    gl_Position = g_mWorldViewProjection * vec4(inPosition, 1.0);
  }
}

pixelshader FadePS {
  in vec2 uv;
  void main() {
    vec4 c = texture(StageSampler, uv);
    float boost = 1.0 + 0.3 * clamp(g_fFadeAmnt - 1.0, 0.0, 2.0);
    outColor = vec4(min(c.rgb * boost, vec3(1.0)), c.a * clamp(g_fFadeAmnt, 0.0, 1.0));
  }
}
)";

// Both shaders compute the glow with the same expression, so a change to one belongs in the other.
// The max keeps it at zero up to a fade of 1; without it a lower fade would give a negative glow.
// At 7 the glow is 0.63: the panel moves by up to 0.76, and a corner, where dot(d, d) is 0.25 +
// 0.16 = 0.41, loses about 23 percent. A pixel of 0.7 among eight white taps gains 8 x 0.3 x 1.5 /
// 8 x 0.63, about 0.28.
constexpr const char* kZarvel = R"(
// The screen panels that show a render target. Up to a fade of 1 the fade is the opacity;
// beyond it the panel glows: its bright parts brighten and bloom, scanlines, a vignette and a
// slow swell of the panel towards the viewer, all rising as 1 - exp(-(fade - 1) / 6)
// (0.63 at the fade of 7 most scenes pass, all but full from about 25 on).
vertexshader ZarvelVS {
  out vec2 uv;
  void main() {
    uv = inTexCoord;
    float glow = 1.0 - exp(-max(g_fFadeAmnt - 1.0, 0.0) / 6.0);
    // Only towards the viewer, so the swelling panel still covers the whole view.
    float swell = 0.5 + 0.5 * sin(g_fTime * 2.0 + inPosition.x * 0.035 + inPosition.y * 0.025);
    vec3 p = inPosition - vec3(0.0, 0.0, 1.2 * glow * swell);
    gl_Position = g_mWorldViewProjection * vec4(p, 1.0);
  }
}

pixelshader ZarvelPS {
  in vec2 uv;
  void main() {
    float glow = 1.0 - exp(-max(g_fFadeAmnt - 1.0, 0.0) / 6.0);
    vec4 c = texture(StageSampler, uv);
    // Bloom: light from brighter neighbours spills over, but only onto pixels that are not
    // dark themselves, so dark lettering on the white opening keeps its ink. Eight taps in
    // eight directions, the axes six texels out and the diagonals fifteen, each standing for
    // two of a ring of sixteen (eight directions at both distances).
    vec3 floorLevel = max(c.rgb, vec3(0.6));
    vec3 bloom = max(texture(StageSampler, uv + vec2(0.006, 0.0)).rgb - floorLevel, 0.0) +
                 max(texture(StageSampler, uv + vec2(-0.006, 0.0)).rgb - floorLevel, 0.0) +
                 max(texture(StageSampler, uv + vec2(0.0, 0.006)).rgb - floorLevel, 0.0) +
                 max(texture(StageSampler, uv + vec2(0.0, -0.006)).rgb - floorLevel, 0.0) +
                 max(texture(StageSampler, uv + vec2(0.0102, 0.0102)).rgb - floorLevel, 0.0) +
                 max(texture(StageSampler, uv + vec2(-0.0102, 0.0102)).rgb - floorLevel, 0.0) +
                 max(texture(StageSampler, uv + vec2(0.0102, -0.0102)).rgb - floorLevel, 0.0) +
                 max(texture(StageSampler, uv + vec2(-0.0102, -0.0102)).rgb - floorLevel, 0.0);
    float receives = smoothstep(0.25, 0.6, dot(c.rgb, vec3(0.3, 0.59, 0.11)));
    vec3 colour = c.rgb * (1.0 + 0.1 * glow * step(0.6, c.rgb)) + glow * receives * bloom * (1.5 / 8.0);
    colour *= 1.0 - glow * 0.07 * (0.5 + 0.5 * sin(uv.y * 600.0));
    vec2 d = (uv - 0.5) * vec2(1.0, 0.8);
    colour *= 1.0 - glow * 0.9 * dot(d, d);
    // Blended draws wear down a render target's alpha; anything nearly opaque counts as opaque.
    float coverage = smoothstep(0.05, 0.7, c.a);
    outColor = vec4(min(colour, vec3(1.0)), coverage * clamp(g_fFadeAmnt, 0.0, 1.0));
  }
}
)";

constexpr const char* kTest = R"(
// The sphere layers and the fire and logo spheres: the draw's picture scrolling around the
// sphere with g_fTime, lit by the light from either side, so a layer seen from inside is
// lit as well as one seen from outside. The fade is not used.
vertexshader TestVS {
  out vec2 uv;
  out vec3 normal;
  void main() {
    uv = inTexCoord;
    normal = (g_mWorld * vec4(inNormal, 0.0)).xyz;
    gl_Position = g_mWorldViewProjection * vec4(inPosition, 1.0);
  }
}

pixelshader TestPS {
  in vec2 uv;
  in vec3 normal;
  void main() {
    vec4 c = texture(StageSampler, uv + vec2(g_fTime * 0.1, 0.0));
    float diffuse = abs(dot(normalize(normal), normalize(g_LightDir)));
    vec3 light = g_MaterialAmbientColor.rgb + g_MaterialDiffuseColor.rgb * g_LightDiffuse.rgb * diffuse;
    outColor = vec4(min(c.rgb * light, vec3(1.0)), c.a * g_MaterialDiffuseColor.a);
  }
}
)";

constexpr const char* kDrovane = R"(
// The beat scenes' figure, g_fTime = t: the picture flows over the body, a rim light of
// slowly cycling hue outlines it and bright bands climb it. The fade is not used.
vertexshader DrovaneVS {
  out vec2 uv;
  out vec3 normal;
  out float facing;
  out float height;
  void main() {
    uv = inTexCoord;
    normal = (g_mWorld * vec4(inNormal, 0.0)).xyz;
    // A perspective projection's w is view z, so this is the normal's view-space depth part.
    facing = (g_mWorldViewProjection * vec4(inNormal, 0.0)).w / max(length(normal), 1e-6);
    height = inPosition.y;
    gl_Position = g_mWorldViewProjection * vec4(inPosition, 1.0);
  }
}

pixelshader DrovanePS {
  in vec2 uv;
  in vec3 normal;
  in float facing;
  in float height;
  void main() {
    vec2 flow = vec2(g_fTime * 0.05, 0.03 * sin(g_fTime * 0.7 + uv.x * 6.2832));
    vec4 c = texture(StageSampler, uv + flow);
    float diffuse = max(dot(normalize(normal), normalize(g_LightDir)), 0.0);
    vec3 light = g_MaterialAmbientColor.rgb + g_MaterialDiffuseColor.rgb * g_LightDiffuse.rgb * diffuse;
    vec3 hue = 0.5 + 0.5 * cos(g_fTime * 0.9 + vec3(0.0, 2.1, 4.2));
    float rim = pow(1.0 - clamp(abs(facing), 0.0, 1.0), 2.0);
    float band = smoothstep(0.9, 1.0, sin(height * 0.35 - g_fTime * 4.0));
    vec3 colour = c.rgb * light + hue * (rim * 1.2 + band * 0.45);
    outColor = vec4(min(colour, vec3(1.0)), 1.0);
  }
}
)";

// The one technique: one pass running NameVS and NamePS, with any render states given.
std::string Technique(const std::string& name, const std::string& states = "") {
  // The shader names are built from the technique's, so "Fade" requires FadeVS and FadePS in the
  // program text. The states go in before the closing brace of the pass and must bring their own
  // indentation and line ends.
  return "\ntechnique " + name + " {\n  pass P0 {\n    VertexShader = " + name + "VS;\n    PixelShader = " + name +
         "PS;\n" + states + "  }\n}\n";
}

// The parentheses matter: programs + technique makes a std::string first, whereas kParameters +
// programs would try to add two pointers. The parameters lead because the programs use them.
std::string EffectText(const char* programs, const std::string& technique) {
  return kParameters + (programs + technique);
}

}  // namespace

// Builds the texts anew on each call. Only depth writing is switched off for Zarvel; the depth
// test is left as the draw finds it.
std::vector<EffectFile> ShowEffects() {
  // Zarvel's panel swells towards the viewer; it must not hide what is drawn after it.
  return {{"Fade.fx", EffectText(kFade, Technique("Fade"))},
          {"Zarvel.fx", EffectText(kZarvel, Technique("Zarvel", "    ZWriteEnable = FALSE;\n"))},
          {"Test.fx", EffectText(kTest, Technique("Test"))},
          {"Drovane.fx", EffectText(kDrovane, Technique("Drovane"))}};
}
