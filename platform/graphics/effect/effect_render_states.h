// effect_render_states.h — the render states a pass of an effect file may assign.
//
// Use: FindRenderState("CullMode") gives D3DRS_CULLMODE; ParseRenderStateValue(state,
// "NONE") gives the value to set (D3DCULL_NONE). Names are Direct3D's without their
// D3DRS_ / D3DCULL_ / D3DBLEND_ ... prefixes, in any case; values may also be TRUE, FALSE
// or numbers (floats for the states Direct3D stores as float bits, such as FogDensity).
// It covers the states the show's effects and their authors need, not every state of
// Direct3D 9, and it knows nothing about applying them: that is the effect's work.
#pragma once

#include <d3d9.h>

#include <optional>
#include <string_view>

namespace effect {

std::optional<D3DRENDERSTATETYPE> FindRenderState(std::string_view name);

// The value a pass assigns to `state` with the token `value`, or nothing when the token
// is not a value of that state.
std::optional<DWORD> ParseRenderStateValue(D3DRENDERSTATETYPE state, std::string_view value);

// Every state a pass of an HLSL effect may assign: the render states above, and the
// sampler and texture-stage states it names with an index (AddressU[0], ColorOp[1]).
enum class PassStateKind { Render, Sampler, TextureStage };

struct PassState {
  PassStateKind kind;
  DWORD state;  // a D3DRENDERSTATETYPE, D3DSAMPLERSTATETYPE or D3DTEXTURESTAGESTATETYPE
};

std::optional<PassState> FindPassState(std::string_view name);
std::optional<DWORD> ParsePassStateValue(PassState state, std::string_view value);

}  // namespace effect
