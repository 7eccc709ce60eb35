/*
 * Derives shader uniform values from the device state and sends the changed ones to a linked GL
 * program. Each update function recomputes one group in UniformValues and raises its version;
 * UploadUniforms compares that version with the one the program last saw. Transforms and lighting
 * can instead be marked invalid and recomputed together by Refresh, which therefore has to run
 * before the upload of a draw.
 */
#include "device_program.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// Direct3D transforms row vectors, so the product applies a first and then b. The result keeps the
// row-major order of D3DMATRIX.
void Multiply(const D3DMATRIX& a, const D3DMATRIX& b, float out[16]) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      out[r * 4 + c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] + a.m[r][3] * b.m[3][c];
}

// The normal transform of a row-major matrix: the inverse transpose of its upper 3x3,
// laid out for a GLSL mat3.
void NormalMatrix(const float m[16], float out[9]) {
  float a = m[0], b = m[1], c = m[2], d = m[4], e = m[5], f = m[6], g = m[8], h = m[9], i = m[10];
  float det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  // A matrix that can't be inverted gives an all-zero result instead of infinities. For a uniform
  // scale of 2, det is 8 and inv 0.125, so each diagonal element becomes 4 * 0.125 = 0.5.
  float inv = std::fabs(det) > 1e-30f ? 1.0f / det : 0.0f;
  // Row-major inverse.
  float r[9] = {(e * i - f * h) * inv, (c * h - b * i) * inv, (b * f - c * e) * inv,
                (f * g - d * i) * inv, (a * i - c * g) * inv, (c * d - a * f) * inv,
                (d * h - e * g) * inv, (b * g - a * h) * inv, (a * e - b * d) * inv};
  // n' = n * (M^-1)^T is, for column vectors, M^-1 * n: the GLSL mat3 is the inverse
  // itself, so its row-major elements go out column by column.
  for (int row = 0; row < 3; ++row)
    for (int col = 0; col < 3; ++col) out[col * 3 + row] = r[row * 3 + col];
}

// Takes the point's w as 1, which adds the translation row, and does not divide by the resulting
// w. It therefore suits affine matrices such as a view, not a projection.
void TransformPoint(const float p[3], const D3DMATRIX& m, float out[3]) {
  for (int c = 0; c < 3; ++c) out[c] = p[0] * m.m[0][c] + p[1] * m.m[1][c] + p[2] * m.m[2][c] + m.m[3][c];
}

// Leaves out the translation row, since a direction has no position, and scales the result to unit
// length. A zero vector, as in the lights that DeviceState::SetDefaults clears, stays zero instead
// of being divided by zero.
void TransformDirection(const float v[3], const D3DMATRIX& m, float out[3]) {
  for (int c = 0; c < 3; ++c) out[c] = v[0] * m.m[0][c] + v[1] * m.m[1][c] + v[2] * m.m[2][c];
  float length = std::sqrt(out[0] * out[0] + out[1] * out[1] + out[2] * out[2]);
  if (length > 0)
    for (int c = 0; c < 3; ++c) out[c] /= length;
}

// Unpacks a D3DCOLOR, whose top byte is alpha, into red, green, blue, alpha order: 0x80ff0000
// becomes 1, 0, 0 and about 0.502.
void ColorToFloats(DWORD argb, float out[4]) {
  out[0] = float((argb >> 16) & 0xff) / 255.0f;
  out[1] = float((argb >> 8) & 0xff) / 255.0f;
  out[2] = float(argb & 0xff) / 255.0f;
  out[3] = float(argb >> 24) / 255.0f;
}

// Gives -1 when the linked program has no active uniform of that name, which is why UploadUniforms
// tests each location before using it.
GLint Location(GLuint program, const char* name) {
  return glGetUniformLocation(program, name);
}

}  // namespace

void UniformValues::UpdateTransforms(const DeviceState& state) {
  Multiply(state.world, state.view, worldView);
  std::memcpy(projection, &state.projection, sizeof projection);
  // Reads the worldView computed above, so it has to come after the multiplication.
  NormalMatrix(worldView, normalMatrix);
  Bump(kTransformGroup);
}

// Lights are moved into camera space, so this group depends on the view matrix as well as on the
// lights: a change of view has to invalidate lighting along with the transforms. Every slot is
// converted, whether its light is enabled or not.
void UniformValues::UpdateLighting(const DeviceState& state) {
  for (int i = 0; i < kLightCount; ++i) {
    const D3DLIGHT9& light = state.lights[i];
    float position[3] = {light.Position.x, light.Position.y, light.Position.z};
    float direction[3] = {light.Direction.x, light.Direction.y, light.Direction.z};
    TransformPoint(position, state.view, lightPosition[i]);
    TransformDirection(direction, state.view, lightDirection[i]);
    float attenuation[4] = {light.Attenuation0, light.Attenuation1, light.Attenuation2, light.Range};
    std::memcpy(lightAttenuation[i], attenuation, sizeof attenuation);
    // Theta and Phi are full cone angles, hence the halving. Cosines can be compared directly with
    // the dot product of two unit vectors; a Phi of 90 degrees gives cos(45), about 0.707.
    float spot[4] = {std::cos(light.Theta * 0.5f), std::cos(light.Phi * 0.5f), light.Falloff, 0.0f};
    std::memcpy(lightSpot[i], spot, sizeof spot);
  }
  ColorToFloats(state.render[D3DRS_AMBIENT], globalAmbient);
  Bump(kLightingGroup);
}

// Recomputes just the transform and lighting groups, then clears the whole mask. The other groups
// are not deferred: their update functions have to be called directly.
void UniformValues::Refresh(const DeviceState& state) {
  if (invalid & (1u << kTransformGroup)) UpdateTransforms(state);
  if (invalid & (1u << kLightingGroup)) UpdateLighting(state);
  invalid = 0;
}

void UniformValues::UpdateFog(const DeviceState& state) {
  fog[0] = BitsFloat(state.render[D3DRS_FOGSTART]);
  fog[1] = BitsFloat(state.render[D3DRS_FOGEND]);
  fog[2] = BitsFloat(state.render[D3DRS_FOGDENSITY]);
  // The linear formula's scale, 1 / (end - start). With start equal to end, vertex fog
  // fogs everything (Direct3D's rule); table fog keeps the limit of the formula, a step
  // from clear to fogged at that depth.
  const bool vertexFog = state.render[D3DRS_FOGTABLEMODE] == D3DFOG_NONE;
  // A start of 10 and an end of 60 give a scale of 1 / 50 = 0.02. A scale of 0 makes the linear
  // factor 0 at every distance, which means fully fogged.
  if (fog[1] != fog[0])
    fog[3] = 1.0f / (fog[1] - fog[0]);
  else
    fog[3] = vertexFog ? 0.0f : std::numeric_limits<float>::max();
  ColorToFloats(state.render[D3DRS_FOGCOLOR], fogColor);
  Bump(kFogGroup);
}

void UniformValues::UpdatePixel(const DeviceState& state) {
  ColorToFloats(state.render[D3DRS_TEXTUREFACTOR], textureFactor);
  // Just the low byte counts, and it stays in the range 0 to 255, unlike the colours, which are
  // scaled to 0 to 1.
  alphaRef = float(state.render[D3DRS_ALPHAREF] & 0xff);
  Bump(kPixelGroup);
}

void UniformValues::UpdateViewport(const DeviceState& state) {
  viewport[0] = float(state.viewport.X);
  viewport[1] = float(state.viewport.Y);
  // An empty viewport counts as one pixel wide and high, so dividing by its size can't meet a
  // zero.
  viewport[2] = float(state.viewport.Width ? state.viewport.Width : 1);
  viewport[3] = float(state.viewport.Height ? state.viewport.Height : 1);
  Bump(kViewportGroup);
}

// Linking assigns the locations, so this has to run again if the program is relinked.
void DeviceProgram::FindLocations() {
  worldView = Location(name, "uWorldView");
  projection = Location(name, "uProjection");
  normalMatrix = Location(name, "uNormalMatrix");
  textureMatrix = Location(name, "uTextureMatrix");
  viewport = Location(name, "uViewport");
  materialDiffuse = Location(name, "uMaterialDiffuse");
  materialAmbient = Location(name, "uMaterialAmbient");
  materialSpecular = Location(name, "uMaterialSpecular");
  materialEmissive = Location(name, "uMaterialEmissive");
  materialPower = Location(name, "uMaterialPower");
  globalAmbient = Location(name, "uGlobalAmbient");
  lightPosition = Location(name, "uLightPosition");
  lightDirection = Location(name, "uLightDirection");
  lightDiffuse = Location(name, "uLightDiffuse");
  lightSpecular = Location(name, "uLightSpecular");
  lightAmbient = Location(name, "uLightAmbient");
  lightAttenuation = Location(name, "uLightAttenuation");
  lightSpot = Location(name, "uLightSpot");
  fog = Location(name, "uFog");
  fogColor = Location(name, "uFogColor");
  textureFactor = Location(name, "uTextureFactor");
  alphaRef = Location(name, "uAlphaRef");
  vertexConstants = Location(name, "vc");
  pixelConstants = Location(name, "pc");
}

void UploadUniforms(DeviceProgram& p, const UniformValues& v, const DeviceState& state) {
  // Testing a group also marks it as seen, so each group is tested once per upload. A new program
  // starts with zeros, so a group whose version is still 0 counts as already sent; it needs a Bump
  // before its first upload.
  auto stale = [&](UniformGroup group) {
    if (p.seen[group] == v.versions[group]) return false;
    p.seen[group] = v.versions[group];
    return true;
  };
  if (stale(kTransformGroup)) {
    if (p.worldView >= 0) glUniformMatrix4fv(p.worldView, 1, GL_FALSE, v.worldView);
    if (p.projection >= 0) glUniformMatrix4fv(p.projection, 1, GL_FALSE, v.projection);
    if (p.normalMatrix >= 0) glUniformMatrix3fv(p.normalMatrix, 1, GL_FALSE, v.normalMatrix);
  }
  if (stale(kLightingGroup)) {
    // The material and the light colours come straight from the device state, not from
    // UniformValues. Changing them still requires a new version of the lighting group, or the
    // program keeps the old ones.
    const D3DMATERIAL9& m = state.material;
    if (p.materialDiffuse >= 0) glUniform4fv(p.materialDiffuse, 1, &m.Diffuse.r);
    if (p.materialAmbient >= 0) glUniform4fv(p.materialAmbient, 1, &m.Ambient.r);
    if (p.materialSpecular >= 0) glUniform4fv(p.materialSpecular, 1, &m.Specular.r);
    if (p.materialEmissive >= 0) glUniform4fv(p.materialEmissive, 1, &m.Emissive.r);
    if (p.materialPower >= 0) glUniform1f(p.materialPower, m.Power);
    if (p.globalAmbient >= 0) glUniform4fv(p.globalAmbient, 1, v.globalAmbient);
    if (p.lightPosition >= 0) glUniform3fv(p.lightPosition, kLightCount, &v.lightPosition[0][0]);
    if (p.lightDirection >= 0) glUniform3fv(p.lightDirection, kLightCount, &v.lightDirection[0][0]);
    if (p.lightAttenuation >= 0) glUniform4fv(p.lightAttenuation, kLightCount, &v.lightAttenuation[0][0]);
    if (p.lightSpot >= 0) glUniform4fv(p.lightSpot, kLightCount, &v.lightSpot[0][0]);
    // GL wants each colour as one tightly packed array, while Direct3D keeps them spread through
    // the light structures. The 16 bytes are the four floats of one colour.
    float colors[3][kLightCount][4];
    for (int i = 0; i < kLightCount; ++i) {
      std::memcpy(colors[0][i], &state.lights[i].Diffuse, 16);
      std::memcpy(colors[1][i], &state.lights[i].Specular, 16);
      std::memcpy(colors[2][i], &state.lights[i].Ambient, 16);
    }
    if (p.lightDiffuse >= 0) glUniform4fv(p.lightDiffuse, kLightCount, &colors[0][0][0]);
    if (p.lightSpecular >= 0) glUniform4fv(p.lightSpecular, kLightCount, &colors[1][0][0]);
    if (p.lightAmbient >= 0) glUniform4fv(p.lightAmbient, kLightCount, &colors[2][0][0]);
  }
  // One call sends the matrices of all stages, which relies on them lying next to each other in
  // memory. Row-major data sent with GL_FALSE arrives transposed, which suits GLSL's column
  // vectors.
  if (stale(kTextureMatrixGroup) && p.textureMatrix >= 0)
    glUniformMatrix4fv(p.textureMatrix, kStageCount, GL_FALSE, &state.textureMatrix[0]._11);
  if (stale(kFogGroup)) {
    if (p.fog >= 0) glUniform4fv(p.fog, 1, v.fog);
    if (p.fogColor >= 0) glUniform4fv(p.fogColor, 1, v.fogColor);
  }
  if (stale(kPixelGroup)) {
    if (p.textureFactor >= 0) glUniform4fv(p.textureFactor, 1, v.textureFactor);
    if (p.alphaRef >= 0) glUniform1f(p.alphaRef, v.alphaRef);
  }
  if (stale(kViewportGroup) && p.viewport >= 0) glUniform4fv(p.viewport, 1, v.viewport);
  // Sends the constants up to the used count, so raising that count needs a new version just as
  // changing a value does.
  if (stale(kVertexConstantGroup) && p.vertexConstants >= 0 && v.vertexConstantsUsed)
    glUniform4fv(p.vertexConstants, GLsizei(v.vertexConstantsUsed), v.vertexConstants[0].data());
  if (stale(kPixelConstantGroup) && p.pixelConstants >= 0 && v.pixelConstantsUsed)
    glUniform4fv(p.pixelConstants, GLsizei(v.pixelConstantsUsed), v.pixelConstants[0].data());
}
