// What a fixed-function key's program reads and does, for the draw profile and the counts
// of texture taps.
#include <string>

#include "fixed_function.h"

namespace {

// Which of an operation's two arguments it reads: bit 0 the first, bit 1 the second.
int ArgumentsRead(uint8_t op) {
  // The bits drive only the printed text; OperationReadsTexture makes its own check, so a new
  // single-argument operation must be added to both.
  if (op == D3DTOP_SELECTARG1) return 1;
  if (op == D3DTOP_SELECTARG2) return 2;
  return 3;
}

const char* OperationName(uint8_t op) {
  // The position in the table is the D3DTEXTUREOP value, from DISABLE at 1 to BLENDCURRENTALPHA at
  // 16, so entries must keep this order. Slot 0 is a filler.
  static const char* const kNames[] = {"?",
                                       "DISABLE",
                                       "SELECTARG1",
                                       "SELECTARG2",
                                       "MODULATE",
                                       "MODULATE2X",
                                       "MODULATE4X",
                                       "ADD",
                                       "ADDSIGNED",
                                       "ADDSIGNED2X",
                                       "SUBTRACT",
                                       "ADDSMOOTH",
                                       "BLENDDIFFUSEALPHA",
                                       "BLENDTEXTUREALPHA",
                                       "BLENDFACTORALPHA",
                                       "BLENDTEXTUREALPHAPM",
                                       "BLENDCURRENTALPHA"};
  return op < sizeof kNames / sizeof kNames[0] ? kNames[op] : "?";
}

const char* ArgumentName(uint8_t arg) {
  // The mask drops the complement and alpha-replicate bits, so a modified argument prints under
  // its plain name.
  switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_DIFFUSE:
      return "DIFFUSE";
    case D3DTA_CURRENT:
      return "CURRENT";
    case D3DTA_TEXTURE:
      return "TEXTURE";
    case D3DTA_TFACTOR:
      return "TFACTOR";
    case D3DTA_SPECULAR:
      return "SPECULAR";
    default:
      return "?";
  }
}

std::string Operation(uint8_t op, uint8_t arg1, uint8_t arg2) {
  std::string text = OperationName(op);
  const int read = ArgumentsRead(op);
  text += "(";
  if (read & 1) text += ArgumentName(arg1);
  // The comma appears only when both arguments are read: SELECTARG2 prints SELECTARG2(CURRENT),
  // while MODULATE prints MODULATE(TEXTURE, DIFFUSE).
  if (read == 3) text += ", ";
  if (read & 2) text += ArgumentName(arg2);
  return text + ")";
}

const char* CoordinateSource(uint8_t source) {
  switch (source) {
    case D3DTSS_TCI_CAMERASPACENORMAL >> 16:
      return " on camera normals";
    case D3DTSS_TCI_CAMERASPACEPOSITION >> 16:
      return " on camera positions";
    case D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR >> 16:
      return " on reflections";
    default:
      return "";
  }
}

const char* FogName(uint8_t mode) {
  switch (mode) {
    case D3DFOG_EXP:
      return "EXP";
    case D3DFOG_EXP2:
      return "EXP2";
    default:
      // LINEAR is the fallback because the caller has already left out D3DFOG_NONE.
      return "LINEAR";
  }
}

}  // namespace

bool OperationReadsTexture(uint8_t op, uint8_t arg1, uint8_t arg2) {
  auto isTexture = [](uint8_t arg) { return (arg & D3DTA_SELECTMASK) == D3DTA_TEXTURE; };
  if (op == D3DTOP_DISABLE) return false;
  // These two blend by the texture's alpha, so they need a sample even when neither argument names
  // the texture.
  if (op == D3DTOP_BLENDTEXTUREALPHA || op == D3DTOP_BLENDTEXTUREALPHAPM) return true;
  // An argument the operation ignores does not count: SELECTARG1 with DIFFUSE first and TEXTURE
  // second reads no texture.
  return (op != D3DTOP_SELECTARG2 && isTexture(arg1)) || (op != D3DTOP_SELECTARG1 && isTexture(arg2));
}

bool StageSamplesTexture(const FixedFunctionKey::Stage& stage) {
  // Both generators and the tap count rely on this one answer. If they judged differently, a
  // program could read a varying or sampler it never declared, or the profile could report the
  // wrong number of taps.
  return stage.hasTexture && (OperationReadsTexture(stage.colorOp, stage.colorArg1, stage.colorArg2) ||
                              OperationReadsTexture(stage.alphaOp, stage.alphaArg1, stage.alphaArg2));
}

int FixedFunctionTaps(const FixedFunctionKey& key) {
  int taps = 0;
  // A stage samples once even if its colour and alpha operations both read the texture, so the
  // total is at most kStageCount.
  for (int s = 0; s < key.stageCount; ++s) taps += StageSamplesTexture(key.stages[s]) ? 1 : 0;
  return taps;
}

std::string DescribeFixedFunction(const FixedFunctionKey& key) {
  std::string text = "fixed-function";
  // The lambda is mutable because it keeps its own first flag between calls: the first part
  // follows a colon and later ones a comma, as in "fixed-function: lit by 2, fog EXP".
  auto add = [&text, first = true](const std::string& part) mutable {
    text += first ? ": " : ", ";
    text += part;
    first = false;
  };
  if (key.transformed) add("pre-transformed");
  if (key.lighting) {
    int lights = 0;
    for (uint8_t type : key.lightTypes) lights += type ? 1 : 0;
    add("lit by " + std::to_string(lights) + (key.specular ? " with specular" : ""));
  }
  if (key.fogMode) add(std::string("fog ") + FogName(key.fogMode));
  if (key.alphaFunc != D3DCMP_ALWAYS) add("alpha test");
  for (int s = 0; s < key.stageCount; ++s) {
    const FixedFunctionKey::Stage& stage = key.stages[s];
    std::string part = "stage " + std::to_string(s) + " " + Operation(stage.colorOp, stage.colorArg1, stage.colorArg2);
    if (stage.alphaOp != D3DTOP_DISABLE) part += " alpha " + Operation(stage.alphaOp, stage.alphaArg1, stage.alphaArg2);
    // The coordinate source is named only for a stage that samples, since the others get no
    // coordinates.
    if (StageSamplesTexture(stage)) part += CoordinateSource(stage.texCoordSource);
    add(part);
  }
  return text;
}
