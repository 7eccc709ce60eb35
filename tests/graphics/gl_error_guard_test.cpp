// The GL error guard every pixel test runs under: an error the driver raises fails the
// running test with the driver's own words, inside the call that raised it.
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

}  // namespace
