/*
 * Wraps a stored Direct3D program text into a complete GLSL stage and compiles it into GL objects.
 * Object() is the way in: it returns the object already kept for a variant, or sends the text
 * through its stage's wrapper, which sizes the constant array by scanning that same text, and
 * keeps the result. TextureCalls() scans the raw text and needs no compiled object. Kept objects
 * live until the destructor deletes them.
 */
#include "shader.h"

#include <algorithm>
#include <cctype>

#include "device/device.h"
#include "fixed_function/fixed_function.h"
#include "gl/gl_objects.h"
#include "gl/gl_program.h"

namespace {

// The constant registers of `array` (vc, pc) a program names: up to its highest literal
// index (vc[14] needs 15), or all `available` when it indexes with anything else. Only
// those are declared, so that a stage stays within what OpenGL ES 3.0 guarantees every
// driver offers (256 vertex and 224 fragment vectors, the device's own uniforms included).
unsigned RegistersNamed(const std::string& text, const std::string& array, unsigned available) {
  unsigned count = 0;
  const std::string opening = array + "[";
  for (size_t at = text.find(opening); at != std::string::npos; at = text.find(opening, at + 1)) {
    // A match inside a longer identifier, such as myvc[3], is another variable and must not raise
    // the count.
    if (at > 0 && (std::isalnum(static_cast<unsigned char>(text[at - 1])) || text[at - 1] == '_')) continue;
    size_t digits = at + opening.size(), end = digits;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
    // Both vc[i] and vc[2 + i] end up here: the highest register cannot be read from the text, so
    // the whole range is declared.
    if (end == digits || end >= text.size() || text[end] != ']') return available;
    count = std::max(count, unsigned(std::stoul(text.substr(digits, end - digits))) + 1);
  }
  return std::min(count, available);
}

// The declaration of the registers a program names; none when it names none.
std::string ConstantDeclaration(const std::string& text, const std::string& array, unsigned available) {
  const unsigned count = RegistersNamed(text, array, available);
  return count ? "uniform vec4 " + array + "[" + std::to_string(count) + "];\n" : "";
}

// The macro renames the program's main, so the wrapper's own main can run it first and then
// rewrite gl_Position. Depth goes from Direct3D's 0..w to GL's -w..w: z = 0 becomes -w and z = w
// stays w. The x and y offsets are scaled by clip.w so that they are constant after the
// perspective divide.
std::string WrapVertexShader(const std::string& text) {
  // 255: one vector of the 256 is the device's own uViewport.
  return "layout(location = 0) in vec3 inPosition;\n"
         "layout(location = 1) in vec3 inNormal;\n"
         "layout(location = 2) in vec2 inTexCoord;\n"
         "layout(location = 3) in vec4 inColorBgra;\n"
         "#define inColor (inColorBgra.zyxw)\n" +
         ConstantDeclaration(text, "vc", 255) +
         "uniform vec4 uViewport;\n"
         "out float vFogDepth;\n"
         "#define main qbShaderMain\n" +
         text +
         "\n#undef main\n"
         "void main() {\n"
         "  qbShaderMain();\n"
         "  vec4 clip = gl_Position;\n"
         "  vFogDepth = clip.w;\n"
         "  gl_Position = vec4(clip.x + clip.w / uViewport.z, -clip.y + clip.w / uViewport.w,\n"
         "                     2.0 * clip.z - clip.w, clip.w);\n"
         "}\n";
}

std::string WrapPixelShader(const std::string& text, ShaderVariant variant) {
  std::string s =
      "in float vFogDepth;\n"
      "out vec4 outColor;\n" +
      ConstantDeclaration(text, "pc", 32) + "uniform vec4 uFog;\nuniform vec4 uFogColor;\nuniform float uAlphaRef;\n";
  for (int i = 0; i < 8; ++i) s += "uniform sampler2D s" + std::to_string(i) + ";\n";
  s += "#define main qbShaderMain\n" + text + "\n#undef main\nvoid main() {\n  qbShaderMain();\n";
  // The alpha test goes ahead of the fog, so it judges outColor as the program left it.
  s += AlphaTestSource(variant.alphaFunc, "outColor");
  s += FogSource(variant.fogMode, "outColor", "vFogDepth");
  return s + "}\n";
}

}  // namespace

template <typename Interface, ChildKind Kind>
GlShader<Interface, Kind>::~GlShader() {
  this->device_.ForgetShader(serial_);
  for (const auto& [variant, object] : objects_) glDeleteShader(object);
  GlObjectsDeleted(GlObject::kShader, int64_t(objects_.size()));
}

template <typename Interface, ChildKind Kind>
GLuint GlShader<Interface, Kind>::Object(ShaderVariant variant, std::string& log) {
  constexpr bool kVertex = Kind == ChildKind::kVertexShader;
  // Fog and alpha test do not change the vertex text, so every request maps to the default variant
  // and shares one object.
  if (kVertex) variant = {};
  for (const auto& [known, object] : objects_)
    if (known == variant) return object;
  GLuint object = kVertex ? CompileGlShader(GL_VERTEX_SHADER, WrapVertexShader(text_), log)
                          : CompileGlShader(GL_FRAGMENT_SHADER, WrapPixelShader(text_, variant), log);
  // A failure is not kept, so asking for the same variant again compiles again.
  if (object) objects_.emplace_back(variant, object);
  return object;
}

template <typename Interface, ChildKind Kind>
int GlShader<Interface, Kind>::TextureCalls() const {
  int calls = 0;
  for (size_t at = text_.find("texel"); at != std::string::npos; at = text_.find("texel", at + 1))
    if (text_.compare(at, 10, "texelFetch") == 0) ++calls;
  for (size_t at = text_.find("texture"); at != std::string::npos; at = text_.find("texture", at + 1)) {
    // texture(, textureLod(, textureProj(, ... but not a longer name such as textureSize or a macro.
    if (at > 0 && (std::isalnum(static_cast<unsigned char>(text_[at - 1])) || text_[at - 1] == '_')) continue;
    size_t end = at + 7;
    while (end < text_.size() && std::isalpha(static_cast<unsigned char>(text_[end]))) ++end;
    const std::string name = text_.substr(at, end - at);
    // These are followed by a parenthesis like the sampling calls, but they fetch no texel.
    if (name == "textureSize" || name == "textureQueryLod" || name == "textureQueryLevels") continue;
    size_t open = text_.find_first_not_of(" \t", end);
    if (open != std::string::npos && text_[open] == '(') ++calls;
  }
  return calls;
}

// The member templates are defined in this source file, so both kinds are instantiated here for
// other files to link against.
template class GlShader<IDirect3DVertexShader9, ChildKind::kVertexShader>;
template class GlShader<IDirect3DPixelShader9, ChildKind::kPixelShader>;
