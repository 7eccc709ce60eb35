// The dialog objects: they take part in device events and messages but hold no controls,
// so they draw nothing and claim no message. The resource manager loads the controls'
// texture with the device, which fails the device when the file is missing.
#include <DXUT.h>
#include <platform/media_path.h>
#include <platform/report.h>

#include "message_box.h"

namespace {
constexpr const WCHAR* kDefaultControlTexture = L"UI\\DXUTControls.dds";
}

CDXUTDialogResourceManager::CDXUTDialogResourceManager() : m_controlTextureFile(kDefaultControlTexture) {}

// The texture belongs to the device and is released by OnDestroyDevice; by the time a
// static manager is destroyed the device and its context are gone.
CDXUTDialogResourceManager::~CDXUTDialogResourceManager() = default;

HRESULT CDXUTDialogResourceManager::OnCreateDevice(LPDIRECT3DDEVICE9 pd3dDevice) {
  OnDestroyDevice();
  m_pd3dDevice = pd3dDevice;
  const std::string name = MediaFileName(m_controlTextureFile);
  if (FindMediaFile(m_controlTextureFile).empty()) {
    Report(name, "not found beside the program, in the working directory or with the installed content");
    return D3DERR_NOTFOUND;
  }
  HRESULT result = D3DXCreateTextureFromFileExW(pd3dDevice, m_controlTextureFile.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, 1,
                                                0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                                nullptr, nullptr, &m_pControlTexture);
  if (FAILED(result)) {
    m_pControlTexture = nullptr;
    Report(name, "cannot be read as a texture (" + DescribeHResult(result) + ")");
  }
  return result;
}

HRESULT CDXUTDialogResourceManager::OnResetDevice() {
  return S_OK;
}

void CDXUTDialogResourceManager::OnLostDevice() {}

void CDXUTDialogResourceManager::OnDestroyDevice() {
  if (m_pControlTexture) m_pControlTexture->Release();
  m_pControlTexture = nullptr;
  m_pd3dDevice = nullptr;
}

bool CDXUTDialogResourceManager::MsgProc(HWND, UINT, WPARAM, LPARAM) {
  return false;
}

void CDXUTDialogResourceManager::RegisterDialog(CDXUTDialog*) {}

void CDXUTDialogResourceManager::AddControlTexture(const std::wstring& filename) {
  m_controlTextureFile = filename;
}

CDXUTDialog::CDXUTDialog() = default;

void CDXUTDialog::Init(CDXUTDialogResourceManager* pManager, bool bRegisterDialog) {
  Init(pManager, bRegisterDialog, kDefaultControlTexture);
}

void CDXUTDialog::Init(CDXUTDialogResourceManager* pManager, bool bRegisterDialog, LPCWSTR pszControlTextureFilename) {
  m_pManager = pManager;
  if (!pManager) return;
  if (bRegisterDialog) pManager->RegisterDialog(this);
  if (pszControlTextureFilename) pManager->AddControlTexture(pszControlTextureFilename);
}

bool CDXUTDialog::MsgProc(HWND, UINT, WPARAM, LPARAM) {
  return false;
}

HRESULT CDXUTDialog::OnRender(float) {
  return S_OK;
}

CD3DSettingsDlg::CD3DSettingsDlg() = default;

void CD3DSettingsDlg::Init(CDXUTDialogResourceManager* pManager) {
  m_Dialog.Init(pManager, true);
}

void CD3DSettingsDlg::Init(CDXUTDialogResourceManager* pManager, LPCWSTR szControlTextureFileName) {
  m_Dialog.Init(pManager, true, szControlTextureFileName);
}

HRESULT CD3DSettingsDlg::OnCreateDevice(IDirect3DDevice9*) {
  return S_OK;
}
HRESULT CD3DSettingsDlg::OnResetDevice() {
  return S_OK;
}
void CD3DSettingsDlg::OnLostDevice() {}
void CD3DSettingsDlg::OnDestroyDevice() {}
LRESULT CD3DSettingsDlg::MsgProc(HWND, UINT, WPARAM, LPARAM) {
  return 0;
}
HRESULT CD3DSettingsDlg::OnRender(float) {
  return S_OK;
}
