/*
 * Gives a device state its Direct3D 9 starting values. SetDefaults clears each table before
 * writing the defaults that aren't zero, so it can also return a used state to its start. It
 * leaves the lights zeroed and marked as not set; DefaultLight supplies the usual starting light
 * separately.
 */
#include "device_state.h"

namespace {

D3DMATRIX Identity() {
  D3DMATRIX m{};
  m._11 = m._22 = m._33 = m._44 = 1.0f;
  return m;
}

}  // namespace

// White directional light along positive z, the one Direct3D 9 gives an index that is enabled
// before it was set. All other fields are zero.
D3DLIGHT9 DefaultLight() {
  D3DLIGHT9 light{};
  light.Type = D3DLIGHT_DIRECTIONAL;
  light.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
  light.Direction = {0.0f, 0.0f, 1.0f};
  return light;
}

void DeviceState::SetDefaults(bool hasDepthBuffer, UINT width, UINT height) {
  // Has to come before the table is applied: states missing from it rely on this zero.
  render.fill(0);
  struct Default {
    D3DRENDERSTATETYPE state;
    DWORD value;
  };
  // Float states are stored as bit patterns, so 1.0 goes in as 0x3f800000. Depth testing starts
  // enabled only if there is a depth buffer.
  const Default defaults[] = {
      {D3DRS_ZENABLE, hasDepthBuffer ? DWORD(D3DZB_TRUE) : DWORD(D3DZB_FALSE)},
      {D3DRS_FILLMODE, D3DFILL_SOLID},
      {D3DRS_SHADEMODE, D3DSHADE_GOURAUD},
      {D3DRS_ZWRITEENABLE, TRUE},
      {D3DRS_LASTPIXEL, TRUE},
      {D3DRS_SRCBLEND, D3DBLEND_ONE},
      {D3DRS_DESTBLEND, D3DBLEND_ZERO},
      {D3DRS_CULLMODE, D3DCULL_CCW},
      {D3DRS_ZFUNC, D3DCMP_LESSEQUAL},
      {D3DRS_ALPHAFUNC, D3DCMP_ALWAYS},
      {D3DRS_FOGEND, FloatBits(1.0f)},
      {D3DRS_FOGDENSITY, FloatBits(1.0f)},
      {D3DRS_STENCILFAIL, 1},
      {D3DRS_STENCILZFAIL, 1},
      {D3DRS_STENCILPASS, 1},
      {D3DRS_STENCILFUNC, D3DCMP_ALWAYS},
      {D3DRS_STENCILMASK, 0xffffffff},
      {D3DRS_STENCILWRITEMASK, 0xffffffff},
      {D3DRS_TEXTUREFACTOR, 0xffffffff},
      {D3DRS_CLIPPING, TRUE},
      {D3DRS_LIGHTING, TRUE},
      {D3DRS_COLORVERTEX, TRUE},
      {D3DRS_LOCALVIEWER, TRUE},
      {D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1},
      {D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2},
      {D3DRS_POINTSIZE, FloatBits(1.0f)},
      {D3DRS_MULTISAMPLEANTIALIAS, TRUE},
      {D3DRS_MULTISAMPLEMASK, 0xffffffff},
      {D3DRS_COLORWRITEENABLE, 0x0000000f},
      {D3DRS_BLENDOP, D3DBLENDOP_ADD},
      {D3DRS_SRCBLENDALPHA, D3DBLEND_ONE},
      {D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO},
      {D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD},
  };
  for (const Default& d : defaults) render[d.state] = d.value;

  for (int s = 0; s < kStageCount; ++s) {
    auto& st = stage[s];
    st.fill(0);
    // Stage 0 multiplies the texture with the current colour, which at that stage is the diffuse
    // colour; the later stages start disabled.
    st[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
    st[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
    st[D3DTSS_COLORARG1] = st[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
    st[D3DTSS_COLORARG2] = st[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
    st[D3DTSS_COLORARG0] = st[D3DTSS_ALPHAARG0] = st[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    st[D3DTSS_TEXCOORDINDEX] = DWORD(s);
    st[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;

    auto& sm = sampler[s];
    sm.fill(0);
    sm[D3DSAMP_ADDRESSU] = sm[D3DSAMP_ADDRESSV] = sm[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
    sm[D3DSAMP_MAGFILTER] = sm[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
    sm[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
    sm[D3DSAMP_MAXANISOTROPY] = 1;
  }

  world = view = projection = Identity();
  textureMatrix.fill(Identity());
  material = {};
  lights.fill(D3DLIGHT9{});
  lightSet.fill(false);
  lightEnabled.fill(false);
  // Covers the whole target, with the full depth range from 0 to 1.
  viewport = {0, 0, width, height, 0.0f, 1.0f};
  fvf = 0;
}
