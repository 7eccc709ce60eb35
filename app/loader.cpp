#include "app/loader.h"

#include <DXUT.h>

#include <algorithm>
#include <vector>

#include "app/resources.h"
#include "audio/soundtrack.h"
#include "frame/dispatch.h"
#include "frame/draw_patterns.h"

bool g_bLoading = true;
int g_nLoadStep = 0;
bool g_bLoadingMusicStarted = false;

namespace {
bool g_bLoadedAssetsLost = false;  // the device went with the assets the steps so far had loaded
}  // namespace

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

// Steps 0 to 40; step 41 only ends the phase. The labels are the show's own, ".jpg" on
// steps 38 and 39 included.
const std::vector<LoadStep>& Steps() {
  static const std::vector<LoadStep> steps = {
      {L"ZARVEL!!!", false, {}},
      {L"[fy_faen_ass.X]", false, {Mesh(&g_pMeshFyFaenAss, L"Data\\fy_faen_ass.X")}},
      {L"[sykt_stor_kebab.X]", false, {Mesh(&g_pMeshSyktStorKebab, L"Data\\sykt_stor_kebab.X")}},
      {L"[sphere.X]", false, {Mesh(&g_pMeshSphere, L"Data\\sphere.X")}},
      {L"[kebab_for_you.X]", false, {Mesh(&g_pMeshKebabForYou, L"Data\\kebab_for_you.X")}},
      {L"[tsunami.X]", false, {Mesh(&g_pMeshTsunami, L"Data\\tsunami.X")}},
      {L"[pemmick.X]", false, {Mesh(&g_pMeshPemmick, L"Data\\pemmick.X")}},
      {L"[hot_teen.X]", false, {Mesh(&g_pMeshHotTeen, L"Data\\hot_teen.X")}},
      {L"[orlenk.X]", false, {Mesh(&g_pMeshOrlenk, L"Data\\orlenk.X")}},
      {L"[hrk.png]", false, {Texture(g_pTexHrk, L"Textures\\hrk.png")}},
      {nullptr, false, {}},
      {L"[og1.png]", false, {Texture(g_pTexOg1, L"Textures\\og1.png")}},
      {L"[og2.png]", false, {Texture(g_pTexOg2, L"Textures\\og2.png")}},
      {L"[black.jpg]", false, {Texture(g_pTexBlack, L"Textures\\black.jpg")}},
      {L"[og4.png]", false, {}},
      {L"[skarvemoen.jpg]", false, {Texture(g_pTexSkarvemoen, L"Textures\\skarvemoen.jpg")}},
      {L"[tech.png]",
       false,
       {Texture(g_pTexTech, L"Textures\\tech.png"), Texture(g_pTexTech1, L"Textures\\tech1.png"),
        Texture(g_pTexOg87, L"Textures\\og87.png")}},
      {L"[og3.png]", false, {Texture(g_pTexOg3, L"Textures\\og3.png")}},
      {L"[cave.jpg]", false, {Texture(g_pTexCave, L"Textures\\cave.jpg")}},
      {L"[fire.bmp]", false, {Texture(g_pTexFire, L"Textures\\fire.bmp")}},
      {L"[water.jpg]", false, {Texture(g_pTexWater, L"Textures\\water.jpg")}},
      {L"[blend.jpg]", false, {Texture(g_pTexBlend, L"Textures\\blend.jpg")}},
      {L"[hot.png]", false, {Texture(g_pTexHot, L"Textures\\hot.png")}},
      {L"[island.jpg]", false, {Texture(g_pTexIsland, L"Textures\\island.jpg")}},
      {L"[des.jpg]", false, {Texture(g_pTexDes, L"Textures\\des.jpg")}},
      {L"[env.jpg]", false, {Texture(g_pTexEnv, L"Textures\\env.jpg")}},
      {L"[miback.jpg]", false, {Texture(g_pTexMiback, L"Textures\\miback.jpg")}},
      {L"[glow.jpg]", false, {Texture(g_pTexGlow, L"Textures\\glow.jpg")}},
      {L"[Super!text.png]",
       true,
       {Texture(g_pTexNum1, L"Textures\\1.png"), Texture(g_pTexNum2, L"Textures\\2.png"),
        Texture(g_pTexNum3, L"Textures\\3.png"), Texture(g_pTexNum4, L"Textures\\4.png")}},
      {L"[greets]",
       true,
       {Texture(g_pTexGreet[0], L"Textures\\greet1.png"), Texture(g_pTexGreet[1], L"Textures\\greet2.png"),
        Texture(g_pTexGreet[2], L"Textures\\greet3.png"), Texture(g_pTexGreet[3], L"Textures\\greet4.png"),
        Texture(g_pTexGreet[4], L"Textures\\greet5.png"), Texture(g_pTexGreet[5], L"Textures\\greet.png"),
        Texture(g_pTexGreet[6], L"Textures\\greet.png"), Texture(g_pTexGreet[7], L"Textures\\greet.png"),
        Texture(g_pTexGreet[8], L"Textures\\greet.png"), Texture(g_pTexGreet[9], L"Textures\\greet.png"),
        Texture(g_pTexDt0, L"Textures\\dt0.png")}},
      {L"[cBG.jpg]", false, {Texture(g_pTexCBG, L"Textures\\cBG.jpg")}},
      {L"[start text]",
       false,
       {Texture(g_pTexStart1, L"Textures\\start1.png"), Texture(g_pTexStart2, L"Textures\\start2.png"),
        Texture(g_pTexStart3, L"Textures\\start3.png")}},
      {L"[faen_til_mas_da.X]", false, {Mesh(&g_pMeshFaenTilMasDa, L"Data\\faen_til_mas_da.X")}},
      {L"[bbb.png]", false, {Texture(g_pTexBbb, L"Textures\\bbb.png")}},
      {L"[ring.X]", false, {Mesh(&g_pMeshRing, L"Data\\ring.X")}},
      {L"[leaf.png]", false, {Texture(g_pTexLeaf, L"Textures\\leaf.png")}},
      {L"[head.jpg]", false, {Texture(g_pTexHead, L"Textures\\head.jpg")}},
      {L"[head.X]", false, {Mesh(&g_pMeshHead, L"Data\\head.X")}},
      {L"[hrkredz.jpg]", false, {Texture(g_pTexHrkRedz, L"Textures\\hrkredz.png")}},
      {L"[hrkredz2.jpg]", false, {Texture(g_pTexHrkRedz2, L"Textures\\hrkredz2.png")}},
      {L"[cloud.png]",
       false,
       {Texture(g_pTexCloud1, L"Textures\\cloud1.png"), Texture(g_pTexCloud2, L"Textures\\cloud2.png"),
        Texture(g_pTexCloud3, L"Textures\\cloud3.png")}},
  };
  return steps;
}

void Load(IDirect3DDevice9* device, const Asset& asset) {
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
  g_bLoading = true;
  g_nLoadStep = 0;
}

void LoadedAssetsLost() { g_bLoadedAssetsLost = true; }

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
