// scatter.h — the two fixed point fields that scenes place objects on.
//
// FillScatter draws from the C runtime's linear congruential generator (state 1,
// state = state * 214013 + 2531011, draw = bits 16..30), four draws a point: kind, x, y, z.
// The fills share one generator; InitScatterFields starts it at 1 and fills
// g_ScatterCube, then g_CloudField, so both fields are the same on every run. Call it
// once at start-up; the fields are plain data and never change afterwards.
#pragma once

struct ScatterPoint {
  float x, y, z;
  int kind;  // 1 or 2
};

inline constexpr int kScatterPoints = 50;

extern ScatterPoint g_ScatterCube[kScatterPoints];  // x, y, z in -100 .. 99
extern ScatterPoint g_CloudField[kScatterPoints];   // x, z in -500 .. 499; y in 100 .. 499

void FillScatter(ScatterPoint* field, int x0, int xRange, int y0, int yRange, int z0, int zRange);
ScatterPoint GetScatterPoint(const ScatterPoint* field, int i);
void InitScatterFields();
