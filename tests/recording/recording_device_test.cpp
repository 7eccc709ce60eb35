// The recording device is what every scene test trusts: its lines, its state and its
// misuse notes must be right.
#include "recording_device.h"

#include <gtest/gtest.h>
#include <platform/object_factory.h>
#include <platform/report.h>

#include "recording_effect.h"
#include "recording_mesh.h"
#include "recording_resources.h"
#include "value_names.h"

// Each row pairs a helper's output with its exact text. D3DFVF_TEX3 is 0x300, the same bits as
// TEX1 (0x100) and TEX2 (0x200) together, so the texture count must be read as a number and not
// flag by flag. A usage bit without a name must still appear, as hexadecimal.
TEST(ValueNames, PrintEnumsFlagsFloatsAndMatrices) {
  struct Case {
    std::string got, expected;
  } cases[] = {
      {RenderStateValue(D3DRS_CULLMODE, D3DCULL_NONE), "D3DCULL_NONE"},
      {RenderStateValue(D3DRS_LIGHTING, FALSE), "FALSE"},
      {RenderStateValue(D3DRS_FOGCOLOR, 0x00FFFFFF), "0x00FFFFFF"},
      {FvfFlags(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1), "D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1"},
      {FvfFlags(D3DFVF_XYZ | D3DFVF_TEX3), "D3DFVF_XYZ | D3DFVF_TEX3"},
      {ClearFlags(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER), "D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER"},
      {MeshOptions(D3DXMESH_MANAGED), "D3DXMESH_MANAGED"},
      {TextureStageStateValue(D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACENORMAL), "D3DTSS_TCI_CAMERASPACENORMAL"},
      {TextureStageStateValue(D3DTSS_COLORARG1, D3DTA_TEXTURE | D3DTA_COMPLEMENT), "D3DTA_TEXTURE | D3DTA_COMPLEMENT"},
      {UsageFlags(0), "0"},
      {UsageFlags(0x80000000u), "0x80000000"},
      {FormatFloat(1.3f), "1.3"},
      {FormatFloat(1.5707964f), "1.5707964"},
      {FormatFloat(-0.25f), "-0.25"},
      {FormatFloat(20), "20"},
      {FormatFloat(90), "90"},
      {FormatFloat(-1000), "-1000"},
      {FormatFloat(0), "0"},
      {FormatFloat(0.0001f), "0.0001"},
      {FormatFloat(1e-7f), "1e-07"},
      {FormatFloat(3e20f), "3e+20"},
      {FormatMatrix(D3DMATRIX{{{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 1.25f, 1}}}),
       "[1 0 0 0; 0 1 0 0; 0 0 1 0; 0 0 1.25 1]"},
  };
  // EXPECT and not ASSERT, so one wrong row does not hide the rows after it.
  for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

TEST(RecordingDevice, LogsCallsAndKeepsTheStateLeft) {
  RecordingDevice device;
  // Read before any Set call, so these two checks see the state the constructor left.
  EXPECT_EQ(device.RenderState(D3DRS_CULLMODE), D3DCULL_CCW);  // Direct3D's default
  EXPECT_EQ(device.RenderState(D3DRS_LIGHTING), DWORD{TRUE});

  device.SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
  device.SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR);
  // Scales by 2 and moves by (1, 2, 3). The translation sits in the fourth row because Direct3D
  // multiplies row vectors.
  D3DMATRIX world = {{{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 2, 3, 1}}};
  device.SetTransform(D3DTS_WORLD, &world);
  device.Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00FFFFFF, 1.f, 0);

  // Compares the whole log, which also proves that construction and the two RenderState queries
  // above added no lines.
  EXPECT_EQ(device.log.Lines(), (std::vector<std::string>{
                                    "SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE)",
                                    "SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_LINEAR)",
                                    "SetTransform(D3DTS_WORLD, [2 0 0 0; 0 2 0 0; 0 0 2 0; 1 2 3 1])",
                                    "Clear(0, NULL, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00FFFFFF, 1, 0)",
                                }));
  EXPECT_EQ(device.RenderState(D3DRS_CULLMODE), D3DCULL_NONE);
  EXPECT_EQ(device.SamplerState(0, D3DSAMP_MAGFILTER), DWORD{D3DTEXF_LINEAR});
  // Row 4, column 3 is the z translation, 3 in this matrix; a transposed copy would give 0.
  EXPECT_EQ(device.Transform(D3DTS_WORLD)._43, 3.f);
}

TEST(RecordingDevice, AnswersD3dxThroughItsFactoryAndNamesObjectsAfterTheirFiles) {
  RecordingDevice device;
  // Looking up by device pointer must lead to this device's own factory, so that creations end up
  // in its log.
  ASSERT_EQ(FindObjectFactory(&device), &device.factory);

  IDirect3DTexture9* texture = nullptr;
  ASSERT_EQ(device.factory.CreateTextureFromFileEx(L"Textures\\hrk.png", D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                   D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                   nullptr, nullptr, &texture),
            S_OK);
  // The name is the last part of the path: Textures\hrk.png becomes hrk.png. The line carries the
  // D3DX function's name with its W suffix, not the factory method's.
  EXPECT_EQ(device.log.Lines().back(),
            "D3DXCreateTextureFromFileExW(Textures\\hrk.png, D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0, "
            "D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0x00000000, NULL, NULL) -> hrk.png");
  device.SetTexture(0, texture);
  EXPECT_EQ(device.TextureName(0), "hrk.png");
  EXPECT_EQ(device.log.Lines().back(), "SetTexture(0, hrk.png)");
}

TEST(RecordingDevice, FailedFileLoadReportsOnceAndHandsBackNull) {
  RecordingDevice device;
  // Must come before the load. The path is given in narrow characters and has to match the wide
  // one passed to LoadMeshFromX.
  device.factory.Fail("Data\\sphere.X");
  std::vector<std::string> reports;
  SetReportSink([&](const std::string& line) { reports.push_back(line); });
  // Starting from null would let the later check pass even if the loader never wrote to the
  // pointer.
  ID3DXMesh* mesh = reinterpret_cast<ID3DXMesh*>(&device);  // must be overwritten
  // An ASSERT here would return early and leave the sink installed with a dangling reference to
  // reports.
  EXPECT_TRUE(FAILED(
      device.factory.LoadMeshFromX(L"Data\\sphere.X", D3DXMESH_MANAGED, nullptr, nullptr, nullptr, nullptr, &mesh)));
  // Removed before reports goes out of scope, since the lambda holds it by reference.
  SetReportSink(nullptr);
  EXPECT_EQ(mesh, nullptr);
  // ASSERT, because the next line reads reports[0].
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_NE(reports[0].find("Data\\sphere.X"), std::string::npos);
  EXPECT_TRUE(device.log.ContainsPrefixed("D3DXLoadMeshFromXW(Data\\sphere.X"));
  EXPECT_NE(device.log.Lines().back().find("-> failed"), std::string::npos);
}

TEST(RecordingDevice, NotesUseAfterReleaseAndDrawsOutsideAScene) {
  RecordingDevice device;
  // Keep takes over the ownership and returns a plain pointer, which is why the mesh can still be
  // called after its last Release.
  RecordingMesh* mesh = device.recorder.Keep(std::make_unique<RecordingMesh>(device.recorder, "sphere"));
  device.BeginScene();
  mesh->DrawSubset(0);
  EXPECT_EQ(device.log.Lines().back(), "sphere.DrawSubset(0)");
  device.EndScene();
  // The surfaces come with the device and the two buffers with the mesh. The expected order is
  // alphabetical.
  EXPECT_EQ(device.LiveObjects(),
            (std::vector<std::string>{"backbuffer", "depthstencil", "sphere", "sphere.indices", "sphere.vertices"}));
  mesh->Release();
  // This one call breaks two rules, being both after release and outside a scene, so it accounts
  // for the first two notes below.
  mesh->DrawSubset(0);
  device.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 2);
  EXPECT_EQ(device.Misuses(), (std::vector<std::string>{"sphere.DrawSubset(0) after release",
                                                        "sphere.DrawSubset outside BeginScene/EndScene",
                                                        "DrawPrimitive outside BeginScene/EndScene"}));
}

// Runs the same three draws with no scene, the device's scene and a render-to-surface's scene.
// Only the first may leave notes.
TEST(RecordingDevice, DrawsAreInASceneBetweenTheDevicesOrARenderToSurfacesSceneCalls) {
  enum class Scene { kNone, kDevice, kRenderToSurface };
  const struct {
    Scene scene;
    std::vector<std::string> misuses;
  } cases[] = {
      {Scene::kNone,
       {"sphere.DrawSubset outside BeginScene/EndScene", "DrawPrimitive outside BeginScene/EndScene",
        "DrawPrimitiveUP outside BeginScene/EndScene"}},
      {Scene::kDevice, {}},
      {Scene::kRenderToSurface, {}},
  };
  for (const auto& c : cases) {
    // A fresh device for each row, so notes from one case cannot leak into the next.
    RecordingDevice device;
    RecordingMesh* mesh = device.recorder.Keep(std::make_unique<RecordingMesh>(device.recorder, "sphere"));
    ID3DXRenderToSurface* rts = nullptr;
    ASSERT_EQ(device.factory.CreateRenderToSurface(16, 16, D3DFMT_A8R8G8B8, TRUE, D3DFMT_D16, &rts), S_OK);
    IDirect3DSurface9* target = nullptr;
    device.GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &target);
    if (c.scene == Scene::kDevice) device.BeginScene();
    if (c.scene == Scene::kRenderToSurface) rts->BeginScene(target, nullptr);
    const float vertices[9] = {};
    mesh->DrawSubset(0);
    device.DrawPrimitive(D3DPT_TRIANGLELIST, 0, 1);
    // The stride is 12 bytes, three floats per vertex, so one triangle uses exactly the nine
    // floats above.
    device.DrawPrimitiveUP(D3DPT_TRIANGLELIST, 1, vertices, 12);
    if (c.scene == Scene::kDevice) device.EndScene();
    if (c.scene == Scene::kRenderToSurface) rts->EndScene(D3DX_FILTER_NONE);
    // Read after the scene is closed, so a wrongly noted EndScene would show up too. The cast
    // prints which row failed, as an enum class has no stream output.
    EXPECT_EQ(device.Misuses(), c.misuses) << int(c.scene);
    // GetBackBuffer handed out a reference of its own, which this call gives back.
    target->Release();
    rts->Release();
    mesh->Release();
  }
}

TEST(RecordingDevice, LockedMemoryAndEffectParametersReadBack) {
  RecordingDevice device;
  IDirect3DVertexBuffer9* vb = nullptr;
  // 192 bytes hold 48 floats, so index 47 below is the last one and a buffer made too short would
  // be caught.
  ASSERT_EQ(device.CreateVertexBuffer(192, D3DUSAGE_WRITEONLY, D3DFVF_XYZ, D3DPOOL_MANAGED, &vb, nullptr), S_OK);
  EXPECT_EQ(device.log.Lines().back(),
            "CreateVertexBuffer(192, D3DUSAGE_WRITEONLY, D3DFVF_XYZ, D3DPOOL_MANAGED) -> vertexbuffer#1");
  void* data = nullptr;
  ASSERT_EQ(vb->Lock(0, 0, &data, 0), S_OK);
  static_cast<float*>(data)[47] = 7.f;
  vb->Unlock();
  // Finds the buffer by the numbered name from the log line, to read its bytes without locking it
  // again.
  auto* recorded = device.Find<RecordingVertexBuffer>("vertexbuffer#1");
  ASSERT_NE(recorded, nullptr);
  EXPECT_EQ(reinterpret_cast<const float*>(recorded->Bytes().data())[47], 7.f);

  // Built directly on the device's recorder, so its calls appear in device.log under its own name.
  RecordingEffect effect(device.recorder, "Test.fx");
  effect.SetFloat("g_fFade", 0.5f);
  D3DXVECTOR4 light(1, 1, 1, 1);
  effect.SetValue("g_LightDiffuse", &light, sizeof light);
  EXPECT_EQ(effect.Float("g_fFade"), 0.5f);
  EXPECT_EQ(effect.Floats("g_LightDiffuse"), (std::vector<float>{1, 1, 1, 1}));
  // The 16 bytes are logged as four floats, followed by the byte count.
  EXPECT_TRUE(device.log.Contains("Test.fx.SetValue(g_LightDiffuse, (1, 1, 1, 1), 16)"));
}
