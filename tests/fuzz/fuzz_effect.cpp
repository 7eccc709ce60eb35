// Feeds arbitrary bytes to the effect parser and, when they parse, to the register
// layout and the program text generation: none of them may crash, hang or allocate
// without bound, whatever the file holds.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "effect/effect_layout.h"
#include "effect/effect_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  effect::EffectSource source;
  effect::SourceError error;
  if (!effect::ParseEffect(text, source, error)) return 0;
  effect::EffectLayout layout;
  if (!effect::LayoutEffect(source, layout, error)) return 0;
  for (const effect::Program& program : source.programs) effect::ProgramText(source, layout, program);
  return 0;
}
