/*
 * Reduces the device's render, light and stage states to the small key that selects a generated
 * program. The key starts as zeros and fields are filled in only where they apply, so lights
 * changed while lighting is off, or stages past the end of the chain, do not lead to another
 * program. The vertex format is decoded first, because lighting, material sources and coordinate
 * sources depend on what the vertex carries. Equality and hashing both work on the key's raw
 * bytes.
 */
#include "fixed_function.h"

int ActiveFogMode(const DeviceState& state) {
  if (!state.render[D3DRS_FOGENABLE]) return D3DFOG_NONE;
  DWORD table = state.render[D3DRS_FOGTABLEMODE];
  DWORD mode = table != D3DFOG_NONE ? table : state.render[D3DRS_FOGVERTEXMODE];
  // A mode above LINEAR counts as no fog, so the generators only meet the four known values.
  return mode <= D3DFOG_LINEAR ? int(mode) : D3DFOG_NONE;
}

size_t FixedFunctionKeyHash::operator()(const FixedFunctionKey& key) const {
  // FNV-1a over the key's bytes; the key is small and has no padding holes of its own.
  const auto* bytes = reinterpret_cast<const uint8_t*>(&key);
  uint64_t hash = 1469598103934665603ull;
  for (size_t i = 0; i < sizeof key; ++i) hash = (hash ^ bytes[i]) * 1099511628211ull;
  return size_t(hash);
}

FixedFunctionKey MakeFixedFunctionKey(const DeviceState& state, const bool textureBound[kStageCount]) {
  FixedFunctionKey key;
  // The pad bytes and the fields skipped below take part in memcmp and in the hash, so without
  // this clearing, equal states could give unequal keys.
  std::memset(&key, 0, sizeof key);
  const auto& rs = state.render;
  DWORD fvf = state.fvf;
  key.transformed = (fvf & D3DFVF_POSITION_MASK) == D3DFVF_XYZRHW;
  key.hasNormal = (fvf & D3DFVF_NORMAL) != 0;
  key.hasDiffuse = (fvf & D3DFVF_DIFFUSE) != 0;
  key.texCoordSets = uint8_t((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
  key.lighting = rs[D3DRS_LIGHTING] && !key.transformed;
  if (key.lighting) {
    key.normalizeNormals = rs[D3DRS_NORMALIZENORMALS] != 0;
    key.specular = rs[D3DRS_SPECULARENABLE] != 0;
    key.localViewer = rs[D3DRS_LOCALVIEWER] != 0;
    // COLOR1 reads the vertex's diffuse colour, COLOR2 its specular one; a colour the
    // vertex lacks, or COLORVERTEX off, leaves the material's.
    const bool hasSpecular = (fvf & D3DFVF_SPECULAR) != 0;
    auto source = [&](D3DRENDERSTATETYPE materialSource) {
      DWORD wanted = rs[D3DRS_COLORVERTEX] ? rs[materialSource] : DWORD(D3DMCS_MATERIAL);
      bool present = (wanted == D3DMCS_COLOR1 && key.hasDiffuse) || (wanted == D3DMCS_COLOR2 && hasSpecular);
      return uint8_t(present ? wanted : DWORD(D3DMCS_MATERIAL));
    };
    key.diffuseSource = source(D3DRS_DIFFUSEMATERIALSOURCE);
    key.ambientSource = source(D3DRS_AMBIENTMATERIALSOURCE);
    key.specularSource = source(D3DRS_SPECULARMATERIALSOURCE);
    key.emissiveSource = source(D3DRS_EMISSIVEMATERIALSOURCE);
    for (int i = 0; i < kLightCount; ++i) key.lightTypes[i] = state.lightEnabled[i] ? uint8_t(state.lights[i].Type) : 0;
  }
  key.fogMode = uint8_t(ActiveFogMode(state));
  key.alphaFunc = rs[D3DRS_ALPHATESTENABLE] ? uint8_t(rs[D3DRS_ALPHAFUNC]) : uint8_t(D3DCMP_ALWAYS);

  for (int s = 0; s < kStageCount; ++s) {
    const auto& st = state.stage[s];
    // The first disabled or unknown colour operation ends the chain; later stages stay zero
    // whatever their state holds.
    if (st[D3DTSS_COLOROP] == D3DTOP_DISABLE || st[D3DTSS_COLOROP] > D3DTOP_BLENDCURRENTALPHA) break;
    FixedFunctionKey::Stage& stage = key.stages[s];
    stage.colorOp = uint8_t(st[D3DTSS_COLOROP]);
    stage.colorArg1 = uint8_t(st[D3DTSS_COLORARG1]);
    stage.colorArg2 = uint8_t(st[D3DTSS_COLORARG2]);
    stage.alphaOp = uint8_t(st[D3DTSS_ALPHAOP] > D3DTOP_BLENDCURRENTALPHA ? DWORD(D3DTOP_DISABLE) : st[D3DTSS_ALPHAOP]);
    stage.alphaArg1 = uint8_t(st[D3DTSS_ALPHAARG1]);
    stage.alphaArg2 = uint8_t(st[D3DTSS_ALPHAARG2]);
    DWORD index = st[D3DTSS_TEXCOORDINDEX];
    // An index of 0x00020001 splits into source 2, the camera-space position, and coordinate set
    // 1.
    stage.texCoordSource = uint8_t((index >> 16) & 0xf);
    if (key.transformed || !key.hasNormal) {
      // Generated coordinates need camera-space data, which these vertices lack.
      if (stage.texCoordSource != 0 && stage.texCoordSource != (D3DTSS_TCI_CAMERASPACEPOSITION >> 16))
        stage.texCoordSource = 0;
    }
    if (key.transformed) stage.texCoordSource = 0;
    stage.texCoordIndex = uint8_t(index & 0x7);
    DWORD flags = st[D3DTSS_TEXTURETRANSFORMFLAGS];
    if (!key.transformed) {
      stage.transformCount = uint8_t((flags & 0x7) > 4 ? 4 : (flags & 0x7));
      // The fragment program divides by component transformCount - 1, so a count of 0 or 1 turns
      // projection off. Flags of 0x103 give count 3 and a divide by z.
      stage.transformProjected = (flags & D3DTTFF_PROJECTED) != 0 && stage.transformCount > 1;
    }
    stage.hasTexture = textureBound[s];
    key.stageCount = uint8_t(s + 1);
  }
  return key;
}
