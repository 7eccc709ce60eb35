// Every test program hands the platform the show's facts before its first test, as the
// program does first thing, so what the platform says and does reads as in the program.
#include "app/program_facts.h"

namespace {
const bool kFactsHandedDown = (SetProgramFacts(ShowProgramFacts()), true);
}  // namespace
