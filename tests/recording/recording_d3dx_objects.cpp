/*
 * Turns calls on a D3DX font, sprite or render-to-surface object into log entries, written before
 * the call is judged or changes any state. The two DrawText calls cut their text to length and
 * meet in DrawLine. The sprite and the render-to-surface object each remember whether they are
 * begun, and report calls that do not pair to the recorder. The latter also sets the scene flag it
 * shares with the device, which decides whether a draw counts as inside a scene.
 */
#include "recording_d3dx_objects.h"

#include <platform/media_path.h>

#include "value_names.h"

namespace {
std::string Vector(const D3DXVECTOR3* v) {
  // Reads x, y and z as three consecutive floats; a null centre or position is logged as NULL.
  return v ? FormatFloats(&v->x, 3) : "NULL";
}
}  // namespace

// ---- Font ----------------------------------------------------------------------------
RecordingFont::RecordingFont(Recorder& recorder, std::string name, INT height)
    : RecordingWithDevice(recorder, std::move(name)), height_(height) {}

INT RecordingFont::DrawLine(const char* call, LPD3DXSPRITE sprite, const std::string& text, INT count, LPRECT rect,
                            DWORD format, D3DCOLOR color) {
  // The count is logged as the program passed it, while the text has already been cut to it.
  Log(Call(call, {NameOf(sprite), "\"" + text + "\"", std::to_string(count), FormatRect(rect), DrawTextFlags(format),
                  FormatColor(color)}));
  // Empty text, a null string included, has no height; other text answers one font height however
  // many lines it holds.
  return text.empty() ? 0 : height_;
}

INT RecordingFont::DrawTextW(LPD3DXSPRITE pSprite, LPCWSTR pString, INT Count, LPRECT pRect, DWORD Format,
                             D3DCOLOR Color) {
  std::wstring_view text = pString ? std::wstring_view(pString) : std::wstring_view();
  // A negative count means the whole string. A count of 3 on "ZARVEL" logs "ZAR", and one past the
  // end changes nothing.
  if (Count >= 0 && static_cast<size_t>(Count) < text.size()) text = text.substr(0, Count);
  return DrawLine("DrawTextW", pSprite, NarrowString(text), Count, pRect, Format, Color);
}

INT RecordingFont::DrawTextA(LPD3DXSPRITE pSprite, LPCSTR pString, INT Count, LPRECT pRect, DWORD Format,
                             D3DCOLOR Color) {
  std::string_view text = pString ? std::string_view(pString) : std::string_view();
  // Cut as in DrawTextW, but the count is in bytes, not wide characters.
  if (Count >= 0 && static_cast<size_t>(Count) < text.size()) text = text.substr(0, Count);
  return DrawLine("DrawTextA", pSprite, std::string(text), Count, pRect, Format, Color);
}

HRESULT RecordingFont::OnLostDevice() {
  Log("OnLostDevice()");
  return D3D_OK;
}

HRESULT RecordingFont::OnResetDevice() {
  Log("OnResetDevice()");
  return D3D_OK;
}

// ---- Sprite --------------------------------------------------------------------------
HRESULT RecordingSprite::Begin(DWORD Flags) {
  Log(Call("Begin", {SpriteFlags(Flags)}));
  // A second Begin is noted but still succeeds, so the test runs on.
  if (begun_) recorder().NoteMisuse(Name() + ".Begin() while begun");
  begun_ = true;
  return D3D_OK;
}

HRESULT RecordingSprite::Draw(LPDIRECT3DTEXTURE9 pTexture, const RECT* pSrcRect, const D3DXVECTOR3* pCenter,
                              const D3DXVECTOR3* pPosition, D3DCOLOR Color) {
  Log(Call("Draw", {NameOf(pTexture), FormatRect(pSrcRect), Vector(pCenter), Vector(pPosition), FormatColor(Color)}));
  return D3D_OK;
}

HRESULT RecordingSprite::Flush() {
  Log("Flush()");
  return D3D_OK;
}

HRESULT RecordingSprite::End() {
  Log("End()");
  if (!begun_) recorder().NoteMisuse(Name() + ".End() without Begin");
  begun_ = false;
  return D3D_OK;
}

HRESULT RecordingSprite::OnLostDevice() {
  Log("OnLostDevice()");
  return D3D_OK;
}

HRESULT RecordingSprite::OnResetDevice() {
  Log("OnResetDevice()");
  return D3D_OK;
}

// ---- Render to surface ---------------------------------------------------------------
HRESULT RecordingRenderToSurface::GetDesc(D3DXRTS_DESC* pDesc) {
  Log("GetDesc()");
  if (!pDesc) return D3DERR_INVALIDCALL;
  *pDesc = desc_;
  return D3D_OK;
}

HRESULT RecordingRenderToSurface::BeginScene(LPDIRECT3DSURFACE9 pSurface, const D3DVIEWPORT9* pViewport) {
  Log(Call("BeginScene", {NameOf(pSurface), pViewport ? "viewport" : "NULL"}));
  // The recorder's flag also covers a scene opened by the device or by another such object, as
  // scenes do not nest.
  if (inScene_ || recorder().inScene) recorder().NoteMisuse(Name() + ".BeginScene() inside a device scene");
  inScene_ = recorder().inScene = true;
  return pSurface ? D3D_OK : D3DERR_INVALIDCALL;
}

HRESULT RecordingRenderToSurface::EndScene(DWORD MipFilter) {
  Log(Call("EndScene", {std::to_string(MipFilter)}));
  if (!inScene_) recorder().NoteMisuse(Name() + ".EndScene() without BeginScene");
  if (inScene_) ++recorder().scenesEnded;
  inScene_ = recorder().inScene = false;
  return D3D_OK;
}

HRESULT RecordingRenderToSurface::OnLostDevice() {
  Log("OnLostDevice()");
  return D3D_OK;
}

HRESULT RecordingRenderToSurface::OnResetDevice() {
  Log("OnResetDevice()");
  return D3D_OK;
}
