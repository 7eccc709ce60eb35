// device_state.h — the values of every Direct3D 9 state the device keeps.
//
// Use: DeviceState state; state.SetDefaults(hasDepthBuffer, width, height) gives
// Direct3D 9's documented defaults, as at device creation and after Reset. The device
// writes it through its Set* calls and reads it when it draws. It holds values only; the
// objects bound to the device (textures, buffers, shaders, targets) are the device's.
#pragma once

#include <d3d9.h>

#include <array>

inline constexpr int kStageCount = 8;
inline constexpr int kLightCount = 8;
inline constexpr int kStageStateCount = 33;
inline constexpr int kSamplerStateCount = 14;

struct DeviceState {
  std::array<DWORD, D3D_MAX_RENDER_STATE> render{};
  std::array<std::array<DWORD, kStageStateCount>, kStageCount> stage{};
  std::array<std::array<DWORD, kSamplerStateCount>, kStageCount> sampler{};
  D3DMATRIX world{}, view{}, projection{};
  std::array<D3DMATRIX, kStageCount> textureMatrix{};
  D3DMATERIAL9 material{};
  std::array<D3DLIGHT9, kLightCount> lights{};
  std::array<bool, kLightCount> lightSet{};
  std::array<bool, kLightCount> lightEnabled{};
  D3DVIEWPORT9 viewport{};
  DWORD fvf = 0;

  void SetDefaults(bool hasDepthBuffer, UINT width, UINT height);
};

inline DWORD FloatBits(float value) {
  DWORD bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

inline float BitsFloat(DWORD bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The light LightEnable switches on when none was set at that index.
D3DLIGHT9 DefaultLight();
