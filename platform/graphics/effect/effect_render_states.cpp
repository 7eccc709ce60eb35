/*
 * Turns the state names and value words written in an effect's pass into Direct3D 9 state numbers
 * and the DWORDs their setters take. A caller first looks up the name with FindPassState or
 * FindRenderState, then hands the state it got to the matching parse function along with the
 * value's text. The constant tables are tied together by ValueKind: a state's row gives the kind,
 * and the kind selects which words are allowed and how a number is read. Names and words match
 * without regard to case, and whatever cannot be matched or read comes back as an empty optional.
 * Nothing here touches a device or keeps state between calls.
 */
#include "effect_render_states.h"

#include <platform/float_chars.h>
#include <strings.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>

namespace effect {
namespace {

// What the values of a state are named after.
enum class ValueKind {
  // Has no rows in kValues: ParseValue handles TRUE and FALSE itself, and other text must be an
  // integer, so "1" works as well.
  Bool,
  // Takes TRUE and FALSE like Bool, and also USEW from kValues, which is why ZEnable has a kind
  // apart from the other switches.
  ZBuffer,
  Fill,
  Shade,
  Cull,
  Compare,
  Blend,
  BlendOp,
  Fog,
  MaterialSource,
  // Has no words at all, so the text goes straight to ParseInteger. Colors, masks and reference
  // values use it, for example 0xFF00FF00 for FogColor.
  Integer,
  // The DWORD holds the bit pattern of a float and not a rounded number, which is how Direct3D 9
  // takes such states.
  Float,
  Address,
  Filter,
  TextureOp,
  // The words name plain arguments only. A modifier has to be given as part of a number: 0x12 is
  // D3DTA_TEXTURE (2) with D3DTA_COMPLEMENT (0x10).
  TextureArg,
  // One word gives one flag. Count and projection together can be written as a number:
  // D3DTTFF_COUNT3 (3) plus D3DTTFF_PROJECTED (256) is 259.
  TransformFlags
};

// Ties a render state's name to its number and to the kind of value it takes. The name must be
// NUL-terminated, as SameName measures it with strlen.
struct StateName {
  const char* name;
  D3DRENDERSTATETYPE state;
  ValueKind kind;
};

// Searched by name in FindRenderState and by state in KindOf, and the first match wins both times,
// so a name or a state should have one row only. A new row is enough to make a state known to both
// steps, provided its kind suits the value.
constexpr StateName kStates[] = {
    {"ZEnable", D3DRS_ZENABLE, ValueKind::ZBuffer},
    {"FillMode", D3DRS_FILLMODE, ValueKind::Fill},
    {"ShadeMode", D3DRS_SHADEMODE, ValueKind::Shade},
    {"ZWriteEnable", D3DRS_ZWRITEENABLE, ValueKind::Bool},
    {"AlphaTestEnable", D3DRS_ALPHATESTENABLE, ValueKind::Bool},
    {"SrcBlend", D3DRS_SRCBLEND, ValueKind::Blend},
    {"DestBlend", D3DRS_DESTBLEND, ValueKind::Blend},
    {"CullMode", D3DRS_CULLMODE, ValueKind::Cull},
    {"ZFunc", D3DRS_ZFUNC, ValueKind::Compare},
    {"AlphaRef", D3DRS_ALPHAREF, ValueKind::Integer},
    {"AlphaFunc", D3DRS_ALPHAFUNC, ValueKind::Compare},
    {"DitherEnable", D3DRS_DITHERENABLE, ValueKind::Bool},
    {"AlphaBlendEnable", D3DRS_ALPHABLENDENABLE, ValueKind::Bool},
    {"FogEnable", D3DRS_FOGENABLE, ValueKind::Bool},
    {"SpecularEnable", D3DRS_SPECULARENABLE, ValueKind::Bool},
    {"FogColor", D3DRS_FOGCOLOR, ValueKind::Integer},
    {"FogTableMode", D3DRS_FOGTABLEMODE, ValueKind::Fog},
    {"FogStart", D3DRS_FOGSTART, ValueKind::Float},
    {"FogEnd", D3DRS_FOGEND, ValueKind::Float},
    {"FogDensity", D3DRS_FOGDENSITY, ValueKind::Float},
    {"RangeFogEnable", D3DRS_RANGEFOGENABLE, ValueKind::Bool},
    {"StencilEnable", D3DRS_STENCILENABLE, ValueKind::Bool},
    {"StencilFunc", D3DRS_STENCILFUNC, ValueKind::Compare},
    {"StencilRef", D3DRS_STENCILREF, ValueKind::Integer},
    {"StencilMask", D3DRS_STENCILMASK, ValueKind::Integer},
    {"StencilWriteMask", D3DRS_STENCILWRITEMASK, ValueKind::Integer},
    {"TextureFactor", D3DRS_TEXTUREFACTOR, ValueKind::Integer},
    {"Lighting", D3DRS_LIGHTING, ValueKind::Bool},
    {"Ambient", D3DRS_AMBIENT, ValueKind::Integer},
    {"FogVertexMode", D3DRS_FOGVERTEXMODE, ValueKind::Fog},
    {"ColorVertex", D3DRS_COLORVERTEX, ValueKind::Bool},
    {"NormalizeNormals", D3DRS_NORMALIZENORMALS, ValueKind::Bool},
    {"DiffuseMaterialSource", D3DRS_DIFFUSEMATERIALSOURCE, ValueKind::MaterialSource},
    {"SpecularMaterialSource", D3DRS_SPECULARMATERIALSOURCE, ValueKind::MaterialSource},
    {"AmbientMaterialSource", D3DRS_AMBIENTMATERIALSOURCE, ValueKind::MaterialSource},
    {"EmissiveMaterialSource", D3DRS_EMISSIVEMATERIALSOURCE, ValueKind::MaterialSource},
    {"PointSize", D3DRS_POINTSIZE, ValueKind::Float},
    {"MultiSampleAntialias", D3DRS_MULTISAMPLEANTIALIAS, ValueKind::Bool},
    {"ColorWriteEnable", D3DRS_COLORWRITEENABLE, ValueKind::Integer},
    {"BlendOp", D3DRS_BLENDOP, ValueKind::BlendOp},
    {"ScissorTestEnable", D3DRS_SCISSORTESTENABLE, ValueKind::Bool},
    {"SlopeScaleDepthBias", D3DRS_SLOPESCALEDEPTHBIAS, ValueKind::Float},
    {"DepthBias", D3DRS_DEPTHBIAS, ValueKind::Float},
    {"SeparateAlphaBlendEnable", D3DRS_SEPARATEALPHABLENDENABLE, ValueKind::Bool},
    {"SrcBlendAlpha", D3DRS_SRCBLENDALPHA, ValueKind::Blend},
    {"DestBlendAlpha", D3DRS_DESTBLENDALPHA, ValueKind::Blend},
    {"BlendOpAlpha", D3DRS_BLENDOPALPHA, ValueKind::BlendOp},
};

// The state is a plain DWORD because it holds numbers from two enums, and those overlap:
// D3DSAMP_ADDRESSU and D3DTSS_COLOROP are both 1. Only `kind` and `state` together identify a row.
struct StageStateName {
  const char* name;
  PassStateKind kind;
  DWORD state;
  ValueKind values;
};

// Sampler states and texture-stage states, which a pass names with an index: AddressU[0].
constexpr StageStateName kStageStates[] = {
    {"AddressU", PassStateKind::Sampler, D3DSAMP_ADDRESSU, ValueKind::Address},
    {"AddressV", PassStateKind::Sampler, D3DSAMP_ADDRESSV, ValueKind::Address},
    {"AddressW", PassStateKind::Sampler, D3DSAMP_ADDRESSW, ValueKind::Address},
    {"BorderColor", PassStateKind::Sampler, D3DSAMP_BORDERCOLOR, ValueKind::Integer},
    {"MagFilter", PassStateKind::Sampler, D3DSAMP_MAGFILTER, ValueKind::Filter},
    {"MinFilter", PassStateKind::Sampler, D3DSAMP_MINFILTER, ValueKind::Filter},
    {"MipFilter", PassStateKind::Sampler, D3DSAMP_MIPFILTER, ValueKind::Filter},
    {"MipMapLodBias", PassStateKind::Sampler, D3DSAMP_MIPMAPLODBIAS, ValueKind::Float},
    {"MaxMipLevel", PassStateKind::Sampler, D3DSAMP_MAXMIPLEVEL, ValueKind::Integer},
    {"MaxAnisotropy", PassStateKind::Sampler, D3DSAMP_MAXANISOTROPY, ValueKind::Integer},
    {"SRGBTexture", PassStateKind::Sampler, D3DSAMP_SRGBTEXTURE, ValueKind::Bool},
    {"ColorOp", PassStateKind::TextureStage, D3DTSS_COLOROP, ValueKind::TextureOp},
    {"ColorArg0", PassStateKind::TextureStage, D3DTSS_COLORARG0, ValueKind::TextureArg},
    {"ColorArg1", PassStateKind::TextureStage, D3DTSS_COLORARG1, ValueKind::TextureArg},
    {"ColorArg2", PassStateKind::TextureStage, D3DTSS_COLORARG2, ValueKind::TextureArg},
    {"AlphaOp", PassStateKind::TextureStage, D3DTSS_ALPHAOP, ValueKind::TextureOp},
    {"AlphaArg0", PassStateKind::TextureStage, D3DTSS_ALPHAARG0, ValueKind::TextureArg},
    {"AlphaArg1", PassStateKind::TextureStage, D3DTSS_ALPHAARG1, ValueKind::TextureArg},
    {"AlphaArg2", PassStateKind::TextureStage, D3DTSS_ALPHAARG2, ValueKind::TextureArg},
    {"ResultArg", PassStateKind::TextureStage, D3DTSS_RESULTARG, ValueKind::TextureArg},
    {"BumpEnvMat00", PassStateKind::TextureStage, D3DTSS_BUMPENVMAT00, ValueKind::Float},
    {"BumpEnvMat01", PassStateKind::TextureStage, D3DTSS_BUMPENVMAT01, ValueKind::Float},
    {"BumpEnvMat10", PassStateKind::TextureStage, D3DTSS_BUMPENVMAT10, ValueKind::Float},
    {"BumpEnvMat11", PassStateKind::TextureStage, D3DTSS_BUMPENVMAT11, ValueKind::Float},
    {"BumpEnvLScale", PassStateKind::TextureStage, D3DTSS_BUMPENVLSCALE, ValueKind::Float},
    {"BumpEnvLOffset", PassStateKind::TextureStage, D3DTSS_BUMPENVLOFFSET, ValueKind::Float},
    {"TexCoordIndex", PassStateKind::TextureStage, D3DTSS_TEXCOORDINDEX, ValueKind::Integer},
    {"TextureTransformFlags", PassStateKind::TextureStage, D3DTSS_TEXTURETRANSFORMFLAGS, ValueKind::TransformFlags},
    {"Constant", PassStateKind::TextureStage, D3DTSS_CONSTANT, ValueKind::Integer},
};

// The kind is part of the key because the same word stands for different numbers: "ADD" is 1 as a
// D3DBLENDOP_ADD but 7 as a D3DTOP_ADD.
struct ValueName {
  ValueKind kind;
  const char* name;
  DWORD value;
};

// Rows are matched on kind and word together, so their order matters only between two rows with
// the same pair. A value that has no word here can still be written as a number, since ParseValue
// falls back to ParseInteger.
constexpr ValueName kValues[] = {
    {ValueKind::ZBuffer, "USEW", D3DZB_USEW},
    {ValueKind::Fill, "POINT", D3DFILL_POINT},
    {ValueKind::Fill, "WIREFRAME", D3DFILL_WIREFRAME},
    {ValueKind::Fill, "SOLID", D3DFILL_SOLID},
    {ValueKind::Shade, "FLAT", D3DSHADE_FLAT},
    {ValueKind::Shade, "GOURAUD", D3DSHADE_GOURAUD},
    {ValueKind::Shade, "PHONG", D3DSHADE_PHONG},
    {ValueKind::Cull, "NONE", D3DCULL_NONE},
    {ValueKind::Cull, "CW", D3DCULL_CW},
    {ValueKind::Cull, "CCW", D3DCULL_CCW},
    {ValueKind::Compare, "NEVER", D3DCMP_NEVER},
    {ValueKind::Compare, "LESS", D3DCMP_LESS},
    {ValueKind::Compare, "EQUAL", D3DCMP_EQUAL},
    {ValueKind::Compare, "LESSEQUAL", D3DCMP_LESSEQUAL},
    {ValueKind::Compare, "GREATER", D3DCMP_GREATER},
    {ValueKind::Compare, "NOTEQUAL", D3DCMP_NOTEQUAL},
    {ValueKind::Compare, "GREATEREQUAL", D3DCMP_GREATEREQUAL},
    {ValueKind::Compare, "ALWAYS", D3DCMP_ALWAYS},
    {ValueKind::Blend, "ZERO", D3DBLEND_ZERO},
    {ValueKind::Blend, "ONE", D3DBLEND_ONE},
    {ValueKind::Blend, "SRCCOLOR", D3DBLEND_SRCCOLOR},
    {ValueKind::Blend, "INVSRCCOLOR", D3DBLEND_INVSRCCOLOR},
    {ValueKind::Blend, "SRCALPHA", D3DBLEND_SRCALPHA},
    {ValueKind::Blend, "INVSRCALPHA", D3DBLEND_INVSRCALPHA},
    {ValueKind::Blend, "DESTALPHA", D3DBLEND_DESTALPHA},
    {ValueKind::Blend, "INVDESTALPHA", D3DBLEND_INVDESTALPHA},
    {ValueKind::Blend, "DESTCOLOR", D3DBLEND_DESTCOLOR},
    {ValueKind::Blend, "INVDESTCOLOR", D3DBLEND_INVDESTCOLOR},
    {ValueKind::Blend, "SRCALPHASAT", D3DBLEND_SRCALPHASAT},
    {ValueKind::BlendOp, "ADD", D3DBLENDOP_ADD},
    {ValueKind::BlendOp, "SUBTRACT", D3DBLENDOP_SUBTRACT},
    {ValueKind::BlendOp, "REVSUBTRACT", D3DBLENDOP_REVSUBTRACT},
    {ValueKind::BlendOp, "MIN", D3DBLENDOP_MIN},
    {ValueKind::BlendOp, "MAX", D3DBLENDOP_MAX},
    {ValueKind::Fog, "NONE", D3DFOG_NONE},
    {ValueKind::Fog, "EXP", D3DFOG_EXP},
    {ValueKind::Fog, "EXP2", D3DFOG_EXP2},
    {ValueKind::Fog, "LINEAR", D3DFOG_LINEAR},
    {ValueKind::MaterialSource, "MATERIAL", D3DMCS_MATERIAL},
    {ValueKind::MaterialSource, "COLOR1", D3DMCS_COLOR1},
    {ValueKind::MaterialSource, "COLOR2", D3DMCS_COLOR2},
    {ValueKind::Address, "WRAP", D3DTADDRESS_WRAP},
    {ValueKind::Address, "MIRROR", D3DTADDRESS_MIRROR},
    {ValueKind::Address, "CLAMP", D3DTADDRESS_CLAMP},
    {ValueKind::Address, "BORDER", D3DTADDRESS_BORDER},
    {ValueKind::Address, "MIRRORONCE", D3DTADDRESS_MIRRORONCE},
    {ValueKind::Filter, "NONE", D3DTEXF_NONE},
    {ValueKind::Filter, "POINT", D3DTEXF_POINT},
    {ValueKind::Filter, "LINEAR", D3DTEXF_LINEAR},
    {ValueKind::Filter, "ANISOTROPIC", D3DTEXF_ANISOTROPIC},
    {ValueKind::TextureOp, "DISABLE", D3DTOP_DISABLE},
    {ValueKind::TextureOp, "SELECTARG1", D3DTOP_SELECTARG1},
    {ValueKind::TextureOp, "SELECTARG2", D3DTOP_SELECTARG2},
    {ValueKind::TextureOp, "MODULATE", D3DTOP_MODULATE},
    {ValueKind::TextureOp, "MODULATE2X", D3DTOP_MODULATE2X},
    {ValueKind::TextureOp, "MODULATE4X", D3DTOP_MODULATE4X},
    {ValueKind::TextureOp, "ADD", D3DTOP_ADD},
    {ValueKind::TextureOp, "ADDSIGNED", D3DTOP_ADDSIGNED},
    {ValueKind::TextureOp, "ADDSIGNED2X", D3DTOP_ADDSIGNED2X},
    {ValueKind::TextureOp, "SUBTRACT", D3DTOP_SUBTRACT},
    {ValueKind::TextureOp, "ADDSMOOTH", D3DTOP_ADDSMOOTH},
    {ValueKind::TextureOp, "BLENDDIFFUSEALPHA", D3DTOP_BLENDDIFFUSEALPHA},
    {ValueKind::TextureOp, "BLENDTEXTUREALPHA", D3DTOP_BLENDTEXTUREALPHA},
    {ValueKind::TextureOp, "BLENDFACTORALPHA", D3DTOP_BLENDFACTORALPHA},
    {ValueKind::TextureOp, "BLENDTEXTUREALPHAPM", D3DTOP_BLENDTEXTUREALPHAPM},
    {ValueKind::TextureOp, "BLENDCURRENTALPHA", D3DTOP_BLENDCURRENTALPHA},
    {ValueKind::TextureArg, "DIFFUSE", D3DTA_DIFFUSE},
    {ValueKind::TextureArg, "CURRENT", D3DTA_CURRENT},
    {ValueKind::TextureArg, "TEXTURE", D3DTA_TEXTURE},
    {ValueKind::TextureArg, "TFACTOR", D3DTA_TFACTOR},
    {ValueKind::TextureArg, "SPECULAR", D3DTA_SPECULAR},
    {ValueKind::TextureArg, "TEMP", D3DTA_TEMP},
    {ValueKind::TextureArg, "CONSTANT", D3DTA_CONSTANT},
    {ValueKind::TransformFlags, "DISABLE", D3DTTFF_DISABLE},
    {ValueKind::TransformFlags, "COUNT1", D3DTTFF_COUNT1},
    {ValueKind::TransformFlags, "COUNT2", D3DTTFF_COUNT2},
    {ValueKind::TransformFlags, "COUNT3", D3DTTFF_COUNT3},
    {ValueKind::TransformFlags, "COUNT4", D3DTTFF_COUNT4},
    {ValueKind::TransformFlags, "PROJECTED", D3DTTFF_PROJECTED},
};

// Comparing the lengths first does two jobs. It stops a prefix from matching, so "Fog" is not
// "FogColor", and it keeps strncasecmp inside `a`, which is a view and need not end in a NUL.
bool SameName(std::string_view a, const char* b) {
  return a.size() == std::strlen(b) && strncasecmp(a.data(), b, a.size()) == 0;
}

// The way back from a state number to its kind, since callers of ParseRenderStateValue hold only
// the number. A state without a row in kStates gives no kind.
std::optional<ValueKind> KindOf(D3DRENDERSTATETYPE state) {
  for (const StateName& entry : kStates)
    if (entry.state == state) return entry.kind;
  return std::nullopt;
}

// Decimal or 0x-prefixed hexadecimal, the whole token.
std::optional<DWORD> ParseInteger(std::string_view token) {
  int base = 10;
  // Requires at least one character after the prefix. A bare "0x" is therefore read as decimal,
  // stops at the "x" and is refused below. The prefix has to be removed here because from_chars
  // does not accept one in base 16.
  if (token.size() > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
    token.remove_prefix(2);
    base = 16;
  }
  DWORD value = 0;
  auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value, base);
  // Checking `end` refuses trailing characters: "12ab" parses as 12 but stops early. Empty text, a
  // minus sign and a number too large for a DWORD set `error` instead. So "0x1F" gives 31, while
  // "-1" gives nothing.
  if (error != std::errc() || end != token.data() + token.size()) return std::nullopt;
  return value;
}

std::optional<DWORD> ParseFloatBits(std::string_view token) {
  // Drops one HLSL-style suffix, which would otherwise be left over and fail the whole-token check
  // below. "1.0f" and "1.0" both end as 0x3F800000.
  if (!token.empty() && (token.back() == 'f' || token.back() == 'F')) token.remove_suffix(1);
  float value = 0;
  auto [end, error] = FloatFromChars(token.data(), token.data() + token.size(), value);
  if (error != std::errc() || end != token.data() + token.size()) return std::nullopt;
  DWORD bits = 0;
  // The copy below moves raw bits, so the two types must have the same size. memcpy does this
  // without the undefined behavior of reading a float through a DWORD pointer.
  static_assert(sizeof(bits) == sizeof(value));
  std::memcpy(&bits, &value, sizeof(bits));
  return bits;
}

std::optional<DWORD> ParseValue(ValueKind kind, std::string_view value) {
  // Must come before the integer fallback: "1" for FogEnd has to become the bits of 1.0f,
  // 0x3F800000, and not the integer 1.
  if (kind == ValueKind::Float) return ParseFloatBits(value);
  // Other text for these two kinds goes on to the table and the integer parser. "USEW" for ZEnable
  // is thus found in kValues as D3DZB_USEW, and "0" for a Bool is read as a number.
  if (kind == ValueKind::Bool || kind == ValueKind::ZBuffer) {
    if (SameName(value, "TRUE")) return TRUE;
    if (SameName(value, "FALSE")) return FALSE;
  }
  for (const ValueName& entry : kValues)
    if (entry.kind == kind && SameName(value, entry.name)) return entry.value;
  // Reached when no word of this kind matched, so a number is accepted for the word-valued kinds
  // too: "2" for CullMode is the same as "CW". The number is passed on as written. A word that
  // belongs to another kind fails here, as it is not an integer.
  return ParseInteger(value);
}

}  // namespace

// Knows render states only. Sampler and texture-stage names give an empty result here and need
// FindPassState.
std::optional<D3DRENDERSTATETYPE> FindRenderState(std::string_view name) {
  for (const StateName& entry : kStates)
    if (SameName(name, entry.name)) return entry.state;
  return std::nullopt;
}

// An empty result has two causes that the caller cannot tell apart: the state has no row in
// kStates, or the text is no value of its kind.
std::optional<DWORD> ParseRenderStateValue(D3DRENDERSTATETYPE state, std::string_view value) {
  std::optional<ValueKind> kind = KindOf(state);
  return kind ? ParseValue(*kind, value) : std::nullopt;
}

// Render states are tried first, so a name added to both tables would mean the render state. The
// whole name is compared, so an index must be taken off beforehand: "AddressU" is found,
// "AddressU[0]" is not.
std::optional<PassState> FindPassState(std::string_view name) {
  if (std::optional<D3DRENDERSTATETYPE> state = FindRenderState(name))
    return PassState{PassStateKind::Render, DWORD(*state)};
  for (const StageStateName& entry : kStageStates)
    if (SameName(name, entry.name)) return PassState{entry.kind, entry.state};
  return std::nullopt;
}

// Expects a PassState as FindPassState returns it, since `kind` decides which table `state` is
// looked up in. For example, "MinFilter" gives kind Sampler and D3DSAMP_MINFILTER, and the text
// "linear" then yields D3DTEXF_LINEAR, which is 2.
std::optional<DWORD> ParsePassStateValue(PassState state, std::string_view value) {
  if (state.kind == PassStateKind::Render) return ParseRenderStateValue(D3DRENDERSTATETYPE(state.state), value);
  // Both fields have to match. State 6 is D3DSAMP_MINFILTER for a sampler but D3DTSS_ALPHAARG2 for
  // a texture stage, and going by the number alone would read a stage argument with the words for
  // filters.
  for (const StageStateName& entry : kStageStates)
    if (entry.kind == state.kind && entry.state == state.state) return ParseValue(entry.values, value);
  return std::nullopt;
}

}  // namespace effect
