#include "device_settings.h"

namespace {

DWORD BehaviorFlagsFor(VertexProcessing processing) {
  switch (processing) {
    case VertexProcessing::kPureHardware:
      return D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_PUREDEVICE;
    case VertexProcessing::kSoftware:
      return D3DCREATE_SOFTWARE_VERTEXPROCESSING;
    case VertexProcessing::kHardware:
    case VertexProcessing::kDefault:
      break;
  }
  return D3DCREATE_HARDWARE_VERTEXPROCESSING;
}

UINT PresentationIntervalFor(const std::optional<bool>& vsync) {
  if (!vsync) return D3DPRESENT_INTERVAL_DEFAULT;
  return *vsync ? D3DPRESENT_INTERVAL_ONE : D3DPRESENT_INTERVAL_IMMEDIATE;
}

}  // namespace

DXUTDeviceSettings BuildDeviceSettings(const FrameworkSwitches& switches, UINT adapter, bool windowed, int width,
                                       int height) {
  DXUTDeviceSettings settings{};
  settings.AdapterOrdinal = switches.adapter.value_or(adapter);
  settings.DeviceType = switches.deviceType.value_or(D3DDEVTYPE_HAL);
  settings.AdapterFormat = D3DFMT_X8R8G8B8;
  settings.BehaviorFlags = BehaviorFlagsFor(switches.vertexProcessing);
  D3DPRESENT_PARAMETERS& pp = settings.pp;
  pp.BackBufferWidth = static_cast<UINT>(switches.width.value_or(width > 0 ? width : kDefaultBackBufferWidth));
  pp.BackBufferHeight = static_cast<UINT>(switches.height.value_or(height > 0 ? height : kDefaultBackBufferHeight));
  pp.BackBufferFormat = D3DFMT_X8R8G8B8;
  pp.BackBufferCount = 1;
  pp.MultiSampleType = D3DMULTISAMPLE_NONE;
  pp.SwapEffect = D3DSWAPEFFECT_DISCARD;
#ifdef __EMSCRIPTEN__
  // A page's canvas is a window in the page. A browser takes it full screen only inside
  // the viewer's own click or key, which the page handles (its button, Alt+Enter): asked
  // from a frame, the request would wait for the viewer's next key and take that one.
  (void)windowed;
  pp.Windowed = TRUE;
#else
  pp.Windowed = switches.windowed.value_or(windowed) ? TRUE : FALSE;
#endif
  pp.EnableAutoDepthStencil = TRUE;
  pp.AutoDepthStencilFormat = D3DFMT_D24S8;
  pp.PresentationInterval = PresentationIntervalFor(switches.vsync);
  return settings;
}

D3DFORMAT ChooseBackBufferFormat(const DXUTDeviceSettings& settings, D3DCAPS9* caps,
                                 LPDXUTCALLBACKISDEVICEACCEPTABLE isAcceptable, void* context) {
  for (D3DFORMAT format : {D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8}) {
    if (!isAcceptable || isAcceptable(caps, settings.AdapterFormat, format, settings.pp.Windowed != FALSE, context))
      return format;
  }
  return D3DFMT_UNKNOWN;
}
