// The two point fields come from the C runtime's generator, the same on every run.
#include "content/scatter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

// The generator written out by hand: state 1, state * 214013 + 2531011, bits 16..30.
struct Draws {
  uint32_t state = 1;
  int Next() {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7fff);
  }
};

TEST(ScatterFields, FirstPointsFollowTheGeneratorKindFirst) {
  InitScatterFields();
  // The first draws of the C runtime's rand are 41, 18467, 6334, 26500.
  Draws draws;
  EXPECT_EQ(draws.Next(), 41);
  EXPECT_EQ(draws.Next(), 18467);
  EXPECT_EQ(draws.Next(), 6334);
  EXPECT_EQ(draws.Next(), 26500);

  ScatterPoint first = GetScatterPoint(g_ScatterCube, 0);
  EXPECT_EQ(first.kind, 2);  // 41 mod 3 = 2
  EXPECT_EQ(first.x, -100.f + 18467 % 200);
  EXPECT_EQ(first.y, -100.f + 6334 % 200);
  EXPECT_EQ(first.z, -100.f + 26500 % 200);

  // The cloud field takes draws 201 to 400.
  Draws cloud;
  for (int i = 0; i < 200; ++i) cloud.Next();
  for (int i = 0; i < 2; ++i) {
    int r = cloud.Next() % 3;
    ScatterPoint point = GetScatterPoint(g_CloudField, i);
    EXPECT_EQ(point.kind, r == 0 ? 1 : r);
    EXPECT_EQ(point.x, static_cast<float>(-500 + cloud.Next() % 1000));
    EXPECT_EQ(point.y, static_cast<float>(100 + cloud.Next() % 400));
    EXPECT_EQ(point.z, static_cast<float>(-500 + cloud.Next() % 1000));
  }
}

TEST(ScatterFields, StayInTheirRangesAndRepeatOnASecondRun) {
  InitScatterFields();
  ScatterPoint cube[kScatterPoints], clouds[kScatterPoints];
  std::memcpy(cube, g_ScatterCube, sizeof cube);
  std::memcpy(clouds, g_CloudField, sizeof clouds);
  for (const ScatterPoint& p : cube) {
    EXPECT_TRUE(p.kind == 1 || p.kind == 2);
    for (float v : {p.x, p.y, p.z}) EXPECT_TRUE(v >= -100 && v <= 99) << v;
  }
  for (const ScatterPoint& p : clouds) {
    EXPECT_TRUE(p.x >= -500 && p.x <= 499 && p.z >= -500 && p.z <= 499 && p.y >= 100 && p.y <= 499);
  }

  InitScatterFields();
  EXPECT_EQ(std::memcmp(cube, g_ScatterCube, sizeof cube), 0);
  EXPECT_EQ(std::memcmp(clouds, g_CloudField, sizeof clouds), 0);
}

}  // namespace
