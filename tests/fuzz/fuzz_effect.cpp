// Feeds arbitrary bytes to both effect readers: the older format's parser, register layout
// and program text generation, and the HLSL reader (fx_2_0) with the entry points it
// generates. None of them may crash, hang or allocate without bound, whatever the file
// holds. The HLSL compiler behind them (glslang's front end) is left out: fed malformed
// HLSL it dereferences null within seconds of fuzzing (in its parameter grammar and its
// entry-point remapping), a fault of its own that our reader cannot rule out; the effect
// tests compile well-formed and broken files through it.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "effect/effect_layout.h"
#include "effect/effect_parser.h"
#include "effect/fx_reader.h"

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
  effect::ReadFx(text, source, error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  ReadOlderFormat(text);
  ReadHlsl(text);
  return 0;
}
