// The effect's reading of a GLSL compiler's log into a file line and a message.
#include "effect/effect_compile_log.h"

#include <gtest/gtest.h>

namespace {

// The cases cover two log styles, "0:12(5): error:" and "0(7) : error C1008:". The error code and
// line ending are dropped, and an earlier warning is passed over.
TEST(EffectCompileLog, TakesTheFirstErrorsLineAndMessageOrFallsBackToTheProgram) {
  const char* unexplained = "the device cannot compile the program PS";
  struct Case {
    const char* log;
    int line;
    std::string message;
  } cases[] = {
      {"0:12(5): error: `x' undeclared\n0:13(1): error: later\n", 12, "in the program PS: `x' undeclared"},
      {"0(7) : error C1008: undefined variable \"x\"\r\n", 7, "in the program PS: undefined variable \"x\""},
      {"0:3(1): warning: unused\n0:9(2): error: syntax error, unexpected ';'\n", 9,
       "in the program PS: syntax error, unexpected ';'"},
      {"", 40, unexplained},
      {"something went wrong\n", 40, unexplained},
      {"error: no line\n", 40, unexplained},
  };
  for (const Case& c : cases) {
    // The 40 is the fallback line: it comes back when the log is empty, has no error, or has an
    // error without a line number.
    effect::SourceError error = effect::CompileLogError(c.log, "PS", 40);
    EXPECT_EQ(error.line, c.line) << c.log;
    EXPECT_EQ(error.message, c.message) << c.log;
  }
}

}  // namespace
