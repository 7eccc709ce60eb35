/*
 * Turns Direct3D 9 and D3DX values into text, so that a logged call reads like source code and a
 * test can compare it as a string. Constant tables pair a number with its spelling, and two
 * lookups read them: NameIn compares the whole value, for enumerations, and FlagsIn peels masks
 * off one after another, for flag sets. The functions that print a state's value first switch on
 * the state, because the same DWORD may carry an enumerator, the bits of a float, a colour or a
 * count. The tables are constant and no call leaves anything behind, so the functions may be
 * called in any order.
 */
#include "value_names.h"

#include <platform/media_path.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// One table row. The name points at a string literal, so a table owns no memory and needs no
// cleanup.
struct Named {
  DWORD value;
  const char* name;
};

// The # operator takes the argument before macro expansion, so a constant that is itself a macro,
// such as D3DTA_TEXTURE, keeps its name in the text instead of turning into its number. The cast
// brings enumerators and macros to the one type that the lookups compare.
#define NAMED(x) \
  { static_cast<DWORD>(x), #x }

std::string Number(DWORD value) {
  return std::to_string(value);
}

template <size_t N>
std::string NameIn(const Named (&table)[N], DWORD value) {
  // The whole value must match, and the first matching row wins. Names that share bits therefore
  // cannot be confused, as they would be in a flag test.
  for (const Named& entry : table)
    if (entry.value == value) return entry.name;
  // A value the table does not list prints in decimal, so it still shows up in the log instead of
  // being dropped.
  return Number(value);
}

// Names of the set bits, widest masks first as the table lists them; what is left over
// prints in hex. Zero prints as "0" unless the table names it.
template <size_t N>
std::string FlagsIn(const Named (&table)[N], DWORD value) {
  std::string text;
  // Holds the bits not yet named. The original value stays untouched because the zero test below
  // needs it.
  DWORD left = value;
  for (const Named& entry : table) {
    // A zero row needs its own branch: the mask test further down would hold for it with any
    // value, since left & 0 equals 0.
    if (entry.value == 0) {
      if (value == 0) return entry.name;
      continue;
    }
    // The row counts only if all its bits are still unclaimed. A mask of several bits is not
    // printed when just some of them are set.
    if ((left & entry.value) == entry.value) {
      if (!text.empty()) text += " | ";
      text += entry.name;
      // Claimed bits are removed so that a later, narrower row cannot name them again. This is why
      // the order of the rows decides the result.
      left &= ~entry.value;
    }
  }
  // Runs for unknown bits and also when no row matched. With kLocks, 0x2001 gives "D3DLOCK_DISCARD
  // | 0x00000001", and 0 gives "0".
  if (left != 0 || text.empty()) {
    if (!text.empty()) text += " | ";
    text += left == 0 ? "0" : FormatHex(left);
  }
  return text;
}

// Gives the names of the states only. How a state's value prints is decided by the switch in
// RenderStateValue, so a new state usually needs a look at both places.
const Named kRenderStates[] = {
    NAMED(D3DRS_ZENABLE),
    NAMED(D3DRS_FILLMODE),
    NAMED(D3DRS_SHADEMODE),
    NAMED(D3DRS_ZWRITEENABLE),
    NAMED(D3DRS_ALPHATESTENABLE),
    NAMED(D3DRS_LASTPIXEL),
    NAMED(D3DRS_SRCBLEND),
    NAMED(D3DRS_DESTBLEND),
    NAMED(D3DRS_CULLMODE),
    NAMED(D3DRS_ZFUNC),
    NAMED(D3DRS_ALPHAREF),
    NAMED(D3DRS_ALPHAFUNC),
    NAMED(D3DRS_DITHERENABLE),
    NAMED(D3DRS_ALPHABLENDENABLE),
    NAMED(D3DRS_FOGENABLE),
    NAMED(D3DRS_SPECULARENABLE),
    NAMED(D3DRS_FOGCOLOR),
    NAMED(D3DRS_FOGTABLEMODE),
    NAMED(D3DRS_FOGSTART),
    NAMED(D3DRS_FOGEND),
    NAMED(D3DRS_FOGDENSITY),
    NAMED(D3DRS_RANGEFOGENABLE),
    NAMED(D3DRS_STENCILENABLE),
    NAMED(D3DRS_STENCILFAIL),
    NAMED(D3DRS_STENCILZFAIL),
    NAMED(D3DRS_STENCILPASS),
    NAMED(D3DRS_STENCILFUNC),
    NAMED(D3DRS_STENCILREF),
    NAMED(D3DRS_STENCILMASK),
    NAMED(D3DRS_STENCILWRITEMASK),
    NAMED(D3DRS_TEXTUREFACTOR),
    NAMED(D3DRS_WRAP0),
    NAMED(D3DRS_CLIPPING),
    NAMED(D3DRS_LIGHTING),
    NAMED(D3DRS_AMBIENT),
    NAMED(D3DRS_FOGVERTEXMODE),
    NAMED(D3DRS_COLORVERTEX),
    NAMED(D3DRS_LOCALVIEWER),
    NAMED(D3DRS_NORMALIZENORMALS),
    NAMED(D3DRS_DIFFUSEMATERIALSOURCE),
    NAMED(D3DRS_SPECULARMATERIALSOURCE),
    NAMED(D3DRS_AMBIENTMATERIALSOURCE),
    NAMED(D3DRS_EMISSIVEMATERIALSOURCE),
    NAMED(D3DRS_VERTEXBLEND),
    NAMED(D3DRS_CLIPPLANEENABLE),
    NAMED(D3DRS_POINTSIZE),
    NAMED(D3DRS_MULTISAMPLEANTIALIAS),
    NAMED(D3DRS_MULTISAMPLEMASK),
    NAMED(D3DRS_COLORWRITEENABLE),
    NAMED(D3DRS_BLENDOP),
    NAMED(D3DRS_SCISSORTESTENABLE),
    NAMED(D3DRS_SLOPESCALEDEPTHBIAS),
    NAMED(D3DRS_SRGBWRITEENABLE),
    NAMED(D3DRS_DEPTHBIAS),
    NAMED(D3DRS_SEPARATEALPHABLENDENABLE),
    NAMED(D3DRS_SRCBLENDALPHA),
    NAMED(D3DRS_DESTBLENDALPHA),
    NAMED(D3DRS_BLENDOPALPHA),
};

// The tables from here to kStencilOps serve RenderStateValue through NameIn, so the order of their
// rows does not affect the output.
const Named kFillModes[] = {NAMED(D3DFILL_POINT), NAMED(D3DFILL_WIREFRAME), NAMED(D3DFILL_SOLID)};
const Named kShadeModes[] = {NAMED(D3DSHADE_FLAT), NAMED(D3DSHADE_GOURAUD), NAMED(D3DSHADE_PHONG)};
const Named kCullModes[] = {NAMED(D3DCULL_NONE), NAMED(D3DCULL_CW), NAMED(D3DCULL_CCW)};
const Named kCompares[] = {NAMED(D3DCMP_NEVER),        NAMED(D3DCMP_LESS),    NAMED(D3DCMP_EQUAL),
                           NAMED(D3DCMP_LESSEQUAL),    NAMED(D3DCMP_GREATER), NAMED(D3DCMP_NOTEQUAL),
                           NAMED(D3DCMP_GREATEREQUAL), NAMED(D3DCMP_ALWAYS)};
const Named kBlends[] = {NAMED(D3DBLEND_ZERO),         NAMED(D3DBLEND_ONE),          NAMED(D3DBLEND_SRCCOLOR),
                         NAMED(D3DBLEND_INVSRCCOLOR),  NAMED(D3DBLEND_SRCALPHA),     NAMED(D3DBLEND_INVSRCALPHA),
                         NAMED(D3DBLEND_DESTALPHA),    NAMED(D3DBLEND_INVDESTALPHA), NAMED(D3DBLEND_DESTCOLOR),
                         NAMED(D3DBLEND_INVDESTCOLOR), NAMED(D3DBLEND_SRCALPHASAT)};
const Named kBlendOps[] = {NAMED(D3DBLENDOP_ADD), NAMED(D3DBLENDOP_SUBTRACT), NAMED(D3DBLENDOP_REVSUBTRACT),
                           NAMED(D3DBLENDOP_MIN), NAMED(D3DBLENDOP_MAX)};
const Named kFogModes[] = {NAMED(D3DFOG_NONE), NAMED(D3DFOG_EXP), NAMED(D3DFOG_EXP2), NAMED(D3DFOG_LINEAR)};
const Named kMaterialSources[] = {NAMED(D3DMCS_MATERIAL), NAMED(D3DMCS_COLOR1), NAMED(D3DMCS_COLOR2)};
// These rows spell out number and name by hand instead of using NAMED, so nothing but care keeps
// the two in step when a row is edited.
const Named kStencilOps[] = {{1, "D3DSTENCILOP_KEEP"},    {2, "D3DSTENCILOP_ZERO"},    {3, "D3DSTENCILOP_REPLACE"},
                             {4, "D3DSTENCILOP_INCRSAT"}, {5, "D3DSTENCILOP_DECRSAT"}, {6, "D3DSTENCILOP_INVERT"},
                             {7, "D3DSTENCILOP_INCR"},    {8, "D3DSTENCILOP_DECR"}};

const Named kStageStates[] = {
    NAMED(D3DTSS_COLOROP),        NAMED(D3DTSS_COLORARG1),
    NAMED(D3DTSS_COLORARG2),      NAMED(D3DTSS_ALPHAOP),
    NAMED(D3DTSS_ALPHAARG1),      NAMED(D3DTSS_ALPHAARG2),
    NAMED(D3DTSS_BUMPENVMAT00),   NAMED(D3DTSS_BUMPENVMAT01),
    NAMED(D3DTSS_BUMPENVMAT10),   NAMED(D3DTSS_BUMPENVMAT11),
    NAMED(D3DTSS_TEXCOORDINDEX),  NAMED(D3DTSS_BUMPENVLSCALE),
    NAMED(D3DTSS_BUMPENVLOFFSET), NAMED(D3DTSS_TEXTURETRANSFORMFLAGS),
    NAMED(D3DTSS_COLORARG0),      NAMED(D3DTSS_ALPHAARG0),
    NAMED(D3DTSS_RESULTARG),      NAMED(D3DTSS_CONSTANT),
};
const Named kTextureOps[] = {
    NAMED(D3DTOP_DISABLE),
    NAMED(D3DTOP_SELECTARG1),
    NAMED(D3DTOP_SELECTARG2),
    NAMED(D3DTOP_MODULATE),
    NAMED(D3DTOP_MODULATE2X),
    NAMED(D3DTOP_MODULATE4X),
    NAMED(D3DTOP_ADD),
    NAMED(D3DTOP_ADDSIGNED),
    NAMED(D3DTOP_ADDSIGNED2X),
    NAMED(D3DTOP_SUBTRACT),
    NAMED(D3DTOP_ADDSMOOTH),
    NAMED(D3DTOP_BLENDDIFFUSEALPHA),
    NAMED(D3DTOP_BLENDTEXTUREALPHA),
    NAMED(D3DTOP_BLENDFACTORALPHA),
    NAMED(D3DTOP_BLENDTEXTUREALPHAPM),
    NAMED(D3DTOP_BLENDCURRENTALPHA),
};
// The argument selector is a number in the low bits and D3DTA_DIFFUSE is 0, so it has to be
// matched as a whole. The modifiers in the next table are separate bits and go through FlagsIn.
const Named kTextureArgs[] = {NAMED(D3DTA_DIFFUSE),  NAMED(D3DTA_CURRENT), NAMED(D3DTA_TEXTURE), NAMED(D3DTA_TFACTOR),
                              NAMED(D3DTA_SPECULAR), NAMED(D3DTA_TEMP),    NAMED(D3DTA_CONSTANT)};
const Named kTextureArgModifiers[] = {NAMED(D3DTA_COMPLEMENT), NAMED(D3DTA_ALPHAREPLICATE)};
// The reflection vector's value, 0x00030000, equals the normal's and the position's combined, so
// this table belongs with NameIn; FlagsIn would print two wrong names for it.
const Named kTexCoordGeneration[] = {NAMED(D3DTSS_TCI_CAMERASPACENORMAL), NAMED(D3DTSS_TCI_CAMERASPACEPOSITION),
                                     NAMED(D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR), NAMED(D3DTSS_TCI_SPHEREMAP)};
// The counts are plain numbers, COUNT3 being 3 and not a bit of its own. D3DTTFF_PROJECTED is a
// real flag and is handled apart in TextureStageStateValue.
const Named kTextureTransformFlags[] = {NAMED(D3DTTFF_DISABLE), NAMED(D3DTTFF_COUNT1), NAMED(D3DTTFF_COUNT2),
                                        NAMED(D3DTTFF_COUNT3), NAMED(D3DTTFF_COUNT4)};

const Named kSamplerStates[] = {
    NAMED(D3DSAMP_ADDRESSU),    NAMED(D3DSAMP_ADDRESSV),      NAMED(D3DSAMP_ADDRESSW),    NAMED(D3DSAMP_BORDERCOLOR),
    NAMED(D3DSAMP_MAGFILTER),   NAMED(D3DSAMP_MINFILTER),     NAMED(D3DSAMP_MIPFILTER),   NAMED(D3DSAMP_MIPMAPLODBIAS),
    NAMED(D3DSAMP_MAXMIPLEVEL), NAMED(D3DSAMP_MAXANISOTROPY), NAMED(D3DSAMP_SRGBTEXTURE),
};
const Named kFilters[] = {NAMED(D3DTEXF_NONE), NAMED(D3DTEXF_POINT), NAMED(D3DTEXF_LINEAR), NAMED(D3DTEXF_ANISOTROPIC)};
const Named kAddresses[] = {NAMED(D3DTADDRESS_WRAP), NAMED(D3DTADDRESS_MIRROR), NAMED(D3DTADDRESS_CLAMP),
                            NAMED(D3DTADDRESS_BORDER), NAMED(D3DTADDRESS_MIRRORONCE)};

const Named kTransforms[] = {NAMED(D3DTS_VIEW),     NAMED(D3DTS_PROJECTION), NAMED(D3DTS_TEXTURE0),
                             NAMED(D3DTS_TEXTURE1), NAMED(D3DTS_TEXTURE2),   NAMED(D3DTS_TEXTURE3),
                             NAMED(D3DTS_TEXTURE4), NAMED(D3DTS_TEXTURE5),   NAMED(D3DTS_TEXTURE6),
                             NAMED(D3DTS_TEXTURE7), NAMED(D3DTS_WORLD)};

const Named kFormats[] = {
    NAMED(D3DFMT_UNKNOWN), NAMED(D3DFMT_R8G8B8),   NAMED(D3DFMT_A8R8G8B8), NAMED(D3DFMT_X8R8G8B8),
    NAMED(D3DFMT_R5G6B5),  NAMED(D3DFMT_X1R5G5B5), NAMED(D3DFMT_A1R5G5B5), NAMED(D3DFMT_A4R4G4B4),
    NAMED(D3DFMT_A8),      NAMED(D3DFMT_A8B8G8R8), NAMED(D3DFMT_X8B8G8R8), NAMED(D3DFMT_L8),
    NAMED(D3DFMT_A8L8),    NAMED(D3DFMT_D32),      NAMED(D3DFMT_D24S8),    NAMED(D3DFMT_D24X8),
    NAMED(D3DFMT_D16),     NAMED(D3DFMT_INDEX16),  NAMED(D3DFMT_INDEX32),  NAMED(D3DFMT_DXT1),
    NAMED(D3DFMT_DXT3),    NAMED(D3DFMT_DXT5),
};
const Named kPools[] = {NAMED(D3DPOOL_DEFAULT), NAMED(D3DPOOL_MANAGED), NAMED(D3DPOOL_SYSTEMMEM),
                        NAMED(D3DPOOL_SCRATCH)};
const Named kPrimitives[] = {NAMED(D3DPT_POINTLIST),    NAMED(D3DPT_LINELIST),      NAMED(D3DPT_LINESTRIP),
                             NAMED(D3DPT_TRIANGLELIST), NAMED(D3DPT_TRIANGLESTRIP), NAMED(D3DPT_TRIANGLEFAN)};
const Named kDeviceTypes[] = {NAMED(D3DDEVTYPE_HAL), NAMED(D3DDEVTYPE_REF), NAMED(D3DDEVTYPE_SW),
                              NAMED(D3DDEVTYPE_NULLREF)};
const Named kResourceTypes[] = {NAMED(D3DRTYPE_SURFACE),     NAMED(D3DRTYPE_VOLUME),
                                NAMED(D3DRTYPE_TEXTURE),     NAMED(D3DRTYPE_VOLUMETEXTURE),
                                NAMED(D3DRTYPE_CUBETEXTURE), NAMED(D3DRTYPE_VERTEXBUFFER),
                                NAMED(D3DRTYPE_INDEXBUFFER)};
// In the flag tables from here on, the order of the rows is also the order of the names in the
// output. Moving a row changes the text that tests spell out, such as "D3DCLEAR_TARGET |
// D3DCLEAR_ZBUFFER".
const Named kUsages[] = {NAMED(D3DUSAGE_RENDERTARGET), NAMED(D3DUSAGE_DEPTHSTENCIL),
                         NAMED(D3DUSAGE_WRITEONLY),    NAMED(D3DUSAGE_SOFTWAREPROCESSING),
                         NAMED(D3DUSAGE_DYNAMIC),      NAMED(D3DUSAGE_AUTOGENMIPMAP),
                         NAMED(D3DUSAGE_QUERY_FILTER), NAMED(D3DUSAGE_QUERY_POSTPIXELSHADER_BLENDING)};
const Named kFvfBits[] = {NAMED(D3DFVF_XYZ),   NAMED(D3DFVF_XYZRHW),  NAMED(D3DFVF_NORMAL),
                          NAMED(D3DFVF_PSIZE), NAMED(D3DFVF_DIFFUSE), NAMED(D3DFVF_SPECULAR)};
const Named kClears[] = {NAMED(D3DCLEAR_TARGET), NAMED(D3DCLEAR_ZBUFFER), NAMED(D3DCLEAR_STENCIL)};
const Named kLocks[] = {NAMED(D3DLOCK_READONLY), NAMED(D3DLOCK_NOSYSLOCK), NAMED(D3DLOCK_NOOVERWRITE),
                        NAMED(D3DLOCK_DISCARD)};
// The combined masks have to stay ahead of their VB_ and IB_ halves. D3DXMESH_MANAGED is 0x220,
// made of 0x020 and 0x200: the value 0x221 prints as "D3DXMESH_MANAGED | D3DXMESH_32BIT", while
// 0x020 alone falls through to D3DXMESH_VB_MANAGED. With the halves first, the short name would
// never appear.
const Named kMeshOptions[] = {
    NAMED(D3DXMESH_MANAGED),         NAMED(D3DXMESH_SYSTEMMEM),      NAMED(D3DXMESH_WRITEONLY),
    NAMED(D3DXMESH_DYNAMIC),         NAMED(D3DXMESH_32BIT),          NAMED(D3DXMESH_DONOTCLIP),
    NAMED(D3DXMESH_POINTS),          NAMED(D3DXMESH_RTPATCHES),      NAMED(D3DXMESH_VB_SYSTEMMEM),
    NAMED(D3DXMESH_VB_MANAGED),      NAMED(D3DXMESH_VB_WRITEONLY),   NAMED(D3DXMESH_VB_DYNAMIC),
    NAMED(D3DXMESH_IB_SYSTEMMEM),    NAMED(D3DXMESH_IB_MANAGED),     NAMED(D3DXMESH_IB_WRITEONLY),
    NAMED(D3DXMESH_IB_DYNAMIC),      NAMED(D3DXMESH_NPATCHES),       NAMED(D3DXMESHOPT_DEVICEINDEPENDENT),
    NAMED(D3DXMESHOPT_COMPACT),      NAMED(D3DXMESHOPT_ATTRSORT),    NAMED(D3DXMESHOPT_VERTEXCACHE),
    NAMED(D3DXMESHOPT_STRIPREORDER), NAMED(D3DXMESHOPT_IGNOREVERTS), NAMED(D3DXMESHOPT_DONOTSPLIT),
};
const Named kSpriteFlags[] = {NAMED(D3DXSPRITE_DONOTSAVESTATE),
                              NAMED(D3DXSPRITE_DONOTMODIFY_RENDERSTATE),
                              NAMED(D3DXSPRITE_OBJECTSPACE),
                              NAMED(D3DXSPRITE_BILLBOARD),
                              NAMED(D3DXSPRITE_ALPHABLEND),
                              NAMED(D3DXSPRITE_SORT_TEXTURE),
                              NAMED(D3DXSPRITE_SORT_DEPTH_FRONTTOBACK),
                              NAMED(D3DXSPRITE_SORT_DEPTH_BACKTOFRONT)};
const Named kDrawTextFlags[] = {NAMED(DT_CENTER),     NAMED(DT_RIGHT),     NAMED(DT_VCENTER),
                                NAMED(DT_BOTTOM),     NAMED(DT_WORDBREAK), NAMED(DT_SINGLELINE),
                                NAMED(DT_EXPANDTABS), NAMED(DT_NOCLIP),    NAMED(DT_CALCRECT)};
const Named kEffectFlags[] = {NAMED(D3DXFX_DONOTSAVESTATE), NAMED(D3DXFX_DONOTSAVESHADERSTATE),
                              NAMED(D3DXFX_DONOTSAVESAMPLERSTATE), NAMED(D3DXFX_NOT_CLONEABLE)};

#undef NAMED

// Direct3D passes float states as raw bits in a DWORD, so the bits are copied, not converted:
// 0x3F800000 becomes 1. A memcpy does this without breaking the aliasing rules, as a pointer cast
// would.
float AsFloat(DWORD value) {
  float f;
  std::memcpy(&f, &value, sizeof f);
  return f;
}

std::string TextureArgument(DWORD value) {
  std::string text = NameIn(kTextureArgs, value & D3DTA_SELECTMASK);
  // Modifiers are whatever lies outside the selector's mask. For 0x12 the selector 2 gives
  // D3DTA_TEXTURE and the remaining 0x10 gives " | D3DTA_COMPLEMENT".
  if (DWORD modifiers = value & ~static_cast<DWORD>(D3DTA_SELECTMASK))
    text += " | " + FlagsIn(kTextureArgModifiers, modifiers);
  return text;
}

std::string TexCoordIndex(DWORD value) {
  // The high half selects how coordinates are generated and the low half is the index of a
  // coordinate set. For example, 0x00020001 prints as "D3DTSS_TCI_CAMERASPACEPOSITION | 1", and a
  // plain 1 prints as "1".
  DWORD generation = value & 0xFFFF0000u, index = value & 0xFFFFu;
  if (generation == 0) return Number(index);
  std::string text = NameIn(kTexCoordGeneration, generation);
  // Index 0 is left out beside a generation name, so the text matches source code that passes the
  // constant alone.
  return index == 0 ? text : text + " | " + Number(index);
}

}  // namespace

std::string FormatFloat(float value) {
  // The shortest text that reads back as the same float; plain decimals for the
  // magnitudes a scene uses, an exponent only for the very small and very large.
  float magnitude = std::fabs(value);
  // Without the forced fixed form, to_chars picks the shorter spelling, and 100000 would come out
  // as "1e+05". NaN fails each of these comparisons and infinity fails the upper bound, so both
  // take the other branch and print as "nan" and "inf".
  bool plain = magnitude == 0 || (magnitude >= 1e-4f && magnitude < 1e15f);
  // The range test keeps the fixed form short: at most 15 digits or so before the point, or a few
  // zeros after it, so 64 characters are ample.
  char text[64];
  auto end = plain ? std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr
                   : std::to_chars(text, text + sizeof text, value).ptr;
  // to_chars writes no terminating zero, so the string is built from the end pointer it returns.
  // Negative zero keeps its sign and prints as "-0", which makes comparing texts stricter than
  // comparing floats.
  return std::string(text, end);
}

// Rows are separated by "; " and the last one closes the bracket. Translation therefore shows up
// as the last group, because Direct3D keeps it in the fourth row.
std::string FormatMatrix(const D3DMATRIX& matrix) {
  std::string text = "[";
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      if (col) text += ' ';
      text += FormatFloat(matrix.m[row][col]);
    }
    text += row < 3 ? "; " : "]";
  }
  return text;
}

// The caller must supply at least count readable floats. A count of 0 gives "()".
std::string FormatFloats(const float* values, int count) {
  std::string text = "(";
  for (int i = 0; i < count; ++i) text += (i ? ", " : "") + FormatFloat(values[i]);
  return text + ")";
}

std::string FormatColor(D3DCOLOR color) {
  return FormatHex(color);
}

std::string FormatColorValue(const D3DCOLORVALUE& color) {
  // Relies on r, g, b and a lying one after another in the structure, so that they can be read as
  // an array of four.
  return FormatFloats(&color.r, 4);
}

// Compares with TRUE itself instead of testing for non-zero, so a 2 prints as "2" and is not
// passed off as TRUE.
std::string FormatBool(BOOL value) {
  if (value == TRUE) return "TRUE";
  if (value == FALSE) return "FALSE";
  return std::to_string(value);
}

std::string FormatHex(DWORD value) {
  // The result takes ten characters and a terminator, which fits in 16.
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", static_cast<unsigned>(value));
  return text;
}

std::string FormatRect(const RECT* rect) {
  // A null rectangle is an ordinary argument in many Direct3D calls, so it is logged as text and
  // not dereferenced.
  if (!rect) return "NULL";
  std::string text = "{";
  text += std::to_string(rect->left) + ", " + std::to_string(rect->top) + ", ";
  text += std::to_string(rect->right) + ", " + std::to_string(rect->bottom) + "}";
  return text;
}

std::string FormatText(std::wstring_view text) {
  std::string quoted = "\"";
  // The converted text goes between the quotes just as NarrowString returns it; nothing is escaped
  // here.
  quoted += NarrowString(text);
  return quoted + "\"";
}

std::string RenderStateName(D3DRENDERSTATETYPE state) {
  return NameIn(kRenderStates, state);
}

// Picks the reading of the DWORD from the state. The groups below are enumerators, floats stored
// as bits, colours and masks in hex, and plain counts or reference values.
std::string RenderStateValue(D3DRENDERSTATETYPE state, DWORD value) {
  switch (state) {
    case D3DRS_FILLMODE:
      return NameIn(kFillModes, value);
    case D3DRS_SHADEMODE:
      return NameIn(kShadeModes, value);
    case D3DRS_CULLMODE:
      return NameIn(kCullModes, value);
    case D3DRS_ZFUNC:
    case D3DRS_ALPHAFUNC:
    case D3DRS_STENCILFUNC:
      return NameIn(kCompares, value);
    case D3DRS_SRCBLEND:
    case D3DRS_DESTBLEND:
    case D3DRS_SRCBLENDALPHA:
    case D3DRS_DESTBLENDALPHA:
      return NameIn(kBlends, value);
    case D3DRS_BLENDOP:
    case D3DRS_BLENDOPALPHA:
      return NameIn(kBlendOps, value);
    case D3DRS_FOGTABLEMODE:
    case D3DRS_FOGVERTEXMODE:
      return NameIn(kFogModes, value);
    case D3DRS_DIFFUSEMATERIALSOURCE:
    case D3DRS_SPECULARMATERIALSOURCE:
    case D3DRS_AMBIENTMATERIALSOURCE:
    case D3DRS_EMISSIVEMATERIALSOURCE:
      return NameIn(kMaterialSources, value);
    case D3DRS_STENCILFAIL:
    case D3DRS_STENCILZFAIL:
    case D3DRS_STENCILPASS:
      return NameIn(kStencilOps, value);
    case D3DRS_FOGSTART:
    case D3DRS_FOGEND:
    case D3DRS_FOGDENSITY:
    case D3DRS_POINTSIZE:
    case D3DRS_DEPTHBIAS:
    case D3DRS_SLOPESCALEDEPTHBIAS:
      // Printed as an integer these would be unreadable: a fog end of 1 arrives as 1065353216.
      return FormatFloat(AsFloat(value));
    case D3DRS_FOGCOLOR:
    case D3DRS_AMBIENT:
    case D3DRS_TEXTUREFACTOR:
    case D3DRS_STENCILMASK:
    case D3DRS_STENCILWRITEMASK:
    case D3DRS_MULTISAMPLEMASK:
    case D3DRS_COLORWRITEENABLE:
    case D3DRS_WRAP0:
    case D3DRS_CLIPPLANEENABLE:
      return FormatHex(value);
    case D3DRS_ALPHAREF:
    case D3DRS_STENCILREF:
    case D3DRS_VERTEXBLEND:
      return Number(value);
    default:
      // Catches the on/off states, and also any state without a case. A new state that is not a
      // boolean needs its own case, or its value 1 will print as "TRUE". D3DRS_ZENABLE comes here
      // too, so its third setting, 2, prints as "2".
      return FormatBool(static_cast<BOOL>(value));
  }
}

std::string TextureStageStateName(D3DTEXTURESTAGESTATETYPE type) {
  return NameIn(kStageStates, type);
}

std::string TextureStageStateValue(D3DTEXTURESTAGESTATETYPE type, DWORD value) {
  switch (type) {
    case D3DTSS_COLOROP:
    case D3DTSS_ALPHAOP:
      return NameIn(kTextureOps, value);
    case D3DTSS_COLORARG0:
    case D3DTSS_COLORARG1:
    case D3DTSS_COLORARG2:
    case D3DTSS_ALPHAARG0:
    case D3DTSS_ALPHAARG1:
    case D3DTSS_ALPHAARG2:
    case D3DTSS_RESULTARG:
      return TextureArgument(value);
    case D3DTSS_TEXCOORDINDEX:
      return TexCoordIndex(value);
    case D3DTSS_TEXTURETRANSFORMFLAGS: {
      // The projected flag is masked out first, because with it set the count would match no row.
      // For example, 0x103 becomes "D3DTTFF_COUNT3 | D3DTTFF_PROJECTED".
      std::string text = NameIn(kTextureTransformFlags, value & ~static_cast<DWORD>(D3DTTFF_PROJECTED));
      return value & D3DTTFF_PROJECTED ? text + " | D3DTTFF_PROJECTED" : text;
    }
    case D3DTSS_BUMPENVMAT00:
    case D3DTSS_BUMPENVMAT01:
    case D3DTSS_BUMPENVMAT10:
    case D3DTSS_BUMPENVMAT11:
    case D3DTSS_BUMPENVLSCALE:
    case D3DTSS_BUMPENVLOFFSET:
      return FormatFloat(AsFloat(value));
    default:
      // D3DTSS_CONSTANT is a colour and lands here, as does a stage state without a case.
      return FormatHex(value);
  }
}

std::string SamplerStateName(D3DSAMPLERSTATETYPE type) {
  return NameIn(kSamplerStates, type);
}

std::string SamplerStateValue(D3DSAMPLERSTATETYPE type, DWORD value) {
  switch (type) {
    case D3DSAMP_ADDRESSU:
    case D3DSAMP_ADDRESSV:
    case D3DSAMP_ADDRESSW:
      return NameIn(kAddresses, value);
    case D3DSAMP_MAGFILTER:
    case D3DSAMP_MINFILTER:
    case D3DSAMP_MIPFILTER:
      return NameIn(kFilters, value);
    case D3DSAMP_BORDERCOLOR:
      return FormatHex(value);
    case D3DSAMP_MIPMAPLODBIAS:
      return FormatFloat(AsFloat(value));
    default:
      // Mip level and anisotropy are counts. D3DSAMP_SRGBTEXTURE also ends up here, so it prints
      // as 1 or 0, unlike the boolean render states.
      return Number(value);
  }
}

std::string TransformName(D3DTRANSFORMSTATETYPE state) {
  // World matrices take the 256 values from D3DTS_WORLD on. The first is left to the table so that
  // it prints as plain "D3DTS_WORLD"; 257 prints as "D3DTS_WORLDMATRIX(1)" and 511 is the last one
  // covered.
  if (state > D3DTS_WORLD && state < D3DTS_WORLD + 256) return "D3DTS_WORLDMATRIX(" + Number(state - 256) + ")";
  return NameIn(kTransforms, state);
}

std::string FormatName(D3DFORMAT format) {
  return NameIn(kFormats, format);
}
std::string PoolName(D3DPOOL pool) {
  return NameIn(kPools, pool);
}
std::string PrimitiveName(D3DPRIMITIVETYPE type) {
  return NameIn(kPrimitives, type);
}
std::string DeviceTypeName(D3DDEVTYPE type) {
  return NameIn(kDeviceTypes, type);
}
std::string ResourceTypeName(D3DRESOURCETYPE type) {
  return NameIn(kResourceTypes, type);
}
std::string UsageFlags(DWORD usage) {
  return FlagsIn(kUsages, usage);
}
// The texture-coordinate count is a number in its field, not a set of bits.
std::string FvfFlags(DWORD fvf) {
  // For 0x112 the count field gives 1 and the remaining 0x012 names position and normal, so the
  // result is "D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1".
  DWORD count = (fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT;
  std::string text = FlagsIn(kFvfBits, fvf & ~static_cast<DWORD>(D3DFVF_TEXCOUNT_MASK));
  if (count == 0) return text;
  std::string tex = "D3DFVF_TEX" + Number(count);
  // FlagsIn returns "0" when no other bit is set; that placeholder is dropped so the text does not
  // begin with "0 | ".
  return text == "0" ? tex : text + " | " + tex;
}
std::string ClearFlags(DWORD flags) {
  return FlagsIn(kClears, flags);
}
std::string LockFlags(DWORD flags) {
  return FlagsIn(kLocks, flags);
}
std::string MeshOptions(DWORD options) {
  return FlagsIn(kMeshOptions, options);
}
std::string SpriteFlags(DWORD flags) {
  return FlagsIn(kSpriteFlags, flags);
}
std::string DrawTextFlags(DWORD format) {
  return FlagsIn(kDrawTextFlags, format);
}
std::string EffectFlags(DWORD flags) {
  return FlagsIn(kEffectFlags, flags);
}

std::string D3dxSize(UINT value) {
  // These markers are the topmost UINT values, -1, -2 and -3 cast to unsigned, and would otherwise
  // print as numbers like 4294967295.
  if (value == D3DX_DEFAULT) return "D3DX_DEFAULT";
  if (value == D3DX_DEFAULT_NONPOW2) return "D3DX_DEFAULT_NONPOW2";
  if (value == D3DX_FROM_FILE) return "D3DX_FROM_FILE";
  return Number(value);
}
