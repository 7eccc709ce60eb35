// hlsl_effect.h — builds the ID3DXEffect of an HLSL effect file (fx_2_0) on any device.
//
// Use: CreateHlslEffect(device, text, fileName, macros, include, &effect, errors) expands
// the text, reads its parameters and techniques (fx_reader.h), gives every sampler a
// texture stage (its register(sN), else the lowest free one), compiles each entry point a
// pass names for its stage (hlsl_compiler.h) and creates the programs on the device. On
// failure it returns D3DXERR_INVALIDDATA with `file(line): message` lines; it prints
// nothing (the caller reports).
//
// Parameters are kept on the CPU and packed into each program's constant registers at
// BeginPass and CommitChanges: matrices as D3DX packs them, so that SetMatrix serves
// `mul(v, M)` and SetMatrixTranspose `mul(M, v)`; bools and ints as floats. A pass without
// shaders draws with the fixed-function pipeline and its states. Begin saves what the
// technique's passes set (render, sampler and texture-stage states, shaders, textures) and
// End restores it, unless told not to. Handles are names; there are no effect pools.
#pragma once

#include <d3dx9.h>

#include <string>
#include <string_view>
#include <vector>

#include "hlsl/hlsl_compiler.h"

namespace effect {

HRESULT CreateHlslEffect(IDirect3DDevice9* device, std::string_view text, const std::string& fileName,
                         const std::vector<Macro>& macros, const IncludeReader& include, LPD3DXEFFECT* ppEffect,
                         std::string& errors);

}  // namespace effect
