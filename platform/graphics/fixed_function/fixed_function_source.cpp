/*
 * Writes the GLSL text of the vertex and fragment programs for one key, choosing branches while
 * generating so that the shader holds only the steps its key needs. The vertex program computes
 * position, lit colours, fog depth and texture coordinates; the fragment program runs the stages
 * in order on a running colour, then applies specular, alpha test and fog. The helpers return
 * expressions that name GLSL variables such as P, N, color, tex and current, so those must be
 * declared before the helpers' text is used. Both programs must declare the same varyings, which
 * is why both ask StageSamplesTexture about each stage.
 */
#include <string>

#include "fixed_function.h"

namespace {

using Stage = FixedFunctionKey::Stage;

std::string Number(int n) {
  return std::to_string(n);
}

// Vertex attribute locations: the first coordinate set sits where programmable shaders
// expect inTexCoord; further sets follow the colour.
int TexCoordLocation(int set) {
  // Location 3 belongs to the diffuse colour, so set 1 goes to 4 and set 7 to 10, just below
  // kSpecularColorLocation.
  return set == 0 ? 2 : 3 + set;
}

// Camera-space lighting of one light into the sums ambient, diffuse and specular.
std::string LightTerm(const FixedFunctionKey& key, int i) {
  std::string n = "[";
  n += Number(i);
  n += "]";
  // The braces give each light its own scope, so several lights can declare L, att and d in the
  // same main.
  std::string s = "  {\n";
  if (key.lightTypes[i] == D3DLIGHT_DIRECTIONAL) {
    s += "    vec3 L = -uLightDirection" + n + ";\n    float att = 1.0;\n";
  } else {
    s += "    vec3 toLight = uLightPosition" + n + " - P;\n";
    s += "    float d = length(toLight);\n";
    s += "    vec3 L = toLight / max(d, 1e-20);\n";
    s += "    vec4 a = uLightAttenuation" + n + ";\n";
    // Beyond the range the light gives nothing. With a0 = 1, a1 = 0.1, a2 = 0 and d = 10, att is 1
    // / (1 + 1) = 0.5. The small floor avoids a division by zero when all three factors vanish.
    s += "    float att = d > a.w ? 0.0 : 1.0 / max(a.x + a.y * d + a.z * d * d, 1e-20);\n";
    if (key.lightTypes[i] == D3DLIGHT_SPOT) {
      s += "    vec4 spot = uLightSpot" + n + ";\n";
      s += "    float rho = dot(normalize(uLightDirection" + n + "), -L);\n";
      // Full strength inside the inner cone, none outside the outer one, and a falloff curve
      // between. With spot.x = 0.9, spot.y = 0.7, falloff 1 and rho = 0.8, the factor is 0.1 / 0.2
      // = 0.5. It scales att, so it also reduces the ambient and specular terms below.
      s += "    att *= rho > spot.x ? 1.0 : (rho <= spot.y ? 0.0 : "
           "pow((rho - spot.y) / max(spot.x - spot.y, 1e-20), spot.z));\n";
    }
  }
  s += "    ambient += att * uLightAmbient" + n + ".rgb;\n";
  s += "    float nDotL = max(dot(N, L), 0.0);\n";
  s += "    diffuse += att * nDotL * uLightDiffuse" + n + ".rgb;\n";
  if (key.specular) {
    // A local viewer takes the direction from the vertex to the camera; otherwise the viewer is
    // treated as infinitely far along -z, which saves a normalize for each light.
    s += key.localViewer ? "    vec3 H = normalize(normalize(-P) + L);\n"
                         : "    vec3 H = normalize(vec3(0.0, 0.0, -1.0) + L);\n";
    // The nDotL test keeps a light behind the surface from leaving a highlight on it.
    s += "    if (nDotL > 0.0) specular += att * pow(max(dot(N, H), 0.0), uMaterialPower) * uLightSpecular" + n +
         ".rgb;\n";
  }
  return s + "  }\n";
}

std::string MaterialColor(uint8_t source, const char* material) {
  // Callers append .rgb or .a to the returned name. specularColor exists only when
  // ReadsVertexSpecular is true, so the two functions must agree on COLOR2.
  return source == D3DMCS_COLOR1 ? "color" : source == D3DMCS_COLOR2 ? "specularColor" : material;
}

bool ReadsVertexSpecular(const FixedFunctionKey& key) {
  // An unlit key has all four sources at zero, D3DMCS_MATERIAL, so it never asks for the specular
  // attribute.
  for (uint8_t source : {key.diffuseSource, key.ambientSource, key.specularSource, key.emissiveSource})
    if (source == D3DMCS_COLOR2) return true;
  return false;
}

std::string TexCoordInput(const FixedFunctionKey& key, const Stage& stage) {
  switch (stage.texCoordSource) {
    case D3DTSS_TCI_CAMERASPACENORMAL >> 16:
      return "vec4(N, 1.0)";
    case D3DTSS_TCI_CAMERASPACEPOSITION >> 16:
      return "vec4(P, 1.0)";
    case D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR >> 16:
      return key.localViewer ? "vec4(reflect(normalize(P), N), 1.0)" : "vec4(reflect(vec3(0.0, 0.0, 1.0), N), 1.0)";
    default:
      // Coordinates of two components take 1 and 0 after them, so a texture matrix's
      // third row translates them.
      if (stage.texCoordIndex >= key.texCoordSets) return "vec4(0.0, 0.0, 1.0, 0.0)";
      // The number is the coordinate set, not the stage, so two stages may share one attribute.
      return "vec4(inTexCoord" + Number(stage.texCoordIndex) + ", 1.0, 0.0)";
  }
}

std::string Argument(uint8_t arg) {
  std::string value;
  switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
      value = "vDiffuse";
      break;
    case D3DTA_CURRENT:
      value = "current";
      break;
    case D3DTA_TEXTURE:
      value = "tex";
      break;
    case D3DTA_TFACTOR:
      value = "uTextureFactor";
      break;
    case D3DTA_SPECULAR:
      value = "vSpecular";
      break;
    default:
      value = "vec4(0.0)";
      break;
  }
  // Replication comes before the complement, so 0x32 (texture, complement, alpha replicate)
  // becomes (vec4(1.0) - vec4(tex.a)). The outer parentheses let the caller append a component
  // selector to the whole value.
  if (arg & D3DTA_ALPHAREPLICATE) value = "vec4(" + value + ".a)";
  if (arg & D3DTA_COMPLEMENT) value = "(vec4(1.0) - " + value + ")";
  return value;
}

// One stage operation on the arguments a and b, components `part` (".rgb" or ".a").
std::string Operation(uint8_t op, const std::string& a, const std::string& b) {
  // Results may leave 0..1 here, since the caller clamps after each stage: ADDSIGNED2X of 0.75 and
  // 0.5 gives 2 * 0.75 = 1.5, stored as 1.
  switch (op) {
    case D3DTOP_SELECTARG1:
      return a;
    case D3DTOP_SELECTARG2:
      return b;
    case D3DTOP_MODULATE2X:
      return "2.0 * " + a + " * " + b;
    case D3DTOP_MODULATE4X:
      return "4.0 * " + a + " * " + b;
    case D3DTOP_ADD:
      return a + " + " + b;
    case D3DTOP_ADDSIGNED:
      return a + " + " + b + " - 0.5";
    case D3DTOP_ADDSIGNED2X:
      return "2.0 * (" + a + " + " + b + " - 0.5)";
    case D3DTOP_SUBTRACT:
      return a + " - " + b;
    case D3DTOP_ADDSMOOTH:
      return a + " + " + b + " - " + a + " * " + b;
    case D3DTOP_BLENDDIFFUSEALPHA:
      // mix returns its second value at factor 1, so b comes first and an alpha of 1 selects a.
      // The other mix blends follow the same order.
      return "mix(" + b + ", " + a + ", vDiffuse.a)";
    case D3DTOP_BLENDTEXTUREALPHA:
      return "mix(" + b + ", " + a + ", tex.a)";
    case D3DTOP_BLENDFACTORALPHA:
      return "mix(" + b + ", " + a + ", uTextureFactor.a)";
    case D3DTOP_BLENDTEXTUREALPHAPM:
      // The first argument is taken as already multiplied by the texture's alpha, so only b is
      // scaled.
      return a + " + " + b + " * (1.0 - tex.a)";
    case D3DTOP_BLENDCURRENTALPHA:
      return "mix(" + b + ", " + a + ", current.a)";
    default:
      // MODULATE has no case of its own and arrives here.
      return a + " * " + b;
  }
}

const char* CompareOperator(uint8_t func) {
  switch (func) {
    case D3DCMP_LESS:
      return "<";
    case D3DCMP_EQUAL:
      return "==";
    case D3DCMP_LESSEQUAL:
      return "<=";
    case D3DCMP_GREATER:
      return ">";
    case D3DCMP_NOTEQUAL:
      return "!=";
    case D3DCMP_GREATEREQUAL:
      return ">=";
    default:
      // No operator means no test: ALWAYS ends up here, as does any unknown value. NEVER does too,
      // so AlphaTestSource must handle it before asking.
      return nullptr;
  }
}

}  // namespace

std::string AlphaTestSource(int alphaFunc, const char* color) {
  if (alphaFunc == D3DCMP_NEVER) return "  discard;\n";
  const char* op = CompareOperator(uint8_t(alphaFunc));
  if (!op) return "";
  // Alpha is rounded to a whole step of 255 before the comparison, so EQUAL can match an integer
  // reference: 0.5 becomes floor(128.0) = 128.
  return std::string("  if (!(floor(") + color + ".a * 255.0 + 0.5) " + op + " uAlphaRef)) discard;\n";
}

std::string FogSource(int fogMode, const char* color, const char* depth) {
  std::string d = std::string("abs(") + depth + ")";
  std::string f;
  switch (fogMode) {
    case D3DFOG_EXP:
      f = "exp(-uFog.z * " + d + ")";
      break;
    case D3DFOG_EXP2:
      f = "exp(-(uFog.z * " + d + ") * (uFog.z * " + d + "))";
      break;
    case D3DFOG_LINEAR:
      // The factor is the share of the surface colour that remains. With start 10, end 50 and
      // depth 20, it is (50 - 20) / 40 = 0.75.
      f = "(uFog.y - " + d + ") * uFog.w";  // uFog.w: 1 / (end - start), see UpdateFog
      break;
    default:
      return "";
  }
  std::string c = color;
  // The clamp holds depths before the start at the plain colour and depths past the end at the fog
  // colour. Alpha is left alone.
  return "  " + c + ".rgb = mix(uFogColor.rgb, " + c + ".rgb, clamp(" + f + ", 0.0, 1.0));\n";
}

std::string FixedFunctionVertexSource(const FixedFunctionKey& key) {
  std::string s = "layout(location = 0) in vec4 inPosition;\n";
  if (key.hasNormal) s += "layout(location = 1) in vec3 inNormal;\n";
  if (key.hasDiffuse) s += "layout(location = 3) in vec4 inColorBgra;\n";
  const bool readsSpecular = ReadsVertexSpecular(key);
  if (readsSpecular) s += "layout(location = " + Number(kSpecularColorLocation) + ") in vec4 inSpecularBgra;\n";
  for (int t = 0; t < key.texCoordSets; ++t)
    s += "layout(location = " + Number(TexCoordLocation(t)) + ") in vec2 inTexCoord" + Number(t) + ";\n";
  s += "uniform mat4 uWorldView;\nuniform mat4 uProjection;\nuniform mat3 uNormalMatrix;\n"
       "uniform mat4 uTextureMatrix[8];\nuniform vec4 uViewport;\n"
       "uniform vec4 uMaterialDiffuse;\nuniform vec4 uMaterialAmbient;\nuniform vec4 uMaterialSpecular;\n"
       "uniform vec4 uMaterialEmissive;\nuniform float uMaterialPower;\nuniform vec4 uGlobalAmbient;\n"
       "uniform vec3 uLightPosition[8];\nuniform vec3 uLightDirection[8];\nuniform vec4 uLightDiffuse[8];\n"
       "uniform vec4 uLightSpecular[8];\nuniform vec4 uLightAmbient[8];\nuniform vec4 uLightAttenuation[8];\n"
       "uniform vec4 uLightSpot[8];\n"
       "out vec4 vDiffuse;\nout vec4 vSpecular;\nout float vFogDepth;\n";
  for (int i = 0; i < key.stageCount; ++i)
    if (StageSamplesTexture(key.stages[i])) s += "out vec4 vTex" + Number(i) + ";\n";
  s += "void main() {\n";
  // The attribute arrives in B, G, R, A order, so zyxw restores red first. A vertex without a
  // colour counts as opaque white.
  s += key.hasDiffuse ? "  vec4 color = inColorBgra.zyxw;\n" : "  vec4 color = vec4(1.0);\n";
  if (readsSpecular) s += "  vec4 specularColor = inSpecularBgra.zyxw;\n";
  // Both branches must set gl_Position, vFogDepth, P and N, which later text uses. For pixel
  // positions, w is the reciprocal of the stored value, and multiplying by it keeps interpolation
  // perspective-correct; in an 800-wide viewport at x = 0, pixel 399.5 maps to 0. For the others,
  // adding clip.w / uViewport.z moves the vertex half a pixel, since a pixel spans 2 / width.
  if (key.transformed) {
    // Pixel coordinates: Direct3D puts pixel centres on whole numbers, GL half-way.
    s += "  float w = inPosition.w != 0.0 ? 1.0 / inPosition.w : 1.0;\n"
         "  vec2 ndc = 2.0 * (inPosition.xy + 0.5 - uViewport.xy) / uViewport.zw - 1.0;\n"
         "  gl_Position = vec4(ndc * w, (2.0 * inPosition.z - 1.0) * w, w);\n"
         "  vFogDepth = w;\n"
         "  vec3 P = vec3(0.0);\n  vec3 N = vec3(0.0);\n";
  } else {
    // Direct3D clip space (y up, depth 0..w) to GL's, rows stored top first, with
    // Direct3D's pixel centres.
    s += "  vec3 P = (uWorldView * vec4(inPosition.xyz, 1.0)).xyz;\n"
         "  vec4 clip = uProjection * vec4(P, 1.0);\n"
         "  vFogDepth = clip.w;\n"
         "  gl_Position = vec4(clip.x + clip.w / uViewport.z, -clip.y + clip.w / uViewport.w,\n"
         "                     2.0 * clip.z - clip.w, clip.w);\n";
    // A zero normal makes nDotL zero, so a lit vertex without normals keeps only its emissive and
    // ambient light.
    s += key.hasNormal ? "  vec3 N = uNormalMatrix * inNormal;\n" : "  vec3 N = vec3(0.0);\n";
    // Normalizing a zero vector is undefined in GLSL, hence the length test.
    if (key.normalizeNormals && key.hasNormal) s += "  N = length(N) > 0.0 ? normalize(N) : N;\n";
  }
  if (key.lighting) {
    s += "  vec3 ambient = vec3(0.0);\n  vec3 diffuse = vec3(0.0);\n  vec3 specular = vec3(0.0);\n";
    for (int i = 0; i < kLightCount; ++i)
      if (key.lightTypes[i]) s += LightTerm(key, i);
    std::string md = MaterialColor(key.diffuseSource, "uMaterialDiffuse");
    // Light sums may exceed 1 and are clamped only after the material is applied: 0.8 times a sum
    // of 1.5 is stored as 1.
    s += "  vDiffuse.rgb = clamp(" + MaterialColor(key.emissiveSource, "uMaterialEmissive") + ".rgb + " +
         MaterialColor(key.ambientSource, "uMaterialAmbient") + ".rgb * (uGlobalAmbient.rgb + ambient) + " + md +
         ".rgb * diffuse, 0.0, 1.0);\n";
    // Lit alpha comes from the diffuse material source alone; lights do not change it.
    s += "  vDiffuse.a = clamp(" + md + ".a, 0.0, 1.0);\n";
    // Specular travels separately so that the texture stages do not darken it; the fragment
    // program adds it after them.
    s += key.specular ? "  vSpecular = vec4(clamp(" + MaterialColor(key.specularSource, "uMaterialSpecular") +
                            ".rgb * specular, 0.0, 1.0), 0.0);\n"
                      : "  vSpecular = vec4(0.0);\n";
  } else {
    s += "  vDiffuse = color;\n  vSpecular = vec4(0.0);\n";
  }
  // Only the stages that sample need coordinates.
  for (int i = 0; i < key.stageCount; ++i) {
    const Stage& stage = key.stages[i];
    if (!StageSamplesTexture(stage)) continue;
    std::string input = TexCoordInput(key, stage);
    std::string out = "  vTex" + Number(i) + " = ";
    // Only zero or non-zero matters here; the count itself picks the divisor in the fragment
    // program.
    if (stage.transformCount)
      s += out + "uTextureMatrix[" + Number(i) + "] * " + input + ";\n";
    else
      s += out + input + ";\n";
  }
  return s + "}\n";
}

std::string FixedFunctionFragmentSource(const FixedFunctionKey& key) {
  std::string s = "in vec4 vDiffuse;\nin vec4 vSpecular;\nin float vFogDepth;\n";
  for (int i = 0; i < key.stageCount; ++i) {
    if (!StageSamplesTexture(key.stages[i])) continue;
    s += "in vec4 vTex" + Number(i) + ";\nuniform sampler2D uStage" + Number(i) + ";\n";
  }
  s += "uniform vec4 uTextureFactor;\nuniform float uAlphaRef;\nuniform vec4 uFog;\nuniform vec4 uFogColor;\n"
       "out vec4 outColor;\n"
       "void main() {\n  vec4 current = vDiffuse;\n  vec4 tex;\n";
  for (int i = 0; i < key.stageCount; ++i) {
    const Stage& stage = key.stages[i];
    std::string n = Number(i);
    std::string coord = "vTex" + n + ".xy";
    // With a count of 3, coordinates (2, 4, 2) sample at (1, 2). Dividing per fragment rather than
    // per vertex keeps the projection correct across the triangle.
    if (stage.transformProjected) coord += " / vTex" + n + "." + "xyzw"[stage.transformCount - 1];
    // Only a stage whose operations read its texture samples it.
    if (StageSamplesTexture(stage)) s += "  tex = texture(uStage" + n + ", " + coord + ");\n";
    // An operation that reads a texture the stage lacks passes the diffuse colour or
    // alpha on, as Direct3D's drivers do.
    const bool noTexture = !stage.hasTexture;
    std::string color =
        noTexture && OperationReadsTexture(stage.colorOp, stage.colorArg1, stage.colorArg2)
            ? std::string("vDiffuse.rgb")
            : Operation(stage.colorOp, Argument(stage.colorArg1) + ".rgb", Argument(stage.colorArg2) + ".rgb");
    std::string alpha =
        stage.alphaOp == D3DTOP_DISABLE ? std::string("current.a")
        : noTexture && OperationReadsTexture(stage.alphaOp, stage.alphaArg1, stage.alphaArg2)
            ? std::string("vDiffuse.a")
            : Operation(stage.alphaOp, Argument(stage.alphaArg1) + ".a", Argument(stage.alphaArg2) + ".a");
    // Colour and alpha are assigned together, so both expressions read the previous stage's
    // current. In separate statements, an alpha operation could see the new colour's effect on
    // current.
    s += "  current = clamp(vec4(" + color + ", " + alpha + "), 0.0, 1.0);\n";
  }
  if (key.specular) s += "  current.rgb = clamp(current.rgb + vSpecular.rgb, 0.0, 1.0);\n";
  // The test precedes fog, but neither specular nor fog touches alpha, so its result depends on
  // the stages alone.
  s += AlphaTestSource(key.alphaFunc, "current");
  s += FogSource(key.fogMode, "current", "vFogDepth");
  return s + "  outColor = current;\n}\n";
}
