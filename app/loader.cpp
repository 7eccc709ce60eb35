#include "app/loader.h"

#include <DXUT.h>
#include <platform/report.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "audio/soundtrack.h"
#include "content/assets.h"
#include "content/resources.h"
#include "draw/draw_patterns.h"
#include "frame/dispatch.h"

// The loading phase's state, each with its value at program start; RestartLoading writes
// the same values back.
#define QB_LOADER_STATE(X)               \
  X(bool, g_bLoading, true)              \
  X(int, g_nLoadStep, 0)                 \
  X(bool, g_bLoadingMusicStarted, false) \
  X(bool, g_bLoadedAssetsLost, false) /* the device went with the assets the steps so far had loaded */

#define QB_DEFINE_LOADER_STATE(type, name, start) type name = start;
QB_LOADER_STATE(QB_DEFINE_LOADER_STATE)
#undef QB_DEFINE_LOADER_STATE

namespace {

// One file and its holder: a mesh pointer or a texture slot.
struct Asset {
  ID3DXMesh** mesh;
  TextureSlot* texture;
  LPCWSTR path;
};

Asset Mesh(ID3DXMesh** mesh, LPCWSTR path) {
  return {mesh, nullptr, path};
}
Asset Texture(TextureSlot& slot, LPCWSTR path) {
  return {nullptr, &slot, path};
}

struct LoadStep {
  const WCHAR* label;  // null: the step draws nothing
  bool labelFirst;     // the label is drawn before the loads instead of after
  std::vector<Asset> assets;
};

#define QB_LIST(...) __VA_ARGS__

// Steps 0 to 40 from the asset table: each STEP row and the loads below it. Step 41 only
// ends the phase.
std::vector<LoadStep> StepsFromAssetTable() {
  std::vector<LoadStep> steps;
#define QB_STEP(label, order) steps.push_back({label, order == kLabelFirst, {}});
#define QB_MESH(holder, file) steps.back().assets.push_back(Mesh(&holder, file));
#define QB_TEXTURE(holder, file) steps.back().assets.push_back(Texture(holder, file));
#define QB_TEXTURES(holder, count, files)                                                        \
  {                                                                                              \
    const LPCWSTR paths[] = {QB_LIST files};                                                     \
    static_assert(std::size(paths) == count, "one file for every slot");                         \
    for (int i = 0; i < count; ++i) steps.back().assets.push_back(Texture(holder[i], paths[i])); \
  }
  QB_ASSETS(QB_NO_ROW, QB_NO_ROW, QB_NO_ROW, QB_STEP, QB_MESH, QB_TEXTURE, QB_TEXTURES)
#undef QB_STEP
#undef QB_MESH
#undef QB_TEXTURE
#undef QB_TEXTURES
  return steps;
}

const std::vector<LoadStep>& Steps() {
  static const std::vector<LoadStep> steps = StepsFromAssetTable();
  return steps;
}

void Load(IDirect3DDevice9* device, const Asset& asset) {
  // A file that fails leaves its holder empty; the scenes draw what they have.
  const ReportOutcome outcome("; drawing without it");
  if (asset.mesh) {
    // A mesh loaded again (after the device came back) replaces the released one.
    if (*asset.mesh) (*asset.mesh)->Release();
    *asset.mesh = nullptr;
    LoadMeshWithNormals(device, asset.path, asset.mesh);
  } else {
    asset.texture->Load(device, asset.path);
  }
}

void Reload(IDirect3DDevice9* device, const Asset& asset) {
  if (!asset.mesh) {
    asset.texture->Reload(device, asset.path);
    return;
  }
  ID3DXMesh* fresh = nullptr;
  if (FAILED(LoadMeshWithNormals(device, asset.path, &fresh))) return;  // reported by the mesh loader
  if (*asset.mesh) (*asset.mesh)->Release();
  *asset.mesh = fresh;
}

void RunStep(IDirect3DDevice9* device, CDXUTTextHelper& text) {
  if (g_nLoadStep >= kLoadStepHandOver) {
    g_bLoading = false;
    g_nLoadStep = kLoadStepHandOver + 1;
    return;
  }
  const LoadStep& step = Steps()[g_nLoadStep];
  if (step.label && step.labelFirst) text.DrawTextLine(step.label);
  for (const Asset& asset : step.assets) Load(device, asset);
  if (step.label && !step.labelFirst) text.DrawTextLine(step.label);
  ++g_nLoadStep;
}

}  // namespace

void LoaderFrame(IDirect3DDevice9* device) {
  SetDefaultProjection(device);
  if (!g_bLoadingMusicStarted) {
    g_bLoadingMusicStarted = true;
    StartLoadingMusic();
  }
  ClearBackBuffer(device);
  device->BeginScene();
  CDXUTTextHelper text(g_pFontLarge, g_pSprite, 15);

  // The quad moved to z = 1.25 and stretched to +-1.7 by +-1.3: it fills the screen,
  // cropped slightly at the edges.
  D3DXMATRIX translation, scaling;
  D3DXMatrixTranslation(&translation, 0, 0, 1.25f);
  D3DXMatrixScaling(&scaling, 1.7f, 1.3f, 1.0f);
  QuadDraw(device, translation * scaling, g_pTexLoading.Get());

  text.Begin();
  text.SetForegroundColor(D3DXCOLOR(0, 0, 0, 1));
  text.SetInsertionPos(432, 584);
  RunStep(device, text);
  text.End();
  device->EndScene();
}

void RestartLoading() {
#define QB_RESTART_LOADER_STATE(type, name, start) name = start;
  QB_LOADER_STATE(QB_RESTART_LOADER_STATE)
#undef QB_RESTART_LOADER_STATE
}

void LoadedAssetsLost() {
  g_bLoadedAssetsLost = true;
}

void ReloadLostAssets(IDirect3DDevice9* device) {
  if (!g_bLoadedAssetsLost) return;
  g_bLoadedAssetsLost = false;
  const int stepsRun = std::min(g_nLoadStep, kLoadStepHandOver);
  for (int step = 0; step < stepsRun; ++step)
    for (const Asset& asset : Steps()[step].assets) Load(device, asset);
}

void AddLoadedContentFiles(std::vector<PlayerContentFile>& files) {
  for (int step = 0; step < kLoadStepHandOver; ++step)
    for (const Asset& asset : Steps()[step].assets)
      files.push_back({asset.path, [step, asset](IDirect3DDevice9* device) {
                         if (step < g_nLoadStep) Reload(device, asset);
                       }});
}
