// Output states by readback: every blend factor pair the show uses and the rest of the
// documented ones, culling both ways, depth testing, indexed draws and the shader path.
#include <gtest/gtest.h>
#include <platform/device_control.h>

#include <cstring>

#include "draw_helpers.h"
#include "gl_test_context.h"

namespace {

// Draws small pictures onto a 16 by 16 back buffer and compares single read-back pixels with
// values worked out by hand or by Factor. The fixture gives each test a new context and device, so
// states set in one test do not reach the next. Within a test the order is to set states, clear,
// draw between BeginScene and EndScene, and then read. The fixed-function tests send screen-space
// vertices, while the shader tests bind a GLSL pair through SetShaders and feed it constants. The
// last test draws nothing and checks creation results against the device's compile log.
constexpr UINT kSize = 16;

// Gives the multiplier for one colour channel, with inputs and result in 0 to 1. Alpha factors use
// src[3] whichever channel is asked for; colour factors use channel c itself. The default branch
// stands for D3DBLEND_INVDESTCOLOR, so a factor added to the test's list needs its own case here
// or it is computed as that one.
double Factor(DWORD blend, const double src[4], const double dst[4], int c) {
  switch (blend) {
    case D3DBLEND_ZERO:
      return 0;
    case D3DBLEND_ONE:
      return 1;
    case D3DBLEND_SRCALPHA:
      return src[3];
    case D3DBLEND_INVSRCALPHA:
      return 1 - src[3];
    case D3DBLEND_SRCCOLOR:
      return src[c];
    case D3DBLEND_INVSRCCOLOR:
      return 1 - src[c];
    case D3DBLEND_DESTCOLOR:
      return dst[c];
    default:  // D3DBLEND_INVDESTCOLOR
      return 1 - dst[c];
  }
}

class OutputStateTest : public ::testing::Test {
 protected:
  GlTestContext context{kSize, kSize};
  // Declared after context because its initialiser calls context.Device(), and members are built
  // in declaration order. The fixture only borrows the pointer and does not release it.
  IDirect3DDevice9* device = context.Device();
  void SetUp() override {
    ASSERT_NE(device, nullptr) << context.Error();
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, FALSE);  // the depth test has its own case
    // Takes stage 0's alpha from the vertex colour, so the 0x80 in a source such as 0x80c04020 is
    // what the blend factors see.
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  }
  // Pixel (8, 8), at index 8 * 16 + 8 = 136 of the readback. Each call reads the whole back buffer
  // again, so callers that look at several channels keep the value.
  uint32_t Centre() { return ReadBackBuffer(device)[(kSize / 2) * kSize + kSize / 2]; }
  // Creates a shader pair from its GLSL text and sets it; the device's binding keeps it.
  void SetShaders(const char* vertexText, const char* pixelText) {
    // A failed ASSERT_EQ leaves only this helper, not the test that called it, so callers wrap the
    // call in ASSERT_NO_FATAL_FAILURE to stop before drawing without the shaders.
    IDirect3DVertexShader9* vs = nullptr;
    IDirect3DPixelShader9* ps = nullptr;
    // The Direct3D signature wants DWORD tokens; this device takes GLSL source text through the
    // same pointer, hence the casts.
    ASSERT_EQ(device->CreateVertexShader(reinterpret_cast<const DWORD*>(vertexText), &vs), D3D_OK);
    ASSERT_EQ(device->CreatePixelShader(reinterpret_cast<const DWORD*>(pixelText), &ps), D3D_OK);
    device->SetVertexShader(vs);
    device->SetPixelShader(ps);
    vs->Release();
    ps->Release();
  }
};

TEST_F(OutputStateTest, BlendFactorsFollowTheDocumentedEquation) {
  const DWORD factors[] = {D3DBLEND_ZERO,     D3DBLEND_ONE,         D3DBLEND_SRCALPHA,  D3DBLEND_INVSRCALPHA,
                           D3DBLEND_SRCCOLOR, D3DBLEND_INVSRCCOLOR, D3DBLEND_DESTCOLOR, D3DBLEND_INVDESTCOLOR};
  const D3DCOLOR source = 0x80c04020, dest = 0xff2080e0;
  // The two colours above as fractions in r, g, b, a order, where D3DCOLOR puts alpha first, so
  // index c matches channels[c] below. Change them together with source and dest.
  const double src[4] = {0xc0 / 255.0, 0x40 / 255.0, 0x20 / 255.0, 0x80 / 255.0};
  const double dst[4] = {0x20 / 255.0, 0x80 / 255.0, 0xe0 / 255.0, 1.0};
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  for (DWORD srcBlend : factors)
    for (DWORD destBlend : factors) {
      device->SetRenderState(D3DRS_SRCBLEND, srcBlend);
      device->SetRenderState(D3DRS_DESTBLEND, destBlend);
      // The destination is repainted for each of the 8 * 8 = 64 pairs; otherwise the previous
      // pair's result would take the place of dst.
      device->Clear(0, nullptr, D3DCLEAR_TARGET, dest, 1, 0);
      device->BeginScene();
      DrawScreenQuad(device, 0, 0, kSize, kSize, source);
      device->EndScene();
      uint32_t pixel = Centre();
      const char channels[3] = {'r', 'g', 'b'};
      for (int c = 0; c < 3; ++c) {
        // Source times its factor plus destination times its factor. Red with SRCALPHA and
        // INVSRCALPHA gives 192 * 0.502 + 32 * 0.498, about 112. The largest sum is blue with ONE
        // and ONE, 32 + 224 = 256, one step over full.
        double expected = src[c] * Factor(srcBlend, src, dst, c) + dst[c] * Factor(destBlend, src, dst, c);
        EXPECT_NEAR(Channel(pixel, channels[c]), ToByte(expected), 2)
            << "src " << srcBlend << " dest " << destBlend << " channel " << channels[c];
      }
    }
}

TEST_F(OutputStateTest, CullModesRemoveTheNamedWinding) {
  // One triangle clockwise on screen, one counter-clockwise, both over the centre.
  const ScreenVertex clockwise[3] = {
      {0, 0, 0.5f, 1, 0xffff0000, 0, 0}, {16, 0, 0.5f, 1, 0xffff0000, 0, 0}, {0, 16, 0.5f, 1, 0xffff0000, 0, 0}};
  // The two triangles meet on the diagonal x + y = 16, this one filling the lower right half.
  // Screen y grows downwards, so going from (16, 16) to (16, 0) to (0, 16) turns counter-clockwise
  // as seen.
  const ScreenVertex counterClockwise[3] = {
      {16, 16, 0.5f, 1, 0xff00ff00, 0, 0}, {16, 0, 0.5f, 1, 0xff00ff00, 0, 0}, {0, 16, 0.5f, 1, 0xff00ff00, 0, 0}};
  struct Case {
    D3DCULL mode;
    bool clockwiseDrawn, counterClockwiseDrawn;
  } cases[] = {{D3DCULL_NONE, true, true}, {D3DCULL_CW, false, true}, {D3DCULL_CCW, true, false}};
  for (const Case& c : cases) {
    device->SetRenderState(D3DRS_CULLMODE, c.mode);
    for (bool isClockwise : {true, false}) {
      device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1, 0);
      device->BeginScene();
      device->SetFVF(kScreenFvf);
      device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, isClockwise ? clockwise : counterClockwise, sizeof(ScreenVertex));
      device->EndScene();
      // Samples (3, 3) for the upper left triangle and (12, 12) for the lower right one. Their
      // sums, 6 and 24, are far from the diagonal's 16, so edge rules cannot sway the result.
      uint32_t pixel = ReadBackBuffer(device)[(isClockwise ? 3 : 12) * kSize + (isClockwise ? 3 : 12)];
      // Alpha is masked off because the cleared X8R8G8B8 buffer reads back as 0xff000000, not 0.
      bool drawn = (pixel & 0xffffff) != 0;
      EXPECT_EQ(drawn, isClockwise ? c.clockwiseDrawn : c.counterClockwiseDrawn)
          << "cull " << c.mode << (isClockwise ? " clockwise" : " counter-clockwise");
    }
  }
}

TEST_F(OutputStateTest, DepthTestAndWritesFollowZStates) {
  // With red at 0.2 and green at 0.6: in the first case red stores 0.2 and green fails 0.6 <= 0.2;
  // in the second nothing is stored, so green still passes against 0.9; in the third each is
  // greater than the depth before it; in the fourth neither exceeds 0.9 and the clear colour
  // stays; in the last there is no test and the later draw wins.
  struct Case {
    DWORD zEnable, zWrite, zFunc;
    float clearZ;
    D3DCOLOR expected;  // near red drawn first, then far green
  } cases[] = {{TRUE, TRUE, D3DCMP_LESSEQUAL, 0.9f, 0xffff0000},
               {TRUE, FALSE, D3DCMP_LESSEQUAL, 0.9f, 0xff00ff00},
               {TRUE, TRUE, D3DCMP_GREATER, 0.0f, 0xff00ff00},
               {TRUE, TRUE, D3DCMP_GREATER, 0.9f, 0xff000000},
               {FALSE, TRUE, D3DCMP_LESSEQUAL, 0.9f, 0xff00ff00}};
  for (const Case& c : cases) {
    device->SetRenderState(D3DRS_ZENABLE, c.zEnable);
    device->SetRenderState(D3DRS_ZWRITEENABLE, c.zWrite);
    device->SetRenderState(D3DRS_ZFUNC, c.zFunc);
    // The clear must set depth even while D3DRS_ZWRITEENABLE is FALSE. The second case relies on
    // it: the first leaves 0.2 in the depth buffer, and if the clear were masked, green at 0.6
    // would fail and red would stay.
    device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0, c.clearZ, 0);
    device->BeginScene();
    DrawScreenQuad(device, 0, 0, kSize, kSize, 0xffff0000, 0.2f);
    DrawScreenQuad(device, 0, 0, kSize, kSize, 0xff00ff00, 0.6f);
    device->EndScene();
    EXPECT_EQ(Centre(), c.expected) << "z " << c.zEnable << c.zWrite << " func " << c.zFunc;
  }
}

TEST_F(OutputStateTest, WireframeDrawsOnlyEdges) {
  device->SetRenderState(D3DRS_FILLMODE, D3DFILL_WIREFRAME);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1, 0);
  device->BeginScene();
  // Edges on pixel centres 2 and 13, so each edge lights one row or column.
  DrawScreenQuad(device, 2.5f, 2.5f, 13.5f, 13.5f, 0xffffffff);
  device->EndScene();
  std::vector<uint32_t> pixels = ReadBackBuffer(device);
  // (8, 2) lies on the top edge and (5, 5) inside. Another inner point must also avoid the
  // diagonal between the quad's two triangles, which wireframe mode draws as an edge too.
  EXPECT_EQ(pixels[2 * kSize + 8], 0xffffffffu);
  EXPECT_EQ(pixels[5 * kSize + 5], 0xff000000u);
}

TEST_F(OutputStateTest, IndexedDrawsReadBothIndexSizesFromTheBaseVertex) {
  for (D3DFORMAT format : {D3DFMT_INDEX16, D3DFMT_INDEX32}) {
    // Vertex 0 is a decoy; the quad starts at vertex 1, where the base index points.
    ScreenVertex vertices[5] = {{0, 0, 0, 1, 0xff0000ff, 0, 0},
                                {-0.5f, -0.5f, 0.5f, 1, 0xffffff00, 0, 0},
                                {15.5f, -0.5f, 0.5f, 1, 0xffffff00, 0, 0},
                                {-0.5f, 15.5f, 0.5f, 1, 0xffffff00, 0, 0},
                                {15.5f, 15.5f, 0.5f, 1, 0xffffff00, 0, 0}};
    // Counted from the base vertex: base 1 turns 0 to 3 into vertices 1 to 4. Were the base
    // ignored, the triangles would end at the line x + y = 15 and miss the centre, where 8 + 8 =
    // 16, leaving it black.
    const uint32_t indices[6] = {0, 1, 2, 2, 1, 3};
    IDirect3DVertexBuffer9* vb = nullptr;
    IDirect3DIndexBuffer9* ib = nullptr;
    // Bytes per index, for a buffer of 12 or 24 bytes. 32-bit indices misread as 16-bit would
    // start 0, 0, 1, 0, 2, 0: two triangles with a repeated corner, which draw nothing.
    UINT indexSize = format == D3DFMT_INDEX16 ? 2 : 4;
    ASSERT_EQ(
        device->CreateVertexBuffer(sizeof vertices, D3DUSAGE_WRITEONLY, kScreenFvf, D3DPOOL_MANAGED, &vb, nullptr),
        D3D_OK);
    ASSERT_EQ(device->CreateIndexBuffer(6 * indexSize, D3DUSAGE_WRITEONLY, format, D3DPOOL_MANAGED, &ib, nullptr),
              D3D_OK);
    void* data = nullptr;
    vb->Lock(0, 0, &data, 0);
    std::memcpy(data, vertices, sizeof vertices);
    vb->Unlock();
    ib->Lock(0, 0, &data, 0);
    for (int i = 0; i < 6; ++i) {
      if (indexSize == 2)
        static_cast<uint16_t*>(data)[i] = uint16_t(indices[i]);
      else
        static_cast<uint32_t*>(data)[i] = indices[i];
    }
    ib->Unlock();
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1, 0);
    device->BeginScene();
    device->SetFVF(kScreenFvf);
    device->SetStreamSource(0, vb, 0, sizeof(ScreenVertex));
    device->SetIndices(ib);
    // After the type come base vertex 1, lowest index 0, 4 vertices, first index 0 and 2
    // triangles. The lowest index is given before the base is added.
    EXPECT_EQ(device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 1, 0, 4, 0, 2), D3D_OK);
    device->EndScene();
    EXPECT_EQ(Centre(), 0xffffff00u) << "index size " << indexSize;
    // Unbinds both buffers before their release, so the next pass, with the other index size,
    // cannot draw from this pass's buffers.
    device->SetStreamSource(0, nullptr, 0, 0);
    device->SetIndices(nullptr);
    vb->Release();
    ib->Release();
  }
}

TEST_F(OutputStateTest, ShaderPairDrawsWithTheDeviceRenderStates) {
  ASSERT_NO_FATAL_FAILURE(SetShaders("void main() { gl_Position = vec4(inPosition.xy * vc[0].x, 0.5, 1.0); }",
                                     "void main() { outColor = pc[1]; }"));
  // A scale of 1 keeps the quad's size. If the constant arrived as 0, the corners would fall on
  // one point and the centre would keep the clear colour.
  const float scale[4] = {1, 0, 0, 0}, color[4] = {0.25f, 0.5f, 0.75f, 1};
  device->SetVertexShaderConstantF(0, scale, 1);
  device->SetPixelShaderConstantF(1, color, 1);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x00101010, 1, 0);
  device->BeginScene();
  DrawQuadAt(device, 0, 0, 0, 1);
  device->EndScene();
  // ONE and ONE add the shader's output to the clear colour: 0.25, 0.5 and 0.75 of 255 are about
  // 64, 128 and 191, on top of 0x10. If blending were ignored, each channel would be 16 too low.
  uint32_t pixel = Centre();
  EXPECT_NEAR(Channel(pixel, 'r'), 0x10 + 64, 2);
  EXPECT_NEAR(Channel(pixel, 'g'), 0x10 + 128, 2);
  EXPECT_NEAR(Channel(pixel, 'b'), 0x10 + 191, 2);
}

TEST_F(OutputStateTest, ShaderPairAppliesTheAlphaTestAfterTheProgram) {
  // The program writes white and takes only alpha from pc[0], so the centre's colour tells whether
  // the pixel was kept. Core GL has no alpha test of its own, so the device has to add one to the
  // program's result.
  ASSERT_NO_FATAL_FAILURE(SetShaders("void main() { gl_Position = vec4(inPosition.xy, 0.5, 1.0); }",
                                     "void main() { outColor = vec4(1.0, 1.0, 1.0, pc[0].a); }"));
  device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
  device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
  // 0x80 is 128 of 255: alpha 0.25 becomes about 64 and is dropped, while 0.75 becomes about 191
  // and passes GREATER.
  device->SetRenderState(D3DRS_ALPHAREF, 0x80);
  for (float alpha : {0.25f, 0.75f}) {
    const float color[4] = {0, 0, 0, alpha};
    device->SetPixelShaderConstantF(0, color, 1);
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1, 0);
    device->BeginScene();
    DrawQuadAt(device, 0, 0, 0, 1);
    device->EndScene();
    EXPECT_EQ(Centre() & 0xffffff, alpha > 0.5f ? 0xffffffu : 0u) << "alpha " << alpha;
  }
}

// Creates a shader from `text` with `create` and releases it, giving the result; the
// shader handed back is null exactly when the creation fails.
template <typename Shader>
HRESULT CreateShader(IDirect3DDevice9* device, HRESULT (IDirect3DDevice9::*create)(const DWORD*, Shader**),
                     const char* text) {
  // Starts non-null, so a null afterwards proves that the failing call cleared the pointer itself.
  Shader* shader = reinterpret_cast<Shader*>(1);
  HRESULT result = (device->*create)(reinterpret_cast<const DWORD*>(text), &shader);
  EXPECT_EQ(shader == nullptr, FAILED(result));
  if (shader) shader->Release();
  return result;
}

// This test has to be among those listed in gl_test_context.cpp, since in the others a compiler
// error reported by GL fails the test.
TEST_F(OutputStateTest, ShaderCreationRefusesAProgramThatDoesNotCompileAndKeepsTheLog) {
  const auto vertex = &IDirect3DDevice9::CreateVertexShader;
  const auto pixel = &IDirect3DDevice9::CreatePixelShader;
  // A float plus a vec2 is a vec2, which cannot be assigned to the vec4 gl_Position.
  EXPECT_EQ(CreateShader(device, vertex, "void main() { gl_Position = 1.0 + vec2(0.0); }"), D3DERR_INVALIDCALL);
  EXPECT_NE(LastShaderCompileLog(device).find("error"), std::string::npos) << LastShaderCompileLog(device);
  EXPECT_EQ(CreateShader(device, pixel, "void main() { outColor = vec4(1.0); }"), D3D_OK);
  // A successful creation empties the log, so what is found after the next failure can only come
  // from that failure.
  EXPECT_EQ(LastShaderCompileLog(device), "");
  EXPECT_EQ(CreateShader(device, pixel, "void main() { outColor = undeclaredName; }"), D3DERR_INVALIDCALL);
  EXPECT_NE(LastShaderCompileLog(device).find("undeclaredName"), std::string::npos) << LastShaderCompileLog(device);
}

}  // namespace
