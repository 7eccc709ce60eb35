/*
 * Runs the D3DX sprite against a fake device whose states and recorded draws the tests can read
 * back. The fixture fills the device with a caller's states, creates the sprite on it and, after
 * the test, checks that the sprite left no reference behind. The tests rest on one cycle: Begin
 * switches states, Draw queues quads, End submits them and gives the states back. They cover the
 * vertices of one quad, batching by texture, and calls made out of order.
 */
#include <d3dx9.h>
#include <gtest/gtest.h>

#include <bit>

#include "fake_device.h"

namespace {

// The states Begin changes, with values a caller might have left.
struct CallerState {
  D3DRENDERSTATETYPE state;
  DWORD value;
};
// SetUp writes this table and the first test compares against it after End. The values are chosen
// to differ from the ones checked after Begin, so a state that was not restored shows up.
constexpr CallerState kCallerStates[] = {
    {D3DRS_ALPHABLENDENABLE, FALSE}, {D3DRS_SRCBLEND, D3DBLEND_ONE},      {D3DRS_DESTBLEND, D3DBLEND_ZERO},
    {D3DRS_CULLMODE, D3DCULL_CCW},   {D3DRS_ZENABLE, D3DZB_TRUE},         {D3DRS_LIGHTING, TRUE},
    {D3DRS_FOGENABLE, TRUE},         {D3DRS_FILLMODE, D3DFILL_WIREFRAME},
};

class SpriteOnFakeDevice : public testing::Test {
 protected:
  void SetUp() override {
    for (const CallerState& s : kCallerStates) device_.SetRenderState(s.state, s.value);
    // Generated coordinates would override those in the vertices, so the sprite has to put plain
    // set 0 here while it draws.
    device_.SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACENORMAL);
    device_.SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device_.SetSamplerState(0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    device_.SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    device_.SetTexture(0, &callerTexture_);
    device_.SetVertexShader(&callerShader_);
    ASSERT_EQ(D3DXCreateSprite(&device_, &sprite_), D3D_OK);
  }
  void TearDown() override {
    // The sprite goes before the count below, so a device reference it holds is given back first.
    // The texture and shader are unbound because both members are destroyed before device_.
    sprite_->Release();
    device_.SetTexture(0, nullptr);
    device_.SetVertexShader(nullptr);
    EXPECT_EQ(device_.References(), 1u);
  }

  FakeDevice device_;
  FakeTexture callerTexture_{4, 4};
  FakeVertexShader callerShader_{"caller's"};
  ID3DXSprite* sprite_ = nullptr;
};

TEST_F(SpriteOnFakeDevice, DrawsUnderItsOwnStatesAndGivesTheCallersBack) {
  FakeTexture texture(64, 32);
  ASSERT_EQ(sprite_->Begin(D3DXSPRITE_ALPHABLEND), D3D_OK);
  EXPECT_EQ(device_.RenderState(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(TRUE));
  EXPECT_EQ(device_.RenderState(D3DRS_SRCBLEND), static_cast<DWORD>(D3DBLEND_SRCALPHA));
  EXPECT_EQ(device_.RenderState(D3DRS_DESTBLEND), static_cast<DWORD>(D3DBLEND_INVSRCALPHA));
  EXPECT_EQ(device_.RenderState(D3DRS_CULLMODE), static_cast<DWORD>(D3DCULL_NONE));
  EXPECT_EQ(device_.RenderState(D3DRS_ZENABLE), static_cast<DWORD>(D3DZB_FALSE));
  EXPECT_EQ(device_.RenderState(D3DRS_LIGHTING), static_cast<DWORD>(FALSE));
  EXPECT_EQ(device_.RenderState(D3DRS_FILLMODE), static_cast<DWORD>(D3DFILL_SOLID));
  EXPECT_EQ(device_.StageState(0, D3DTSS_TEXCOORDINDEX), 0u);
  EXPECT_EQ(device_.StageState(0, D3DTSS_ALPHAOP), static_cast<DWORD>(D3DTOP_MODULATE));
  EXPECT_EQ(device_.vertexShader, nullptr);

  // A 32 by 16 piece of a 64 by 32 texture: u runs from 16/64 to 48/64 and v from 8/32 to 24/32,
  // hence the 0.25 and 0.75 below.
  RECT source = {16, 8, 48, 24};
  D3DXVECTOR3 position(100, 50, 0);
  ASSERT_EQ(sprite_->Draw(&texture, &source, nullptr, &position, 0x80FF0000), D3D_OK);
  EXPECT_TRUE(device_.draws.empty()) << "queued until Flush or End";
  ASSERT_EQ(sprite_->End(), D3D_OK);

  ASSERT_EQ(device_.draws.size(), 1u);
  const FakeDevice::Draw& draw = device_.draws[0];
  EXPECT_EQ(draw.fvf, static_cast<DWORD>(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1));
  EXPECT_EQ(draw.texture0, &texture);
  // Two triangles as a list make the six vertices the loop reads, so a different count must stop
  // the test here.
  ASSERT_EQ(draw.primitives, 2u);
  // Extremes are gathered because the test leaves the order of the corners open.
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f, minU = 1, maxU = 0, minV = 1, maxV = 0;
  for (UINT v = 0; v < 6; ++v) {
    const float* vertex = &draw.vertices[v * draw.strideFloats];
    minX = std::min(minX, vertex[0]), maxX = std::max(maxX, vertex[0]);
    minY = std::min(minY, vertex[1]), maxY = std::max(maxY, vertex[1]);
    EXPECT_EQ(vertex[3], 1.0f) << "rhw";
    // The colour is a packed DWORD in a float slot; converting the number instead of copying its
    // bits would change it.
    EXPECT_EQ(std::bit_cast<DWORD>(vertex[4]), 0x80FF0000u) << "colour";
    minU = std::min(minU, vertex[5]), maxU = std::max(maxU, vertex[5]);
    minV = std::min(minV, vertex[6]), maxV = std::max(maxV, vertex[6]);
  }
  // 100 - 0.5 gives 99.5, and 32 pixels more give 131.5; downwards, 49.5 plus 16 gives 65.5.
  EXPECT_EQ(minX, 99.5f) << "half a pixel back, as Direct3D 9 samples";
  EXPECT_EQ(maxX, 131.5f);
  EXPECT_EQ(minY, 49.5f);
  EXPECT_EQ(maxY, 65.5f);
  EXPECT_EQ(minU, 0.25f);
  EXPECT_EQ(maxU, 0.75f);
  EXPECT_EQ(minV, 0.25f);
  EXPECT_EQ(maxV, 0.75f);

  for (const CallerState& s : kCallerStates) EXPECT_EQ(device_.RenderState(s.state), s.value) << s.state;
  EXPECT_EQ(device_.StageState(0, D3DTSS_TEXCOORDINDEX), static_cast<DWORD>(D3DTSS_TCI_CAMERASPACENORMAL));
  EXPECT_EQ(device_.StageState(0, D3DTSS_ALPHAOP), static_cast<DWORD>(D3DTOP_SELECTARG1));
  EXPECT_EQ(device_.SamplerState(0, D3DSAMP_MIPFILTER), static_cast<DWORD>(D3DTEXF_POINT));
  EXPECT_EQ(device_.fvf, static_cast<DWORD>(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1));
  EXPECT_EQ(device_.textures[0], &callerTexture_);
  EXPECT_EQ(device_.vertexShader, &callerShader_);
}

// Five quads alternate between two textures, so drawing in call order would take five batches.
// Sorted they take two, with 5 x 2 = 10 triangles between them; which texture comes first is left
// open.
TEST_F(SpriteOnFakeDevice, SortTextureDrawsOneBatchPerTexture) {
  FakeTexture a(8, 8), b(8, 8);
  D3DXVECTOR3 position(0, 0, 0);
  sprite_->Begin(D3DXSPRITE_SORT_TEXTURE);
  for (FakeTexture* texture : {&a, &b, &a, &b, &a}) sprite_->Draw(texture, nullptr, nullptr, &position, ~0u);
  sprite_->End();
  ASSERT_EQ(device_.draws.size(), 2u);
  EXPECT_EQ(device_.draws[0].primitives + device_.draws[1].primitives, 10u);
  EXPECT_NE(device_.draws[0].texture0, device_.draws[1].texture0);
}

TEST_F(SpriteOnFakeDevice, RefusesDrawsOutsideBeginAndEnd) {
  FakeTexture texture(8, 8);
  EXPECT_EQ(sprite_->Draw(&texture, nullptr, nullptr, nullptr, ~0u), D3DERR_INVALIDCALL);
  EXPECT_EQ(sprite_->End(), D3DERR_INVALIDCALL);
  EXPECT_EQ(sprite_->Flush(), D3DERR_INVALIDCALL);
  ASSERT_EQ(sprite_->Begin(0), D3D_OK);
  // A refused second Begin must leave the first one open, as the successful End below shows.
  EXPECT_EQ(sprite_->Begin(0), D3DERR_INVALIDCALL);
  EXPECT_EQ(sprite_->Draw(nullptr, nullptr, nullptr, nullptr, ~0u), D3DERR_INVALIDCALL);
  EXPECT_EQ(sprite_->End(), D3D_OK);
  EXPECT_TRUE(device_.draws.empty());
  EXPECT_EQ(device_.RenderState(D3DRS_ALPHABLENDENABLE), static_cast<DWORD>(FALSE));
}

}  // namespace
