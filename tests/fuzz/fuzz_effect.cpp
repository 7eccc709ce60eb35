// Feeds arbitrary bytes to both effect readers. The older format's parser, register layout
// and program text generation, and the HLSL reader (fx_2_0) with the compile of every
// entry point its passes name: none of them may crash, hang or allocate without bound,
// whatever the file holds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "effect/effect_layout.h"
#include "effect/effect_parser.h"
#include "effect/fx_reader.h"
#include "hlsl/hlsl_compiler.h"

namespace {

void ReadOlderFormat(std::string_view text) {
  effect::EffectSource source;
  effect::SourceError error;
  if (!effect::ParseEffect(text, source, error)) return;
  effect::EffectLayout layout;
  if (!effect::LayoutEffect(source, layout, error)) return;
  for (const effect::Program& program : source.programs) effect::ProgramText(source, layout, program);
}

void ReadHlsl(std::string_view text) {
  effect::FxSource source;
  effect::SourceError error;
  if (!effect::ReadFx(text, source, error)) return;
  std::vector<std::pair<std::string, unsigned>> samplers;
  for (const effect::FxSampler& sampler : source.samplers) samplers.emplace_back(sampler.name, 0);
  for (const effect::FxTechnique& technique : source.techniques)
    for (const effect::FxPass& pass : technique.passes)
      for (const auto& [call, stage] : {std::make_pair(&pass.vertexShader, effect::HlslStage::Vertex),
                                        std::make_pair(&pass.pixelShader, effect::HlslStage::Pixel)}) {
        if (call->function.empty()) continue;
        effect::HlslProgram program;
        std::string errors;
        effect::CompileHlsl({source.code, "fuzz.fx", call->entryPoint, stage, samplers}, program, errors);
      }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  ReadOlderFormat(text);
  ReadHlsl(text);
  return 0;
}
