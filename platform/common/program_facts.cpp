/*
 * Holds one program-wide ProgramFacts, which SetProgramFacts replaces whole and GetProgramFacts
 * returns by reference.
 */
#include <platform/program_facts.h>

#include <utility>

namespace {
ProgramFacts& Facts() {
  static ProgramFacts facts;
  return facts;
}
}  // namespace

void SetProgramFacts(ProgramFacts facts) {
  Facts() = std::move(facts);
}

const ProgramFacts& GetProgramFacts() {
  return Facts();
}
