// content_fixture.h — the device and the content folder the content tests share.
//
// Use: TEST_F(ContentTest, ...) { ID3DXMesh* mesh = LoadMesh("sphere.X"); ... }. One
// headless GL device serves the whole suite; the media search looks in the build folder,
// where the build generated the content. Loaded objects are released after each test,
// and any report line a loader printed is caught and fails the test.
#pragma once

#include <d3dx9.h>
#include <gtest/gtest.h>
#include <platform/media_path.h>
#include <platform/report.h>

#include <memory>
#include <string>
#include <vector>

#include "gl_test_context.h"

class ContentTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    SetExecutableFolder(QB_CONTENT_ROOT);
    context_ = std::make_unique<GlTestContext>(64, 64);
  }
  static void TearDownTestSuite() { context_.reset(); }

  void SetUp() override {
    ASSERT_NE(Device(), nullptr) << context_->Error();
    SetReportSink([this](const std::string& line) { reports_.push_back(line); });
  }
  void TearDown() override {
    for (IUnknown* object : objects_) object->Release();
    SetReportSink(nullptr);
    EXPECT_TRUE(reports_.empty()) << reports_.front();
  }

  static IDirect3DDevice9* Device() { return context_->Device(); }

  // Data\<name>, as the program loads it; null (and a test failure) if it will not load.
  ID3DXMesh* LoadMesh(const std::string& name) {
    ID3DXMesh* mesh = nullptr;
    HRESULT hr = D3DXLoadMeshFromXW(WidenString("Data\\" + name).c_str(), D3DXMESH_MANAGED, Device(), nullptr, nullptr,
                                    nullptr, nullptr, &mesh);
    EXPECT_EQ(hr, D3D_OK) << name;
    return Keep(mesh);
  }

  // A picture loaded as the program's TextureSlot loads it (full chain, the file's format).
  IDirect3DTexture9* LoadTexture(const std::string& path, D3DXIMAGE_INFO* info = nullptr) {
    IDirect3DTexture9* texture = nullptr;
    HRESULT hr = D3DXCreateTextureFromFileExW(Device(), WidenString(path).c_str(), D3DX_DEFAULT, D3DX_DEFAULT,
                                              D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                              D3DX_DEFAULT, 0, info, nullptr, &texture);
    EXPECT_EQ(hr, D3D_OK) << path;
    return Keep(texture);
  }

  ID3DXEffect* LoadEffect(const std::string& name) {
    ID3DXEffect* effect = nullptr;
    HRESULT hr = D3DXCreateEffectFromFileW(Device(), WidenString("Data\\" + name).c_str(), nullptr, nullptr,
                                           D3DXFX_NOT_CLONEABLE, nullptr, &effect, nullptr);
    EXPECT_EQ(hr, D3D_OK) << name;
    return Keep(effect);
  }

  template <typename Object>
  Object* Keep(Object* object) {
    if (object) objects_.push_back(object);
    return object;
  }

 private:
  static inline std::unique_ptr<GlTestContext> context_;
  std::vector<IUnknown*> objects_;
  std::vector<std::string> reports_;
};
