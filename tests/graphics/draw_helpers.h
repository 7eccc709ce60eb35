// draw_helpers.h — small vertex types, matrices and pixel checks for the device tests.
//
// Use: DrawScreenQuad(device, 0, 0, 32, 32, color) fills a pixel rectangle with a
// pre-transformed quad; DrawQuadAt(device, ...) draws a camera-facing quad in the scene;
// Channel(pixel, 'r') reads one 0..255 component of an 0xAARRGGBB pixel. Matrices are
// written out here (not taken from D3DX) so the tests check the device alone.
#pragma once

#include <d3d9.h>

#include <cmath>
#include <cstdint>

struct ScreenVertex {  // D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};
inline constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

struct SceneVertex {  // D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1, as the show's meshes
  float x, y, z;
  float nx, ny, nz;
  float u, v;
};
inline constexpr DWORD kSceneFvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;

inline void DrawScreenQuad(IDirect3DDevice9* device, float left, float top, float right, float bottom, D3DCOLOR color,
                           float z = 0.5f) {
  // Direct3D's pixel centres sit on whole coordinates; the quad's edges sit half-way.
  left -= 0.5f, top -= 0.5f, right -= 0.5f, bottom -= 0.5f;
  ScreenVertex quad[4] = {{left, top, z, 1, color, 0, 0},
                          {right, top, z, 1, color, 1, 0},
                          {left, bottom, z, 1, color, 0, 1},
                          {right, bottom, z, 1, color, 1, 1}};
  device->SetFVF(kScreenFvf);
  device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
}

// A square of half-size `half` centred on (cx, cy, z), facing the camera (normal given),
// clockwise on screen as Direct3D's front faces are.
inline void DrawQuadAt(IDirect3DDevice9* device, float cx, float cy, float z, float half, float nx = 0, float ny = 0,
                       float nz = -1) {
  SceneVertex quad[6] = {{cx - half, cy + half, z, nx, ny, nz, 0, 0}, {cx + half, cy + half, z, nx, ny, nz, 1, 0},
                         {cx - half, cy - half, z, nx, ny, nz, 0, 1}, {cx - half, cy - half, z, nx, ny, nz, 0, 1},
                         {cx + half, cy + half, z, nx, ny, nz, 1, 0}, {cx + half, cy - half, z, nx, ny, nz, 1, 1}};
  device->SetFVF(kSceneFvf);
  device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, quad, sizeof(SceneVertex));
}

inline D3DMATRIX IdentityMatrix() {
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1;
  return m;
}

inline D3DMATRIX ScalingMatrix(float s) {
  D3DMATRIX m = IdentityMatrix();
  m._11 = m._22 = m._33 = s;
  return m;
}

// Left-handed perspective projection, as D3DXMatrixPerspectiveFovLH documents it.
inline D3DMATRIX PerspectiveMatrix(float fovY, float aspect, float zn, float zf) {
  D3DMATRIX m{};
  float yScale = 1.0f / std::tan(fovY / 2);
  m._11 = yScale / aspect;
  m._22 = yScale;
  m._33 = zf / (zf - zn);
  m._34 = 1;
  m._43 = -zn * zf / (zf - zn);
  return m;
}

inline int Channel(uint32_t pixel, char channel) {
  switch (channel) {
    case 'a':
      return int(pixel >> 24);
    case 'r':
      return int((pixel >> 16) & 0xff);
    case 'g':
      return int((pixel >> 8) & 0xff);
    default:
      return int(pixel & 0xff);
  }
}

inline int ToByte(double value) {
  return int(std::lround(std::fmin(std::fmax(value, 0.0), 1.0) * 255.0));
}
