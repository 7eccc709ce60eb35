// The GL error guard every pixel test runs under: an error, undefined behaviour or a
// portability message the driver raises fails the running test with the driver's own
// words, inside the call that raised it.
#include <epoxy/gl.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "gl_test_context.h"

namespace {

TEST(GlErrorGuard, FailsTheTestOnAnErrorTheDriverRaises) {
  GlTestContext context(8, 8);
  ASSERT_NE(context.Device(), nullptr) << context.Error();
  EXPECT_NONFATAL_FAILURE(glEnable(GL_TEXTURE_1D), "OpenGL error: GL_INVALID_ENUM");
  EXPECT_NONFATAL_FAILURE(glBindTexture(GL_TEXTURE_2D, 0xdead), "OpenGL error: GL_INVALID_OPERATION");
}

// Undefined behaviour and portability messages fail the test as errors do; performance
// hints pass. The application's own messages travel the driver's path to the callback.
TEST(GlErrorGuard, FailsTheTestOnUndefinedBehaviourAndPortabilityButNotOnPerformance) {
  GlTestContext context(8, 8);
  ASSERT_NE(context.Device(), nullptr) << context.Error();
  auto insert = [](GLenum type, const char* text) {
    glDebugMessageInsert(GL_DEBUG_SOURCE_APPLICATION, type, 1, GL_DEBUG_SEVERITY_MEDIUM, -1, text);
  };
  EXPECT_NONFATAL_FAILURE(insert(GL_DEBUG_TYPE_UNDEFINED_BEHAVIOR, "a feedback loop"),
                          "OpenGL error: undefined behaviour: a feedback loop");
  EXPECT_NONFATAL_FAILURE(insert(GL_DEBUG_TYPE_PORTABILITY, "a desktop-only format"),
                          "OpenGL error: not portable: a desktop-only format");
  insert(GL_DEBUG_TYPE_PERFORMANCE, "a slow path");
}

}  // namespace
