// The generator renders the same music on every run, however its parts are scheduled on
// the cores: the build's files may then be compared and cached.
#include <gtest/gtest.h>

#include "loading_loop.h"

TEST(MusicGenerator, RendersTheSameLoopEveryTime) {
  const StereoBuffer first = RenderLoadingLoop();
  const StereoBuffer second = RenderLoadingLoop();
  ASSERT_EQ(first.Frames(), static_cast<size_t>(SecondsToFrame(kLoadingLoopSeconds)));
  EXPECT_TRUE(first.left == second.left);
  EXPECT_TRUE(first.right == second.right);
}
