// mesh_test.h — the fixture of the mesh tests: a buffer device, a scratch folder the media
// search looks in, and meshes that go with the test.
//
// Use: TEST_F(MeshTest, ...) { ID3DXMesh* quad = LoadFixture("quad.x"); ... } loads a file
// of tests/mesh/data (expecting success); Load() loads any file written into `folder` and
// gives the result. Every mesh handed out, or passed to Keep(), is released after the test
// and before the device goes. MeshCaseTest<Case> is the same for TEST_P tables of cases.
#pragma once

#include <gtest/gtest.h>

#include "buffer_device.h"
#include "mesh_test_files.h"

class MeshTest : public testing::Test {
 protected:
  ~MeshTest() override {
    for (ID3DXMesh* mesh : meshes_) mesh->Release();
  }

  HRESULT Load(const std::string& file, ID3DXMesh** mesh, DWORD options = D3DXMESH_MANAGED) {
    HRESULT hr =
        D3DXLoadMeshFromXW(WidenString(file).c_str(), options, &device, nullptr, nullptr, nullptr, nullptr, mesh);
    if (SUCCEEDED(hr)) Keep(*mesh);
    return hr;
  }
  ID3DXMesh* LoadFixture(const std::string& file, DWORD options = D3DXMESH_MANAGED) {
    folder.CopyFixture(file);
    ID3DXMesh* mesh = nullptr;
    EXPECT_EQ(Load(file, &mesh, options), D3D_OK) << file;
    return mesh;
  }
  ID3DXMesh* Keep(ID3DXMesh* mesh) {
    meshes_.push_back(mesh);
    return mesh;
  }

  BufferDevice device;
  ScratchFolder folder;

 private:
  std::vector<ID3DXMesh*> meshes_;
};

template <typename Case>
class MeshCaseTest : public MeshTest, public testing::WithParamInterface<Case> {};
