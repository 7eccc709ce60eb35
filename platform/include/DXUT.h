// DXUT.h — the sample framework: window, device, main loop, clock, text helper, dialogs.
//
// Use as the DirectX SDK's framework: register callbacks, DXUTInit, DXUTCreateWindow,
// DXUTCreateDevice, DXUTMainLoop, return DXUTGetExitCode(). Each frame calls frame move,
// then frame render with the same time, then presents. Window, input and clock come from
// SDL2, the device is Direct3D 9 over OpenGL; with no display the window is offscreen
// and the show renders frame for frame the same.
//
// Command-line switches ("-" or "/", value after ":", any case): adapter, windowed,
// fullscreen, forcehal, forceref, forcepurehwvp, forcehwvp, forceswvp, forcevsync, width,
// height, startx, starty, constantframetime, quitafterframe, noerrormsgboxes, nostats,
// automation, help, and this platform's own: start, screenshots, screenshotdir, capture.
//
// The dialogs take part in device events and messages but draw no controls: the program
// adds none. There is no GUI control library, no settings dialog user interface and no
// statistics overlay.
#pragma once

#include <d3d9.h>
#include <d3dx9.h>

#include <string>

// ---- Device settings and callbacks ---------------------------------------------------
struct DXUTDeviceSettings {
  UINT AdapterOrdinal;
  D3DDEVTYPE DeviceType;
  D3DFORMAT AdapterFormat;
  DWORD BehaviorFlags;
  D3DPRESENT_PARAMETERS pp;
};

typedef bool(CALLBACK* LPDXUTCALLBACKISDEVICEACCEPTABLE)(D3DCAPS9* pCaps, D3DFORMAT AdapterFormat,
                                                         D3DFORMAT BackBufferFormat, bool bWindowed,
                                                         void* pUserContext);
typedef bool(CALLBACK* LPDXUTCALLBACKMODIFYDEVICESETTINGS)(DXUTDeviceSettings* pDeviceSettings,
                                                           const D3DCAPS9* pCaps, void* pUserContext);
typedef HRESULT(CALLBACK* LPDXUTCALLBACKDEVICECREATED)(IDirect3DDevice9* pd3dDevice,
                                                       const D3DSURFACE_DESC* pBackBufferSurfaceDesc,
                                                       void* pUserContext);
typedef HRESULT(CALLBACK* LPDXUTCALLBACKDEVICERESET)(IDirect3DDevice9* pd3dDevice,
                                                     const D3DSURFACE_DESC* pBackBufferSurfaceDesc,
                                                     void* pUserContext);
typedef void(CALLBACK* LPDXUTCALLBACKDEVICELOST)(void* pUserContext);
typedef void(CALLBACK* LPDXUTCALLBACKDEVICEDESTROYED)(void* pUserContext);
typedef void(CALLBACK* LPDXUTCALLBACKFRAMEMOVE)(IDirect3DDevice9* pd3dDevice, double fTime, float fElapsedTime,
                                                void* pUserContext);
typedef void(CALLBACK* LPDXUTCALLBACKFRAMERENDER)(IDirect3DDevice9* pd3dDevice, double fTime, float fElapsedTime,
                                                  void* pUserContext);
typedef LRESULT(CALLBACK* LPDXUTCALLBACKMSGPROC)(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam,
                                                 bool* pbNoFurtherProcessing, void* pUserContext);
typedef void(CALLBACK* LPDXUTCALLBACKKEYBOARD)(UINT nChar, bool bKeyDown, bool bAltDown, void* pUserContext);

void DXUTSetCallbackDeviceCreated(LPDXUTCALLBACKDEVICECREATED pCallback, void* pUserContext = NULL);
void DXUTSetCallbackDeviceReset(LPDXUTCALLBACKDEVICERESET pCallback, void* pUserContext = NULL);
void DXUTSetCallbackDeviceLost(LPDXUTCALLBACKDEVICELOST pCallback, void* pUserContext = NULL);
void DXUTSetCallbackDeviceDestroyed(LPDXUTCALLBACKDEVICEDESTROYED pCallback, void* pUserContext = NULL);
void DXUTSetCallbackMsgProc(LPDXUTCALLBACKMSGPROC pCallback, void* pUserContext = NULL);
void DXUTSetCallbackKeyboard(LPDXUTCALLBACKKEYBOARD pCallback, void* pUserContext = NULL);
void DXUTSetCallbackFrameRender(LPDXUTCALLBACKFRAMERENDER pCallback, void* pUserContext = NULL);
void DXUTSetCallbackFrameMove(LPDXUTCALLBACKFRAMEMOVE pCallback, void* pUserContext = NULL);

// ---- Start-up, main loop, shutdown ---------------------------------------------------
void DXUTSetCursorSettings(bool bShowCursorWhenFullScreen = false, bool bClipCursorWhenFullScreen = false);
HRESULT DXUTInit(bool bParseCommandLine = true, bool bHandleDefaultHotkeys = true, bool bShowMsgBoxOnError = true,
                 bool bHandleAltEnter = true);
HRESULT DXUTCreateWindow(const WCHAR* strWindowTitle = L"Direct3D Window", HINSTANCE hInstance = NULL,
                         HICON hIcon = NULL, HMENU hMenu = NULL, int x = CW_USEDEFAULT, int y = CW_USEDEFAULT);
HRESULT DXUTCreateDevice(UINT AdapterOrdinal = D3DADAPTER_DEFAULT, bool bWindowed = true, int nSuggestedWidth = 0,
                         int nSuggestedHeight = 0,
                         LPDXUTCALLBACKISDEVICEACCEPTABLE pCallbackIsDeviceAcceptable = NULL,
                         LPDXUTCALLBACKMODIFYDEVICESETTINGS pCallbackModifyDeviceSettings = NULL,
                         void* pUserContext = NULL);
HRESULT DXUTToggleFullScreen();
HRESULT DXUTMainLoop(HACCEL hAccel = NULL);
// Closes the window and runs the device-lost and device-destroyed callbacks before it returns.
void DXUTShutdown(int nExitCode = 0);
int DXUTGetExitCode();

// ---- State ---------------------------------------------------------------------------
IDirect3D9* DXUTGetD3DObject();
IDirect3DDevice9* DXUTGetD3DDevice();
HWND DXUTGetHWND();
const D3DSURFACE_DESC* DXUTGetBackBufferSurfaceDesc();
bool DXUTIsWindowed();
double DXUTGetTime();
float DXUTGetElapsedTime();
void DXUTDisplaySwitchingToREFWarning();

// Finds a media file by the program's Windows-style name (see platform/media_path.h).
HRESULT DXUTFindDXSDKMediaFileCch(WCHAR* strDestPath, int cchDest, LPCWSTR strFilename);

// ---- Timer ---------------------------------------------------------------------------
// The framework's clock. Reset takes effect from the next measurement. Under
// -constantframetime every frame advances it by exactly the given step.
class CDXUTTimer {
 public:
  CDXUTTimer();
  void Reset();
  void Start();
  void Stop();
  void Advance();
  double GetAbsoluteTime();
  double GetTime();
  float GetElapsedTime();
  bool IsStopped() const { return m_bTimerStopped; }
  // Not the sample framework's: stops the timer with its reading at `time`, for the
  // player, whose steps while paused count from the frame on screen, not from the moment
  // a key stopped the timer (on a slow GPU, a frame's time or more later).
  void HoldAt(double time);

 private:
  bool m_bTimerStopped;
  double m_fBaseTime;
  double m_fLastElapsedTime;
  double m_fStopTime;
};

CDXUTTimer* DXUTGetGlobalTimer();

// ---- Dialogs -------------------------------------------------------------------------
class CDXUTDialog;

// Loads the controls' texture when the device is created; fails with its HRESULT when
// the texture file cannot be found or read.
class CDXUTDialogResourceManager {
 public:
  CDXUTDialogResourceManager();
  ~CDXUTDialogResourceManager();
  HRESULT OnCreateDevice(LPDIRECT3DDEVICE9 pd3dDevice);
  HRESULT OnResetDevice();
  void OnLostDevice();
  void OnDestroyDevice();
  bool MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);

  void RegisterDialog(CDXUTDialog* pDialog);
  void AddControlTexture(const std::wstring& filename);
  IDirect3DDevice9* GetD3DDevice() { return m_pd3dDevice; }

 private:
  IDirect3DDevice9* m_pd3dDevice = nullptr;
  std::wstring m_controlTextureFile;
  IDirect3DTexture9* m_pControlTexture = nullptr;
};

class CDXUTDialog {
 public:
  CDXUTDialog();
  void Init(CDXUTDialogResourceManager* pManager, bool bRegisterDialog = true);
  void Init(CDXUTDialogResourceManager* pManager, bool bRegisterDialog, LPCWSTR pszControlTextureFilename);
  bool MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
  HRESULT OnRender(float fElapsedTime);
  void SetLocation(int x, int y) { m_x = x, m_y = y; }
  void SetSize(int width, int height) { m_width = width, m_height = height; }
  int GetX() const { return m_x; }
  int GetY() const { return m_y; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }

 private:
  CDXUTDialogResourceManager* m_pManager = nullptr;
  int m_x = 0, m_y = 0, m_width = 0, m_height = 0;
};

class CD3DSettingsDlg {
 public:
  CD3DSettingsDlg();
  void Init(CDXUTDialogResourceManager* pManager);
  void Init(CDXUTDialogResourceManager* pManager, LPCWSTR szControlTextureFileName);
  HRESULT OnCreateDevice(IDirect3DDevice9* pd3dDevice);
  HRESULT OnResetDevice();
  void OnLostDevice();
  void OnDestroyDevice();
  LRESULT MsgProc(HWND hWnd, UINT uMsg, WPARAM wParam, LPARAM lParam);
  HRESULT OnRender(float fElapsedTime);
  bool IsActive() const { return m_bActive; }
  void SetActive(bool bActive) { m_bActive = bActive; }

 private:
  CDXUTDialog m_Dialog;
  bool m_bActive = false;
};

// ---- Text helper ---------------------------------------------------------------------
// Draws lines of text with a font through a sprite: each DrawTextLine draws at the
// insertion point with DT_NOCLIP in the foreground colour and moves down one line
// height. Draws nothing without a font.
class CDXUTTextHelper {
 public:
  CDXUTTextHelper(ID3DXFont* pFont, ID3DXSprite* pSprite, int nLineHeight);
  void SetInsertionPos(int x, int y) { m_pt.x = x, m_pt.y = y; }
  void SetForegroundColor(D3DXCOLOR clr) { m_clr = clr; }
  void Begin();
  HRESULT DrawFormattedTextLine(const WCHAR* strMsg, ...);
  HRESULT DrawTextLine(const WCHAR* strMsg);
  void End();

 private:
  ID3DXFont* m_pFont;
  ID3DXSprite* m_pSprite;
  D3DXCOLOR m_clr;
  POINT m_pt;
  int m_nLineHeight;
};
