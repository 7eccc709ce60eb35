// The device's draws and Clear: each sends the GL only what changed since the last one.
#include <algorithm>

#include "clip_volume.h"
#include "device.h"
#include "fixed_function/fixed_function.h"
#include "resources/surface.h"
#include "resources/texture.h"
#include "resources/vertex_buffer.h"

namespace {

// D3DCMP_LESSEQUAL has no case of its own: it comes out through the default, as does any value
// outside the enumeration, so a depth function is always a valid GL one.
GLenum CompareFunction(DWORD function) {
  switch (function) {
    case D3DCMP_NEVER:
      return GL_NEVER;
    case D3DCMP_LESS:
      return GL_LESS;
    case D3DCMP_EQUAL:
      return GL_EQUAL;
    case D3DCMP_GREATER:
      return GL_GREATER;
    case D3DCMP_NOTEQUAL:
      return GL_NOTEQUAL;
    case D3DCMP_GREATEREQUAL:
      return GL_GEQUAL;
    case D3DCMP_ALWAYS:
      return GL_ALWAYS;
    default:
      return GL_LEQUAL;
  }
}

// D3DBLEND_ONE comes through the default, together with every factor not listed here, so those
// blend as GL_ONE.
GLenum BlendFactor(DWORD blend) {
  switch (blend) {
    case D3DBLEND_ZERO:
      return GL_ZERO;
    case D3DBLEND_SRCCOLOR:
      return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
      return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
      return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
      return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
      return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
      return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
      return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
      return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
      return GL_SRC_ALPHA_SATURATE;
    default:
      return GL_ONE;
  }
}

// D3DBLENDOP_ADD is the default branch, so an unknown operation adds.
GLenum BlendEquation(DWORD op) {
  switch (op) {
    case D3DBLENDOP_SUBTRACT:
      return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT:
      return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN:
      return GL_MIN;
    case D3DBLENDOP_MAX:
      return GL_MAX;
    default:
      return GL_FUNC_ADD;
  }
}

// Border and mirror-once addressing have no counterpart here and are drawn as clamping to the edge
// texel. Wrapping is the default.
GLint AddressMode(DWORD address) {
  switch (address) {
    case D3DTADDRESS_MIRROR:
      return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
    case D3DTADDRESS_BORDER:
    case D3DTADDRESS_MIRRORONCE:
      return GL_CLAMP_TO_EDGE;
    default:
      return GL_REPEAT;
  }
}

// GL folds Direct3D's two states, filter within a level and filter between levels, into one
// parameter. Filters from D3DTEXF_LINEAR up, anisotropic included, count as linear. With
// D3DTEXF_NONE between levels the result names no mipmap mode, so the smaller levels are not
// sampled. Linear with point mips, for example, gives GL_LINEAR_MIPMAP_NEAREST.
GLint MinFilter(DWORD minFilter, DWORD mipFilter) {
  bool linear = minFilter >= D3DTEXF_LINEAR;
  if (mipFilter == D3DTEXF_NONE) return linear ? GL_LINEAR : GL_NEAREST;
  if (mipFilter == D3DTEXF_POINT) return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
  return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
}

struct PrimitiveShape {
  GLenum mode;
  UINT vertices;
};

// Turns Direct3D's primitive count into the vertex count GL wants: 10 triangles are 30 vertices as
// a list but 12 as a strip or fan, where each triangle after the first adds one. An unknown type
// yields 0 vertices, which the draw calls refuse.
PrimitiveShape ShapeOf(D3DPRIMITIVETYPE type, UINT primitives) {
  switch (type) {
    case D3DPT_POINTLIST:
      return {GL_POINTS, primitives};
    case D3DPT_LINELIST:
      return {GL_LINES, primitives * 2};
    case D3DPT_LINESTRIP:
      return {GL_LINE_STRIP, primitives + 1};
    case D3DPT_TRIANGLELIST:
      return {GL_TRIANGLES, primitives * 3};
    case D3DPT_TRIANGLESTRIP:
      return {GL_TRIANGLE_STRIP, primitives + 2};
    case D3DPT_TRIANGLEFAN:
      return {GL_TRIANGLE_FAN, primitives + 2};
    default:
      return {GL_NONE, 0};
  }
}

// Bytes of one vertex of the format, 0 when the format has no position we read.
UINT VertexSize(DWORD fvf) {
  // The sum follows the fixed order of a Direct3D vertex: position, normal, point size, diffuse,
  // specular, texture coordinates. ApplyVertexLayout walks the same order, so the two must change
  // together. A position, normal and one two-float coordinate set make 12 + 12 + 8 = 32 bytes.
  UINT size;
  switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ:
      size = 12;
      break;
    case D3DFVF_XYZRHW:
    case 0x4002:  // XYZW
      size = 16;
      break;
    case 0x006:
    case 0x008:
    case 0x00a:
    case 0x00c:
    case 0x00e:  // XYZ with 1 to 5 blend weights
      // Each step of 2 in the position code above 0x004 adds one float: 0x006 gives 12 + 4 = 16
      // bytes, 0x00e gives 12 + 20 = 32.
      size = 12 + 4 * (((fvf & D3DFVF_POSITION_MASK) - 0x004) / 2);
      break;
    default:
      return 0;
  }
  if (fvf & D3DFVF_NORMAL) size += 12;
  if (fvf & D3DFVF_PSIZE) size += 4;
  if (fvf & D3DFVF_DIFFUSE) size += 4;
  if (fvf & D3DFVF_SPECULAR) size += 4;
  UINT sets = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
  for (UINT set = 0; set < sets; ++set) {
    static constexpr UINT kFloats[4] = {2, 3, 4, 1};
    // Each set has a two-bit size code from bit 16 up, and the codes are not in order of size: 0
    // means two floats, 1 three, 2 four and 3 one. Two floats is therefore what a format without
    // size bits gets.
    size += 4 * kFloats[(fvf >> (16 + set * 2)) & 3];
  }
  return size;
}

const char* PrimitiveName(D3DPRIMITIVETYPE type) {
  switch (type) {
    case D3DPT_POINTLIST:
      return "points";
    case D3DPT_LINELIST:
      return "lines";
    case D3DPT_LINESTRIP:
      return "line strip";
    case D3DPT_TRIANGLELIST:
      return "triangles";
    case D3DPT_TRIANGLESTRIP:
      return "triangle strip";
    default:
      return "triangle fan";
  }
}

}  // namespace

// Makes the current target and its depth surface the GL's draw framebuffer. The depth surface is
// attached before completeness is asked for, since the answer depends on both. The answer is kept
// in framebufferComplete_, so later draws with the same surfaces test a flag and do not ask the GL
// again.
void GlDevice::ApplyFramebuffer() {
  if (!framebufferDirty_) return;
  renderTarget_->AttachDepth(depthStencil_);
  framebufferComplete_ = renderTarget_->FramebufferComplete();
  cache_.BindDrawFramebuffer(renderTarget_->Framebuffer());
  framebufferDirty_ = false;
}

// Viewport and output states have separate dirty flags, so moving the viewport doesn't send the
// blend and depth states again, nor the reverse.
void GlDevice::ApplyOutputStates() {
  if (viewportDirty_) {
    // Rows are stored top first, so Direct3D's y is GL's.
    const D3DVIEWPORT9& v = state_.viewport;
    cache_.Viewport(GLint(v.X), GLint(v.Y), GLsizei(v.Width), GLsizei(v.Height));
    cache_.DepthRange(v.MinZ, v.MaxZ);
    viewportDirty_ = false;
  }
  if (!outputDirty_) return;
  const auto& rs = state_.render;
  bool depthTest = rs[D3DRS_ZENABLE] != D3DZB_FALSE && depthStencil_;
  cache_.Enable(GL_DEPTH_TEST, depthTest);
  cache_.DepthFunc(CompareFunction(rs[D3DRS_ZFUNC]));
  cache_.DepthMask(rs[D3DRS_ZWRITEENABLE] != FALSE);
  // Front faces are clockwise on Direct3D's screen, which with our rows stored top first
  // is GL's counter-clockwise, its default front.
  DWORD cull = rs[D3DRS_CULLMODE];
  cache_.Enable(GL_CULL_FACE, cull == D3DCULL_CW || cull == D3DCULL_CCW);
  // D3DCULL_CW drops clockwise faces, which are GL's front ones here. With culling off the value
  // sent doesn't matter, as the test is disabled above.
  cache_.CullFace(cull == D3DCULL_CW ? GL_FRONT : GL_BACK);
  cache_.Enable(GL_BLEND, rs[D3DRS_ALPHABLENDENABLE] != FALSE);
  // Without separate alpha blending, the alpha channel takes the colour factors and operation, so
  // the alpha states the program may have set earlier have no effect.
  bool separate = rs[D3DRS_SEPARATEALPHABLENDENABLE] != FALSE;
  cache_.BlendFunc(BlendFactor(rs[D3DRS_SRCBLEND]), BlendFactor(rs[D3DRS_DESTBLEND]),
                   BlendFactor(rs[separate ? D3DRS_SRCBLENDALPHA : D3DRS_SRCBLEND]),
                   BlendFactor(rs[separate ? D3DRS_DESTBLENDALPHA : D3DRS_DESTBLEND]));
  cache_.BlendEquation(BlendEquation(rs[D3DRS_BLENDOP]),
                       BlendEquation(rs[separate ? D3DRS_BLENDOPALPHA : D3DRS_BLENDOP]));
  cache_.ColorMask(rs[D3DRS_COLORWRITEENABLE]);
  DWORD fill = rs[D3DRS_FILLMODE];
  cache_.PolygonMode(fill == D3DFILL_WIREFRAME ? GL_LINE : fill == D3DFILL_POINT ? GL_POINT : GL_FILL);
  // Clear may leave the scissor test on with its last rectangle. It sets outputDirty_ for this
  // reason, and the next draw switches the test off here; otherwise that draw would be cut to the
  // cleared area.
  cache_.Enable(GL_SCISSOR_TEST, false);
  outputDirty_ = false;
}

// Binds each stage's texture, or 0 where there is none, and brings the stage's sampler object up
// to date. Bindings go through the cache at every draw, while sampler parameters are looked at
// just for stages whose bit is set in samplerDirty_.
void GlDevice::ApplyTextures() {
  for (int stage = 0; stage < kStageCount; ++stage) {
    cache_.BindTexture(stage, textures_[stage] ? textures_[stage]->Name() : 0);
    if (!(samplerDirty_ & (1u << stage))) continue;
    const auto& wanted = state_.sampler[stage];
    auto& applied = appliedSamplers_[stage];
    GLuint sampler = samplers_[stage];
    auto apply = [&](D3DSAMPLERSTATETYPE type, GLenum parameter, GLint value) {
      // A value is skipped when it equals the one last sent, but not until slot 0 marks the
      // sampler as set up: before that, the contents of `applied` say nothing about what the GL
      // object holds.
      if (applied[type] == wanted[type] && applied[0] == 1) return;
      glSamplerParameteri(sampler, parameter, value);
    };
    apply(D3DSAMP_ADDRESSU, GL_TEXTURE_WRAP_S, AddressMode(wanted[D3DSAMP_ADDRESSU]));
    apply(D3DSAMP_ADDRESSV, GL_TEXTURE_WRAP_T, AddressMode(wanted[D3DSAMP_ADDRESSV]));
    apply(D3DSAMP_MAGFILTER, GL_TEXTURE_MAG_FILTER,
          wanted[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR ? GL_LINEAR : GL_NEAREST);
    // The largest level a draw may use: GL's lowest level of detail.
    apply(D3DSAMP_MAXMIPLEVEL, GL_TEXTURE_MIN_LOD, GLint(std::min<DWORD>(wanted[D3DSAMP_MAXMIPLEVEL], 1000)));
    // The minification filter depends on two Direct3D states, so it can't go through `apply`,
    // which compares one. A change in either sends the combined value.
    if (applied[0] != 1 || applied[D3DSAMP_MINFILTER] != wanted[D3DSAMP_MINFILTER] ||
        applied[D3DSAMP_MIPFILTER] != wanted[D3DSAMP_MIPFILTER])
      glSamplerParameteri(sampler, GL_TEXTURE_MIN_FILTER,
                          MinFilter(wanted[D3DSAMP_MINFILTER], wanted[D3DSAMP_MIPFILTER]));
    applied = wanted;
    applied[0] = 1;  // slot 0 is no sampler state: it marks the sampler as set up
  }
  samplerDirty_ = 0;
}

// Picks the program for the current state, then sends its uniforms. A vertex and pixel shader pair
// is used when both are set; with just one of them, the draw falls back to a fixed-function
// program. Returns false when no program could be had, and the draw is then dropped by
// PrepareDraw.
bool GlDevice::ApplyProgram() {
  if (programDirty_) {
    int fogMode = ActiveFogMode(state_);
    if (vertexShader_ && pixelShader_) {
      // The alpha test is part of the program, not a GL state, so its function helps to select the
      // shader variant. A disabled test is passed as D3DCMP_ALWAYS, which lets every pixel
      // through.
      int alphaFunc = state_.render[D3DRS_ALPHATESTENABLE] ? int(state_.render[D3DRS_ALPHAFUNC]) : D3DCMP_ALWAYS;
      program_ = programs_.Shaders(*vertexShader_, *pixelShader_, {fogMode, alphaFunc});
    } else {
      // Which stages have a texture is part of the fixed-function key, so binding a texture to an
      // empty stage, or clearing one, can call for another program.
      bool bound[kStageCount];
      for (int stage = 0; stage < kStageCount; ++stage) bound[stage] = textures_[stage] != nullptr;
      program_ = programs_.FixedFunction(MakeFixedFunctionKey(state_, bound));
    }
    programDirty_ = false;
  }
  if (!program_) return false;
  cache_.UseProgram(program_->name);
  // Runs for every draw, even with an unchanged program, because matrices and constants can change
  // between draws. SurelyOffscreen relies on it too: the matrices it reads from uniforms_ are
  // those refreshed here.
  uniforms_.Refresh(state_);
  UploadUniforms(*program_, uniforms_, state_);
  return true;
}

// Describes the vertices to the GL as attributes of the bound vertex array. The layout is fully
// determined by buffer, offset, stride and format, so when these four match the last call nothing
// is sent. PrepareDraw must have bound vertexArray_ first, as the pointers are stored in it.
void GlDevice::ApplyVertexLayout(GLuint buffer, size_t offset, UINT stride) {
  DWORD fvf = state_.fvf;
  if (buffer == layoutBuffer_ && offset == layoutOffset_ && stride == layoutStride_ && fvf == layoutFvf_) return;
  layoutBuffer_ = buffer;
  layoutOffset_ = offset;
  layoutStride_ = stride;
  layoutFvf_ = fvf;
  // glVertexAttribPointer records the buffer bound at the time of the call, so this binding has to
  // come before the attributes.
  cache_.BindArrayBuffer(buffer);
  bool enabled[16] = {};
  auto attribute = [&](GLuint location, GLint size, GLenum type, bool normalized, size_t at) {
    glVertexAttribPointer(location, size, type, normalized ? GL_TRUE : GL_FALSE, GLsizei(stride),
                          reinterpret_cast<const void*>(offset + at));
    enabled[location] = true;
  };
  size_t at = 0;
  DWORD position = fvf & D3DFVF_POSITION_MASK;
  bool fourComponents = position == D3DFVF_XYZRHW || position == 0x4002;
  attribute(0, fourComponents ? 4 : 3, GL_FLOAT, false, at);
  // With the other format bits masked off, VertexSize returns the bytes of the position alone,
  // blend weights included: the offset of whatever follows.
  at = VertexSize(fvf & D3DFVF_POSITION_MASK);
  if (fvf & D3DFVF_NORMAL) {
    attribute(1, 3, GL_FLOAT, false, at);
    at += 12;
  }
  // No attribute is made of the point size, but its four bytes must be stepped over or the colours
  // and coordinates after it would be read from the wrong place.
  if (fvf & D3DFVF_PSIZE) at += 4;
  if (fvf & D3DFVF_DIFFUSE) {
    attribute(3, 4, GL_UNSIGNED_BYTE, true, at);  // B, G, R, A bytes; the programs swizzle
    at += 4;
  }
  if (fvf & D3DFVF_SPECULAR) {
    attribute(kSpecularColorLocation, 4, GL_UNSIGNED_BYTE, true, at);
    at += 4;
  }
  UINT sets = std::min<UINT>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT, 8);
  for (UINT set = 0; set < sets; ++set) {
    static constexpr GLint kFloats[4] = {2, 3, 4, 1};
    GLint floats = kFloats[(fvf >> (16 + set * 2)) & 3];
    // Location 3 belongs to the diffuse colour, so the first coordinate set takes 2 and the others
    // go on from 4: set 1 is at 4 and set 7 at 10.
    attribute(set == 0 ? 2 : 3 + set, floats, GL_FLOAT, false, at);
    at += size_t(floats) * 4;
  }
  for (GLuint location = 0; location < 12; ++location) {
    bool wanted = enabled[location];
    // enabledAttributes_ mirrors the array switches of the vertex array, so just the differences
    // are sent. Arrays the new format lacks are switched off, since they would still point at an
    // earlier buffer.
    if (wanted == bool(enabledAttributes_ & (1u << location))) continue;
    if (wanted)
      glEnableVertexAttribArray(location);
    else
      glDisableVertexAttribArray(location);
    enabledAttributes_ ^= 1u << location;
  }
}

void GlDevice::ResolveSampledTargets() {
  for (GlTexture* texture : textures_)
    if (texture && texture->IsRenderTarget()) texture->ResolveSamples();
}

// The common path of the draws; false means that nothing may be drawn. The vertex array comes
// first because the layout and the index buffer set later are stored in it. The target is marked
// as drawn last, so a draw given up on the way leaves it unmarked.
bool GlDevice::PrepareDraw() {
  if (drawingSuppressed_ || !renderTarget_) return false;
  cache_.BindVertexArray(vertexArray_);
  if (samples_) ResolveSampledTargets();  // first, as it binds framebuffers of its own
  ApplyFramebuffer();
  if (!framebufferComplete_) return false;
  ApplyOutputStates();
  ApplyTextures();
  if (!ApplyProgram()) return false;
  renderTarget_->MarkDrawn();
  return true;
}

// Starts the profile or, without one, the fragment count; EndMeasureDraw makes the same choice, so
// the two calls must stay paired around a draw. They read program_, which is set once PrepareDraw
// has succeeded.
void GlDevice::BeginMeasure(int taps) {
  if (profile_)
    profile_->Begin(taps);
  else if (fragments_)
    fragments_->Begin(taps);
}

// Lists the bound stages as "0: label, 2: label", leaving out the empty ones.
std::string GlDevice::TextureLabels() const {
  std::string labels;
  for (int stage = 0; stage < kStageCount; ++stage) {
    if (!textures_[stage]) continue;
    if (!labels.empty()) labels += ", ";
    labels += std::to_string(stage) + ": " + textures_[stage]->Label();
  }
  return labels;
}

void GlDevice::EndMeasureDraw(D3DPRIMITIVETYPE type, UINT primitives) {
  if (profile_) {
    // Effects name their pass; a shader pair set by hand keeps the cache's name.
    const bool shaders = vertexShader_ && pixelShader_;
    profile_->EndDraw({.target = renderTarget_->Label(),
                       .primitive = std::to_string(primitives) + " " + PrimitiveName(type),
                       .program = shaders && drawLabel_ ? std::string(drawLabel_) : program_->label,
                       .textures = TextureLabels(),
                       .taps = program_->taps});
  } else if (fragments_) {
    fragments_->End();
  }
}

// A fixed-function triangle draw of untransformed vertices whose box lies wholly outside
// the clip volume cannot write a pixel, yet llvmpipe would transform and clip every one of
// its vertices on the calling thread: such a draw is not sent. Programs with their own
// vertex shader place vertices as they like, so theirs always go.
bool GlDevice::SurelyOffscreen(D3DPRIMITIVETYPE type, size_t first, UINT stride, UINT count) {
  if ((vertexShader_ && pixelShader_) || (state_.fvf & D3DFVF_POSITION_MASK) != D3DFVF_XYZ) return false;
  // Points and lines are left out of the test: it is made for triangles, and the other kinds are
  // sent as they are.
  if (type != D3DPT_TRIANGLELIST && type != D3DPT_TRIANGLESTRIP && type != D3DPT_TRIANGLEFAN) return false;
  // The last vertex needs just its 12 bytes of position within the buffer: four vertices of stride
  // 32 from 0 need 3 * 32 + 12 = 108. A range that is empty or runs past the end can't be
  // measured, so the draw counts as visible.
  if (count == 0 || first + size_t(count - 1) * stride + 12 > stream_->Size()) return false;
  return OutsideClipVolume(stream_->Bounds(first, stride, count), uniforms_.worldView, uniforms_.projection);
}

// StartVertex goes to glDrawArrays instead of into the attribute offset, so draws from different
// parts of one buffer share a layout.
HRESULT GlDevice::DrawPrimitive(D3DPRIMITIVETYPE PrimitiveType, UINT StartVertex, UINT PrimitiveCount) {
  PrimitiveShape shape = ShapeOf(PrimitiveType, PrimitiveCount);
  if (!shape.vertices || !stream_ || !VertexSize(state_.fvf)) return D3DERR_INVALIDCALL;
  if (!PrepareDraw()) return NotDrawn();
  // A stream set with stride 0 is taken as tightly packed, one vertex of the format after another.
  UINT stride = streamStride_ ? streamStride_ : VertexSize(state_.fvf);
  ApplyVertexLayout(stream_->Name(), streamOffset_, stride);
  BeginMeasure(program_->taps);
  glDrawArrays(shape.mode, GLint(StartVertex), GLsizei(shape.vertices));
  EndMeasureDraw(PrimitiveType, PrimitiveCount);
  return D3D_OK;
}

HRESULT GlDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE PrimitiveType, INT BaseVertexIndex, UINT MinVertexIndex,
                                       UINT NumVertices, UINT StartIndex, UINT PrimitiveCount) {
  PrimitiveShape shape = ShapeOf(PrimitiveType, PrimitiveCount);
  if (!shape.vertices || !stream_ || !indices_ || !VertexSize(state_.fvf)) return D3DERR_INVALIDCALL;
  UINT indexSize = indices_->Is32Bit() ? 4 : 2;
  // Computed in 64 bits so that a large StartIndex can't wrap round and pass. Two listed triangles
  // from index 6 with 16-bit indices need (6 + 6) * 2 = 24 bytes.
  if ((uint64_t(StartIndex) + shape.vertices) * indexSize > indices_->Size()) return D3DERR_INVALIDCALL;
  UINT stride = streamStride_ ? streamStride_ : VertexSize(state_.fvf);
  // No base-vertex draws in GL ES 3.0: the base moves the attribute offsets instead.
  int64_t offset = int64_t(streamOffset_) + int64_t(BaseVertexIndex) * stride;
  // A negative base is allowed as long as the stream offset makes up for it: base -2 with stride
  // 32 needs a stream offset of at least 64.
  if (offset < 0) return D3DERR_INVALIDCALL;
  if (!PrepareDraw()) return NotDrawn();
  ApplyVertexLayout(stream_->Name(), size_t(offset), stride);
  // The index buffer binding belongs to the vertex array, so it too must follow PrepareDraw.
  cache_.BindElementBuffer(indices_->Name());
  const bool offscreen =
      SurelyOffscreen(PrimitiveType, size_t(offset) + size_t(MinVertexIndex) * stride, stride, NumVertices);
  BeginMeasure(program_->taps);
  // An offscreen draw skips just the GL call: it is still measured and still succeeds.
  if (!offscreen)
    glDrawElements(shape.mode, GLsizei(shape.vertices), indexSize == 4 ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(size_t(StartIndex) * indexSize));
  EndMeasureDraw(PrimitiveType, PrimitiveCount);
  return D3D_OK;
}

HRESULT GlDevice::DrawPrimitiveUP(D3DPRIMITIVETYPE PrimitiveType, UINT PrimitiveCount,
                                  const void* pVertexStreamZeroData, UINT VertexStreamZeroStride) {
  PrimitiveShape shape = ShapeOf(PrimitiveType, PrimitiveCount);
  if (!shape.vertices || !pVertexStreamZeroData || VertexStreamZeroStride == 0 || !VertexSize(state_.fvf))
    return D3DERR_INVALIDCALL;
  // As in Direct3D, the call leaves stream 0 unset.
  Rebind(stream_, nullptr);
  streamOffset_ = streamStride_ = 0;
  if (!PrepareDraw()) return NotDrawn();
  size_t stride = VertexStreamZeroStride;
  size_t bytes = size_t(shape.vertices) * stride;
  // Vertices go one after another into a streaming buffer, each batch starting on a whole
  // vertex so that the attribute layout stays the same from draw to draw.
  size_t first = (streamBufferUsed_ + stride - 1) / stride;
  cache_.BindArrayBuffer(streamBuffer_);
  if ((first * stride) + bytes > streamBufferSize_) {
    // When the batch doesn't fit, the buffer gets fresh storage of at least 4 MiB and starts again
    // from 0. Draws already sent keep the old storage, so their vertices aren't overwritten and
    // nothing has to wait for them.
    streamBufferSize_ = std::max<size_t>({streamBufferSize_, bytes, size_t(4) << 20});
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(streamBufferSize_), nullptr, GL_STREAM_DRAW);
    first = 0;
  }
  glBufferSubData(GL_ARRAY_BUFFER, GLintptr(first * stride), GLsizeiptr(bytes), pVertexStreamZeroData);
  streamBufferUsed_ = first * stride + bytes;
  // The offset stays 0 and `first` goes to the draw, so successive batches of one stride and
  // format need no new layout.
  ApplyVertexLayout(streamBuffer_, 0, UINT(stride));
  BeginMeasure(program_->taps);
  glDrawArrays(shape.mode, GLint(first), GLsizei(shape.vertices));
  EndMeasureDraw(PrimitiveType, PrimitiveCount);
  return D3D_OK;
}

// Arguments are checked before drawingSuppressed_ is looked at, so an invalid clear fails in the
// same way whether or not drawing is on.
HRESULT GlDevice::Clear(DWORD Count, const D3DRECT* pRects, DWORD Flags, D3DCOLOR Color, float Z, DWORD Stencil) {
  if (!renderTarget_) return D3DERR_INVALIDCALL;
  if ((Flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !depthStencil_) return D3DERR_INVALIDCALL;
  if ((Flags & D3DCLEAR_STENCIL) && !depthStencil_->HasStencil()) return D3DERR_INVALIDCALL;
  if (drawingSuppressed_) return D3D_OK;
  GLbitfield mask = 0;
  if (Flags & D3DCLEAR_TARGET) mask |= GL_COLOR_BUFFER_BIT;
  if (Flags & D3DCLEAR_ZBUFFER) mask |= GL_DEPTH_BUFFER_BIT;
  if (Flags & D3DCLEAR_STENCIL) mask |= GL_STENCIL_BUFFER_BIT;
  if (!mask) return D3D_OK;
  ApplyFramebuffer();
  if (!framebufferComplete_) return D3DERR_INVALIDCALL;
  // Clear writes whatever the write masks say, and only inside the viewport.
  cache_.ColorMask(0xf);
  cache_.DepthMask(true);
  // Colour mask, depth mask and perhaps the scissor now differ from the render states; this makes
  // the next draw set them again.
  outputDirty_ = true;
  glClearColor(float((Color >> 16) & 0xff) / 255.0f, float((Color >> 8) & 0xff) / 255.0f, float(Color & 0xff) / 255.0f,
               float(Color >> 24) / 255.0f);
  if (GlIsDesktop())
    glClearDepth(std::clamp(Z, 0.0f, 1.0f));  // the float form is GL 4.1's
  else
    glClearDepthf(std::clamp(Z, 0.0f, 1.0f));
  glClearStencil(GLint(Stencil & 0xff));
  if (profile_) profile_->Begin(0);
  const D3DVIEWPORT9& v = state_.viewport;
  D3DRECT whole = {LONG(v.X), LONG(v.Y), LONG(v.X + v.Width), LONG(v.Y + v.Height)};
  // glClear ignores the viewport, so a scissor rectangle has to hold it in. Where the viewport
  // covers the target and a rectangle covers the viewport, the scissor is left off.
  bool fullTarget = v.X == 0 && v.Y == 0 && v.Width == renderTarget_->Width() && v.Height == renderTarget_->Height();
  if (Count == 0 || !pRects) {
    Count = 1;
    pRects = &whole;
  }
  for (DWORD i = 0; i < Count; ++i) {
    // Each rectangle is cut to the viewport: with a viewport from (10, 10) to (110, 110), a
    // rectangle from (0, 0) to (50, 50) clears (10, 10) to (50, 50), a scissor of 40 by 40. One
    // with nothing left is skipped.
    LONG x1 = std::max(pRects[i].x1, whole.x1), y1 = std::max(pRects[i].y1, whole.y1);
    LONG x2 = std::min(pRects[i].x2, whole.x2), y2 = std::min(pRects[i].y2, whole.y2);
    if (x1 >= x2 || y1 >= y2) continue;
    bool everything = fullTarget && x1 == whole.x1 && y1 == whole.y1 && x2 == whole.x2 && y2 == whole.y2;
    cache_.Enable(GL_SCISSOR_TEST, !everything);
    if (!everything) cache_.Scissor(x1, y1, x2 - x1, y2 - y1);
    glClear(mask);
    renderTarget_->MarkDrawn();
  }
  if (profile_) profile_->EndClear(renderTarget_->Label());
  return D3D_OK;
}
