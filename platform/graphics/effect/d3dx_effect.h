// d3dx_effect.h — builds the ID3DXEffect of an effect file's text on any device.
//
// Use: CreateEffectFromText(device, text, name, &effect, error) parses the text, lays out its
// parameters and compiles each program a pass uses with the device's CreateVertexShader /
// CreatePixelShader. On failure it returns D3DXERR_INVALIDDATA with the line and message
// of the error; it prints nothing (D3DXCreateEffectFromFileW reports, naming the file).
// `name` (the file's) names the effect's passes in the device's draw profile.
//
// The effect keeps parameter values on the CPU and sends them at BeginPass and
// CommitChanges only, as Direct3D 9's effects do. Begin with flags 0 records every state
// the technique's passes assign, the shaders and the textures of the stages the effect
// binds, and End puts them back. It has no preprocessor, no annotations, no effect pools
// and no state blocks; handles are parameter and technique names.
#pragma once

#include <d3dx9.h>

#include <string_view>

#include "effect_parser.h"

namespace effect {

HRESULT CreateEffectFromText(IDirect3DDevice9* device, std::string_view text, std::string_view name,
                             LPD3DXEFFECT* ppEffect, SourceError& error);

}  // namespace effect
