// The device's states: Direct3D 9's defaults at creation and after Reset, values that
// persist across frames, scene bracketing and calls with bad objects.
#include <gtest/gtest.h>
#include <platform/device_control.h>

#include <cstring>

#include "draw_helpers.h"
#include "gl_test_context.h"

namespace {

struct RenderStateDefault {
  D3DRENDERSTATETYPE state;
  DWORD value;
};

// In Direct3D 9, D3DRS_ZENABLE starts as D3DZB_TRUE when the device has an automatic depth buffer
// and as D3DZB_FALSE otherwise, so that row relies on the context's present parameters.
const RenderStateDefault kRenderStateDefaults[] = {
    {D3DRS_LIGHTING, TRUE},          {D3DRS_CULLMODE, D3DCULL_CCW},     {D3DRS_ZENABLE, D3DZB_TRUE},
    {D3DRS_ZWRITEENABLE, TRUE},      {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},   {D3DRS_AMBIENT, 0},
    {D3DRS_SRCBLEND, D3DBLEND_ONE},  {D3DRS_DESTBLEND, D3DBLEND_ZERO},  {D3DRS_ALPHABLENDENABLE, FALSE},
    {D3DRS_NORMALIZENORMALS, FALSE}, {D3DRS_FOGENABLE, FALSE},          {D3DRS_FOGTABLEMODE, D3DFOG_NONE},
    {D3DRS_FOGDENSITY, 0x3f800000},  // 1.0f
    {D3DRS_FILLMODE, D3DFILL_SOLID}, {D3DRS_SPECULARENABLE, FALSE},     {D3DRS_DITHERENABLE, FALSE},
    {D3DRS_COLORWRITEENABLE, 0xf},   {D3DRS_TEXTUREFACTOR, 0xffffffff},
};

struct StageDefault {
  DWORD stage;
  D3DTEXTURESTAGESTATETYPE type;
  DWORD value;
};

// Stage 1 starts disabled, which ends the texture cascade after stage 0. The default
// D3DTSS_TEXCOORDINDEX is the stage's own number, hence 0 for stage 0 and 1 for stage 1.
const StageDefault kStageDefaults[] = {
    {0, D3DTSS_COLOROP, D3DTOP_MODULATE},   {0, D3DTSS_COLORARG1, D3DTA_TEXTURE}, {0, D3DTSS_COLORARG2, D3DTA_CURRENT},
    {0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1}, {0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, {0, D3DTSS_TEXCOORDINDEX, 0},
    {0, D3DTSS_TEXTURETRANSFORMFLAGS, 0},   {1, D3DTSS_COLOROP, D3DTOP_DISABLE},  {1, D3DTSS_ALPHAOP, D3DTOP_DISABLE},
    {1, D3DTSS_TEXCOORDINDEX, 1},
};

struct SamplerDefault {
  D3DSAMPLERSTATETYPE type;
  DWORD value;
};

const SamplerDefault kSamplerDefaults[] = {
    {D3DSAMP_MINFILTER, D3DTEXF_POINT},   {D3DSAMP_MAGFILTER, D3DTEXF_POINT},   {D3DSAMP_MIPFILTER, D3DTEXF_NONE},
    {D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP}, {D3DSAMP_ADDRESSV, D3DTADDRESS_WRAP},
};

// Reads the state back through the device's getters, so the same check serves a new device and one
// after Reset. The size is a parameter because the default viewport covers the whole back buffer.
// A failed ASSERT leaves this helper but not the test that called it.
void ExpectDefaults(IDirect3DDevice9* device, UINT width, UINT height) {
  for (const auto& d : kRenderStateDefaults) {
    // No row of the tables holds this value, so a getter that returns D3D_OK without writing its
    // result fails the comparison below.
    DWORD value = 0xdeadbeef;
    ASSERT_EQ(device->GetRenderState(d.state, &value), D3D_OK);
    EXPECT_EQ(value, d.value) << "render state " << d.state;
  }
  for (const auto& d : kStageDefaults) {
    DWORD value = 0xdeadbeef;
    ASSERT_EQ(device->GetTextureStageState(d.stage, d.type, &value), D3D_OK);
    EXPECT_EQ(value, d.value) << "stage " << d.stage << " state " << d.type;
  }
  for (const auto& d : kSamplerDefaults) {
    DWORD value = 0xdeadbeef;
    ASSERT_EQ(device->GetSamplerState(0, d.type, &value), D3D_OK);
    EXPECT_EQ(value, d.value) << "sampler state " << d.type;
  }
  D3DMATRIX identity = IdentityMatrix();
  for (D3DTRANSFORMSTATETYPE t : {D3DTS_WORLD, D3DTS_VIEW, D3DTS_PROJECTION, D3DTS_TEXTURE0}) {
    D3DMATRIX m;
    ASSERT_EQ(device->GetTransform(t, &m), D3D_OK);
    // The comparison is bitwise: an element of -0.0 would fail although it equals 0.
    EXPECT_EQ(std::memcmp(&m, &identity, sizeof m), 0) << "transform " << t;
  }
  D3DVIEWPORT9 viewport;
  device->GetViewport(&viewport);
  EXPECT_EQ(viewport.Width, width);
  EXPECT_EQ(viewport.Height, height);
  // A non-null start value shows that GetTexture itself wrote the null. It points to nothing and
  // must not be dereferenced.
  IDirect3DBaseTexture9* texture = reinterpret_cast<IDirect3DBaseTexture9*>(1);
  device->GetTexture(0, &texture);
  EXPECT_EQ(texture, nullptr);
}

class DeviceStateTest : public ::testing::Test {
 protected:
  // The context has to be declared before the device pointer, since members are initialised in
  // order and the pointer is taken from it. When creation fails, the fatal assertion in SetUp
  // keeps the test body from running on a null device.
  GlTestContext context{32, 24};
  IDirect3DDevice9* device = context.Device();
  void SetUp() override { ASSERT_NE(device, nullptr) << context.Error(); }
};

TEST_F(DeviceStateTest, StartsAtDirect3DDefaults) {
  ExpectDefaults(device, 32, 24);
}

TEST_F(DeviceStateTest, ResetRestoresDefaultsAndResizesTheBackBuffer) {
  // The values set here differ from the default tables, so one that survived Reset would be caught
  // by ExpectDefaults. The fog density is passed as the bits of a float: 0x3d23d70a is 0.04f.
  device->SetRenderState(D3DRS_LIGHTING, FALSE);
  device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
  device->SetRenderState(D3DRS_FOGDENSITY, 0x3d23d70a);
  device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
  device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACENORMAL);
  device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_LINEAR);
  D3DMATRIX scaled = ScalingMatrix(3);
  device->SetTransform(D3DTS_WORLD, &scaled);
  device->SetTransform(D3DTS_TEXTURE0, &scaled);
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
  device->SetTexture(0, texture);
  texture->Release();  // the device's binding keeps it until Reset drops it

  D3DPRESENT_PARAMETERS parameters = context.PresentParameters();
  // Both sides differ from the fixture's 32 x 24, so a stale size shows in the viewport, the
  // surface description and the pixel count: 1200 instead of 768.
  parameters.BackBufferWidth = 40;
  parameters.BackBufferHeight = 30;
  ASSERT_EQ(device->Reset(&parameters), D3D_OK);
  ExpectDefaults(device, 40, 30);
  IDirect3DSurface9* backBuffer = nullptr;
  ASSERT_EQ(device->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &backBuffer), D3D_OK);
  D3DSURFACE_DESC desc;
  backBuffer->GetDesc(&desc);
  // GetBackBuffer adds a reference, which the caller has to give back.
  backBuffer->Release();
  EXPECT_EQ(desc.Width, 40u);
  EXPECT_EQ(desc.Height, 30u);
  EXPECT_EQ(ReadBackBuffer(device).size(), 40u * 30u);
}

TEST_F(DeviceStateTest, StatesPersistAcrossScenesAndFrames) {
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  // The loop clears the colour target but not the depth buffer; with the depth test off, old depth
  // values cannot reject the quad.
  device->SetRenderState(D3DRS_ZENABLE, FALSE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  for (int frame = 0; frame < 3; ++frame) {
    device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0x10, 0x20, 0x30), 1, 0);
    device->BeginScene();
    DrawScreenQuad(device, 0, 0, 32, 24, D3DCOLOR_XRGB(0x20, 0x20, 0x20));
    device->EndScene();
    // The last frame is not presented, because its pixels are read from the back buffer below and
    // Present may leave that undefined, depending on the swap effect.
    if (frame < 2) device->Present(nullptr, nullptr, nullptr, nullptr);
  }
  std::vector<uint32_t> pixels = ReadBackBuffer(device);
  ASSERT_FALSE(pixels.empty());
  // The middle pixel, x 16 and y 12, adds up per channel: 0x10 + 0x20 = 0x30, 0x20 + 0x20 = 0x40,
  // 0x30 + 0x20 = 0x50. Without blending it would be 0x202020. The mask leaves alpha out.
  EXPECT_EQ(pixels[12 * 32 + 16] & 0xffffff, 0x304050u);  // additive blending still on
}

TEST_F(DeviceStateTest, UnbalancedScenesAreInvalidCalls) {
  EXPECT_EQ(device->EndScene(), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->BeginScene(), D3D_OK);
  // The refused second BeginScene must leave the first scene open, which is why the next EndScene
  // succeeds and the one after it fails.
  EXPECT_EQ(device->BeginScene(), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->EndScene(), D3D_OK);
  EXPECT_EQ(device->EndScene(), D3DERR_INVALIDCALL);
}

TEST_F(DeviceStateTest, ClearWorksInsideAndOutsideAScene) {
  device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(1, 2, 3), 1, 0);
  EXPECT_EQ(ReadBackBuffer(device)[0], 0xff010203u);
  device->BeginScene();
  // The right and bottom edges are exclusive: the rectangle covers 0 to 3 both ways, so pixel (3,
  // 3) takes the new colour and (4, 4) keeps the first.
  D3DRECT corner = {0, 0, 4, 4};
  device->Clear(1, &corner, D3DCLEAR_TARGET, D3DCOLOR_XRGB(9, 8, 7), 1, 0);
  device->EndScene();
  std::vector<uint32_t> pixels = ReadBackBuffer(device);
  EXPECT_EQ(pixels[3 * 32 + 3], 0xff090807u);
  EXPECT_EQ(pixels[4 * 32 + 4], 0xff010203u);
}

TEST_F(DeviceStateTest, NullAndForeignObjectsAreRefused) {
  // The address is valid and not null but belongs to no Direct3D object, so a null check is not
  // enough to refuse it, and calling a method through it would be undefined.
  EXPECT_EQ(device->SetTexture(0, reinterpret_cast<IDirect3DBaseTexture9*>(&context)), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->SetStreamSource(0, reinterpret_cast<IDirect3DVertexBuffer9*>(&context), 0, 32), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->SetRenderTarget(0, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->GetRenderTargetData(nullptr, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->SetTransform(D3DTS_WORLD, nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->SetMaterial(nullptr), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2), D3DERR_INVALIDCALL);  // no stream
  EXPECT_EQ(device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, nullptr, 32), D3DERR_INVALIDCALL);
  EXPECT_EQ(device->CreateTexture(0, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, nullptr, nullptr), D3DERR_INVALIDCALL);

  // A texture released by the program but still bound stays usable; one unbound is gone.
  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
  device->SetTexture(0, texture);
  texture->Release();
  device->BeginScene();
  DrawScreenQuad(device, 0, 0, 8, 8, 0xffffffff);
  device->EndScene();
  device->SetTexture(0, nullptr);
  // Unbinding dropped the last reference, so the pointer is passed for its address alone and must
  // not be used to call the texture.
  EXPECT_EQ(device->SetTexture(0, texture), D3DERR_INVALIDCALL);
}

TEST_F(DeviceStateTest, SuppressedDrawingKeepsThePictureButAppliesStates) {
  device->SetRenderState(D3DRS_ZENABLE, FALSE);
  device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0x10, 0x10, 0x10), 1, 0);
  // The counter is compared with this starting value, so samples counted earlier do not matter.
  uint64_t samples = DeviceSamplesPassed(device);
  SetDrawingSuppressed(device, true);
  device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
  device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
  device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
  device->Clear(0, nullptr, D3DCLEAR_TARGET, D3DCOLOR_XRGB(0xff, 0, 0), 1, 0);
  device->BeginScene();
  DrawScreenQuad(device, 0, 0, 32, 24, D3DCOLOR_XRGB(0x20, 0x20, 0x20));
  device->EndScene();
  EXPECT_EQ(device->Present(nullptr, nullptr, nullptr, nullptr), D3D_OK);
  // Red here would mean the suppressed Clear went through, and a brighter grey that the quad was
  // drawn.
  EXPECT_EQ(ReadBackBuffer(device)[0], 0xff101010u);
  EXPECT_EQ(DeviceSamplesPassed(device), samples);

  SetDrawingSuppressed(device, false);
  device->BeginScene();
  // The blend states are not set again: 0x10 + 0x20 = 0x30 can come only from those set during
  // suppression, as an opaque quad would leave 0x20.
  DrawScreenQuad(device, 0, 0, 32, 24, D3DCOLOR_XRGB(0x20, 0x20, 0x20));
  device->EndScene();
  EXPECT_EQ(ReadBackBuffer(device)[0], 0xff303030u);  // the blend set while suppressed
  // The quad covers the whole target, 32 * 24 = 768 samples; pixels on the diagonal shared by its
  // two triangles count once.
  EXPECT_EQ(DeviceSamplesPassed(device), samples + 32 * 24);
}

TEST_F(DeviceStateTest, AnswersOnlyTheDeviceInterfaces) {
  constexpr GUID kObjectFactory = {0x5b2e8d1c, 0x4f0a, 0x4c3e, {0x9a, 0x61, 0x7d, 0x2f, 0x0c, 0x1b, 0x9e, 0x01}};
  constexpr GUID kDevice = {0xd0223b96, 0xbf7a, 0x43fd, {0x92, 0xbd, 0xa4, 0x3b, 0x0d, 0x82, 0xb9, 0xeb}};
  void* object = nullptr;
  EXPECT_EQ(device->QueryInterface(kObjectFactory, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  ASSERT_EQ(device->QueryInterface(kDevice, &object), S_OK);
  EXPECT_EQ(object, device);
  // A successful QueryInterface adds a reference even though it returns the same pointer, so it is
  // released here; the context keeps its own.
  device->Release();
}

}  // namespace
