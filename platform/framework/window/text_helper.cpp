// CDXUTTextHelper: lines of text through a font and a sprite, one below the other.
#include <DXUT.h>

#include <cstdarg>
#include <cwchar>

CDXUTTextHelper::CDXUTTextHelper(ID3DXFont* pFont, ID3DXSprite* pSprite, int nLineHeight)
    : m_pFont(pFont), m_pSprite(pSprite), m_clr(1, 1, 1, 1), m_pt{0, 0}, m_nLineHeight(nLineHeight) {}

void CDXUTTextHelper::Begin() {
  if (m_pSprite) m_pSprite->Begin(D3DXSPRITE_ALPHABLEND | D3DXSPRITE_SORT_TEXTURE);
}

HRESULT CDXUTTextHelper::DrawTextLine(const WCHAR* strMsg) {
  if (!m_pFont || !strMsg) return E_INVALIDARG;
  // Only the corner counts: DT_NOCLIP lets the text run past the empty rectangle.
  RECT rect = {m_pt.x, m_pt.y, 0, 0};
  INT height = m_pFont->DrawTextW(m_pSprite, strMsg, -1, &rect, DT_NOCLIP, static_cast<D3DCOLOR>(m_clr));
  m_pt.y += m_nLineHeight;
  // DrawTextW returns the text's height, and zero means failure except for an empty string, which
  // still moves down one line.
  return height == 0 && *strMsg ? E_FAIL : S_OK;
}

HRESULT CDXUTTextHelper::DrawFormattedTextLine(const WCHAR* strMsg, ...) {
  if (!strMsg) return E_INVALIDARG;
  WCHAR text[512];
  va_list arguments;
  va_start(arguments, strMsg);
  int length = std::vswprintf(text, sizeof(text) / sizeof(text[0]), strMsg, arguments);
  va_end(arguments);
  // Text beyond 511 characters makes vswprintf return a negative value; the terminator keeps
  // DrawTextLine from reading past the array.
  if (length < 0) text[sizeof(text) / sizeof(text[0]) - 1] = L'\0';
  return DrawTextLine(text);
}

void CDXUTTextHelper::End() {
  if (m_pSprite) m_pSprite->End();
}
