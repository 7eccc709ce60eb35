// effect_compile_log.h — turns a GLSL compiler's log into an effect file's error.
//
// Use: CompileLogError(log, "PS", bodyLine) after a device refused an effect's program.
// The program text the effect hands over carries #line, so the log's line numbers are the
// effect file's. It reads the first error of the forms "0:12(5): error: message" and
// "0(12) : error C0000: message"; an empty or unknown log gives the program's first line
// and a message that names the program alone.
#pragma once

#include <string>
#include <string_view>

#include "effect_parser.h"

namespace effect {

SourceError CompileLogError(std::string_view log, const std::string& programName, int programLine);

}  // namespace effect
