/*
 * Answers D3DX creation calls with recording objects. Each creating method first builds its log
 * text from the arguments as asked, then hands Create that text, the D3DX function's name, the
 * file path if there is one, and a lambda that makes the object. Create asks Outcome whether the
 * test wants a failure, and runs the lambda only if not. The objects are handed to the recorder,
 * which also numbers those that have no file name. ComputeNormals creates nothing and so calls
 * Outcome itself.
 */
#include "recording_factory.h"

#include <platform/media_path.h>
#include <platform/report.h>

#include "recording_d3dx_objects.h"
#include "recording_effect.h"
#include "recording_mesh.h"
#include "recording_resources.h"
#include "value_names.h"

namespace {

// The narrowed path is the key for Fail and MeshFvf, so a test must spell it just as the calling
// code does, folder and slashes included.
std::string Path(LPCWSTR path) {
  return path ? NarrowString(path) : std::string("NULL");
}

// "Textures\hrk.png" -> "hrk.png"
std::string BaseName(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Logs only whether a pointer was passed: an address can differ from run to run and would make
// logs impossible to compare.
std::string Given(const void* pointer) {
  return pointer ? "given" : "NULL";
}

// D3DX_DEFAULT (or 0) sizes take the image's size; D3DX_DEFAULT levels the whole chain.
UINT Size(UINT asked, UINT image) {
  return asked == D3DX_DEFAULT || asked == 0 ? image : asked;
}
// Direct3D takes 0 levels as a request for the full mip chain; any other count passes through.
UINT Levels(UINT asked) {
  return asked == D3DX_DEFAULT ? 0 : asked;
}
// Gives the texture a concrete format when the caller leaves the choice open. The log still shows
// the format that was asked for.
D3DFORMAT Known(D3DFORMAT format) {
  return format == D3DFMT_UNKNOWN ? D3DFMT_A8R8G8B8 : format;
}

}  // namespace

HRESULT RecordingFactory::QueryInterface(REFIID riid, void** ppvObject) {
  if (!ppvObject) return E_POINTER;
  *ppvObject = riid == IID_IObjectFactory ? this : nullptr;
  return *ppvObject ? S_OK : E_NOINTERFACE;
}

// A file's own failure wins over its function's, and only the file's is reported.
// Fail("Data\sphere.X") stops that one mesh; Fail("D3DXLoadMeshFromXW") stops every mesh load.
HRESULT RecordingFactory::Outcome(const std::string& function, const std::string& path) {
  // Calls without a file pass an empty path, which must not match an entry in failures_.
  if (auto failed = failures_.find(path); !path.empty() && failed != failures_.end()) {
    Report(path, "cannot be loaded (the test made it fail)");
    return failed->second;
  }
  auto failed = failures_.find(function);
  return failed == failures_.end() ? S_OK : failed->second;
}

// Every creation: clear the out pointer, decide the outcome, make the object, log the
// call with the new object's name.
template <typename Interface, typename MakeObject>
HRESULT RecordingFactory::Create(const std::string& call, const std::string& function, const std::string& path,
                                 Interface** out, MakeObject make) {
  // Cleared first, so a caller that ignores the result finds null and not an old pointer.
  if (out) *out = nullptr;
  // Without an out pointer the call fails before Outcome is asked, so a failure set for the file
  // is not reported.
  HRESULT result = out ? Outcome(function, path) : D3DERR_INVALIDCALL;
  // make has not run yet, so a failed call uses up no number: after texture#1 and one failure, the
  // next texture is texture#2.
  if (FAILED(result)) {
    recorder_.log.Add(call + " -> failed");
    return result;
  }
  auto* object = recorder_.Keep(make());
  *out = object;
  // Logged only now because the line ends with the new object's name.
  recorder_.log.Add(call + " -> " + object->Name());
  return S_OK;
}

HRESULT RecordingFactory::CreateTexture(UINT Width, UINT Height, UINT MipLevels, DWORD Usage, D3DFORMAT Format,
                                        D3DPOOL Pool, LPDIRECT3DTEXTURE9* ppTexture) {
  std::string call = Call("D3DXCreateTexture", {D3dxSize(Width), D3dxSize(Height), D3dxSize(MipLevels),
                                                UsageFlags(Usage), FormatName(Format), PoolName(Pool)});
  // The lambda captures locals by reference, which holds because Create runs it before returning.
  // With the default image size, a width of D3DX_DEFAULT becomes 256, while 64 stays 64.
  return Create(call, "D3DXCreateTexture", "", ppTexture, [&] {
    return std::make_unique<RecordingTexture>(recorder_, recorder_.NewName("texture"), Size(Width, imageWidth_),
                                              Size(Height, imageHeight_), Levels(MipLevels), Usage, Known(Format),
                                              Pool);
  });
}

HRESULT RecordingFactory::CreateTextureFromFileEx(LPCWSTR pSrcFile, UINT Width, UINT Height, UINT MipLevels,
                                                  DWORD Usage, D3DFORMAT Format, D3DPOOL Pool, DWORD Filter,
                                                  DWORD MipFilter, D3DCOLOR ColorKey, D3DXIMAGE_INFO* pSrcInfo,
                                                  PALETTEENTRY* pPalette, LPDIRECT3DTEXTURE9* ppTexture) {
  std::string path = Path(pSrcFile);
  std::string call = Call(
      "D3DXCreateTextureFromFileExW",
      {path, D3dxSize(Width), D3dxSize(Height), D3dxSize(MipLevels), UsageFlags(Usage), FormatName(Format),
       PoolName(Pool), D3dxSize(Filter), D3dxSize(MipFilter), FormatColor(ColorKey), Given(pSrcInfo), Given(pPalette)});
  // Describes the image and not the texture: it holds the ImageSize values even when another Width
  // and Height are asked for.
  if (pSrcInfo) *pSrcInfo = {imageWidth_, imageHeight_, 1, 1, D3DFMT_A8R8G8B8, D3DRTYPE_TEXTURE, D3DXIFF_PNG};
  // The name comes from the file, so loading one file twice gives two objects with the same name
  // in the log.
  return Create(call, "D3DXCreateTextureFromFileExW", path, ppTexture, [&] {
    return std::make_unique<RecordingTexture>(recorder_, BaseName(path), Size(Width, imageWidth_),
                                              Size(Height, imageHeight_), Levels(MipLevels), Usage, Known(Format),
                                              Pool);
  });
}

HRESULT RecordingFactory::CreateRenderToSurface(UINT Width, UINT Height, D3DFORMAT Format, BOOL DepthStencil,
                                                D3DFORMAT DepthStencilFormat,
                                                LPD3DXRENDERTOSURFACE* ppRenderToSurface) {
  std::string call =
      Call("D3DXCreateRenderToSurface", {std::to_string(Width), std::to_string(Height), FormatName(Format),
                                         FormatBool(DepthStencil), FormatName(DepthStencilFormat)});
  return Create(call, "D3DXCreateRenderToSurface", "", ppRenderToSurface, [&] {
    // The sizes and formats go into the description unchanged; no defaults are filled in here.
    return std::make_unique<RecordingRenderToSurface>(
        recorder_, recorder_.NewName("rendertosurface"),
        D3DXRTS_DESC{Width, Height, Format, DepthStencil, DepthStencilFormat});
  });
}

HRESULT RecordingFactory::LoadMeshFromX(LPCWSTR pFilename, DWORD Options, LPD3DXBUFFER* ppAdjacency,
                                        LPD3DXBUFFER* ppMaterials, LPD3DXBUFFER* ppEffectInstances,
                                        DWORD* pNumMaterials, LPD3DXMESH* ppMesh) {
  std::string path = Path(pFilename);
  std::string call = Call("D3DXLoadMeshFromXW", {path, MeshOptions(Options), Given(ppAdjacency), Given(ppMaterials),
                                                 Given(ppEffectInstances), Given(pNumMaterials)});
  // The optional outputs are emptied whatever the outcome, so even a mesh that loads comes with no
  // adjacency, no effect instances and zero materials.
  if (ppAdjacency) *ppAdjacency = nullptr;
  if (ppMaterials) *ppMaterials = nullptr;
  if (ppEffectInstances) *ppEffectInstances = nullptr;
  if (pNumMaterials) *pNumMaterials = 0;
  auto fvf = meshFvf_.find(path);
  // Looked up by full path, though the mesh is named by base name. Without an entry, vertices have
  // a position, a normal and one set of texture coordinates.
  DWORD meshFvf = fvf == meshFvf_.end() ? D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1 : fvf->second;
  // Every file gives 12 faces and 24 vertices; Options goes along because it decides the index
  // size.
  return Create(call, "D3DXLoadMeshFromXW", path, ppMesh,
                [&] { return std::make_unique<RecordingMesh>(recorder_, BaseName(path), meshFvf, 12, 24, Options); });
}

HRESULT RecordingFactory::ComputeNormals(LPD3DXBASEMESH pMesh, const DWORD* pAdjacency) {
  recorder_.log.Add(Call("D3DXComputeNormals", {recorder_.NameOf(pMesh), Given(pAdjacency)}));
  HRESULT result = Outcome("D3DXComputeNormals");
  // A failure set by the test comes before the null check. The mesh itself is not touched.
  return FAILED(result) ? result : (pMesh ? S_OK : D3DERR_INVALIDCALL);
}

HRESULT RecordingFactory::CreateEffectFromFile(LPCWSTR pSrcFile, const D3DXMACRO* pDefines, LPD3DXINCLUDE pInclude,
                                               DWORD Flags, LPD3DXEFFECTPOOL pPool, LPD3DXEFFECT* ppEffect,
                                               LPD3DXBUFFER* ppCompilationErrors) {
  std::string path = Path(pSrcFile);
  std::string call = Call("D3DXCreateEffectFromFileW", {path, Given(pDefines), Given(pInclude), EffectFlags(Flags),
                                                        Given(pPool), Given(ppCompilationErrors)});
  // Also null when creation fails, so callers must cope with a failed effect that has no error
  // text.
  if (ppCompilationErrors) *ppCompilationErrors = nullptr;
  // The effect starts with its default of one pass; a test that needs more calls SetPasses on it.
  return Create(call, "D3DXCreateEffectFromFileW", path, ppEffect,
                [&] { return std::make_unique<RecordingEffect>(recorder_, BaseName(path)); });
}

HRESULT RecordingFactory::CreateSprite(LPD3DXSPRITE* ppSprite) {
  return Create("D3DXCreateSprite()", "D3DXCreateSprite", "", ppSprite,
                [&] { return std::make_unique<RecordingSprite>(recorder_, recorder_.NewName("sprite")); });
}

// Only Height reaches the font object; the other arguments can be checked only in the log.
HRESULT RecordingFactory::CreateFont(INT Height, UINT Width, UINT Weight, UINT MipLevels, BOOL Italic, DWORD CharSet,
                                     DWORD OutputPrecision, DWORD Quality, DWORD PitchAndFamily, LPCWSTR pFaceName,
                                     LPD3DXFONT* ppFont) {
  std::string call =
      Call("D3DXCreateFontW",
           {std::to_string(Height), std::to_string(Width), std::to_string(Weight), std::to_string(MipLevels),
            FormatBool(Italic), std::to_string(CharSet), std::to_string(OutputPrecision), std::to_string(Quality),
            std::to_string(PitchAndFamily), pFaceName ? FormatText(pFaceName) : "NULL"});
  return Create(call, "D3DXCreateFontW", "", ppFont,
                [&] { return std::make_unique<RecordingFont>(recorder_, recorder_.NewName("font"), Height); });
}
