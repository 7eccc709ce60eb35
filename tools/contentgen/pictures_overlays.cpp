// pictures_overlays.cpp — the full-view overlays (frames and head-up displays over a
// clear middle) and the framework's control texture.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "noise.h"
#include "picture_canvas.h"
#include "pictures.h"

namespace {

constexpr float kPi = 3.14159265f;

Colour Faded(Colour c, float alpha) {
  return {c.r, c.g, c.b, c.a * alpha};
}

// Display lettering: the colour with a dark edge and a glow of itself.
TextLook HudLook(Colour colour) {
  return {colour, {-1, 0, 0, 0}, Rgb(0x000000, 0.7f), 2, Faded(colour, 0.6f), 6};
}

// L-shaped marks in the four corners, `inset` pixels from the edges.
void CornerBrackets(Image& screen, float inset, float length, float width, Colour colour) {
  float right = screen.Width() - inset, bottom = screen.Height() - inset;
  for (auto [x, y, dx, dy] : {std::tuple{inset, inset, 1.0f, 1.0f},
                              {right, inset, -1.0f, 1.0f},
                              {inset, bottom, 1.0f, -1.0f},
                              {right, bottom, -1.0f, -1.0f}}) {
    screen.Line(x, y, x + dx * length, y, width, colour);
    screen.Line(x, y, x, y + dy * length, width, colour);
  }
}

// Darkens towards the edges, the middle left clear.
void Vignette(Image& screen, Colour colour, float strength) {
  screen.Shade([&](float u, float v) {
    float dx = (u - 0.5f) * 2, dy = (v - 0.5f) * 2;
    float edge = std::pow(std::max(std::fabs(dx), std::fabs(dy)), 6.0f) * 0.6f + (dx * dx + dy * dy) * 0.25f;
    return Colour{colour.r, colour.g, colour.b, strength * Smoothstep(0.25f, 1.0f, edge)};
  });
}

void Scanlines(Image& screen, int spacing, Colour colour) {
  for (int y = 0; y < screen.Height(); y += spacing) screen.FillRect(0, y, screen.Width(), y + 1, colour);
}

// A reticle: ring, gaps at the four points, a dot in the middle.
void Reticle(Image& screen, float cx, float cy, float radius, Colour colour) {
  screen.StrokeEllipse(cx, cy, radius, radius, 2.5f, colour);
  for (auto [dx, dy] : {std::pair{1.0f, 0.0f}, {-1.0f, 0.0f}, {0.0f, 1.0f}, {0.0f, -1.0f}}) {
    screen.Line(cx + dx * radius * 0.55f, cy + dy * radius * 0.55f, cx + dx * radius * 1.35f, cy + dy * radius * 1.35f,
                2.5f, colour);
  }
  screen.FillEllipse(cx, cy, 3, 3, colour);
}

// Tick marks along one edge: a ruler of `count` ticks, every fifth one long.
void Ruler(Image& screen, float x0, float y0, float x1, float y1, int count, float tick, Colour colour) {
  float dx = x1 - x0, dy = y1 - y0, length = std::sqrt(dx * dx + dy * dy);
  float nx = -dy / length, ny = dx / length;
  for (int i = 0; i <= count; ++i) {
    float t = static_cast<float>(i) / count, x = x0 + dx * t, y = y0 + dy * t, size = i % 5 == 0 ? tick * 2 : tick;
    screen.Line(x, y, x + nx * size, y + ny * size, 2, colour);
  }
}

// Scene 14's frame: an ember-dark vignette, a gold inner border, its name.
Image PaintOg1(Lettering& lettering) {
  return ScreenPicture(1024, kFullViewQuad, [&](Image& screen) {
    Vignette(screen, Rgb(0x100000), 0.9f);
    Colour gold = Rgb(0xffc050, 0.9f);
    screen.FillRect(40, 40, 984, 43, gold);
    screen.FillRect(40, 725, 984, 728, gold);
    CornerBrackets(screen, 28, 90, 5, Rgb(0xffe0a0));
    lettering.Draw(screen, "INFERNO", {Font::SansBold, 30, 1, 8}, HudLook(Rgb(0xffd080)), 60, 84);
    lettering.Draw(screen, "QUELLBRIGHT  ·  14", {Font::MonoBold, 22}, HudLook(Rgb(0xffd080)), 964, 708, Align::Right);
  });
}

// Scene 1's viewfinder: recording mark, camera names, corner marks and faint scanlines. It
// shows no running figures (a time code, a counter): on a still picture they would stand still.
Image PaintOg2(Lettering& lettering) {
  return ScreenPicture(1024, kScreenPanel, [&](Image& screen) {
    Scanlines(screen, 4, Rgb(0x000000, 0.08f));
    Colour white = Rgb(0xffffff, 0.9f);
    CornerBrackets(screen, 48, 70, 4, white);
    screen.FillEllipse(92, 96, 11, 11, Rgb(0xff2a3a));
    lettering.Draw(screen, "REC", {Font::SansBold, 28, 1, 3}, HudLook(Rgb(0xffffff)), 114, 106);
    lettering.Draw(screen, "CAM A  /  CAM B", {Font::MonoBold, 24}, HudLook(Rgb(0xffffff)), 936, 106, Align::Right);
    lettering.Draw(screen, "AUTO  ·  SP", {Font::MonoBold, 24}, HudLook(Rgb(0xffffff)), 88, 690);
    screen.FillRect(860, 672, 920, 696, Rgb(0xffffff, 0.85f));
    screen.FillRect(920, 678, 926, 690, Rgb(0xffffff, 0.85f));
    screen.FillRect(864, 676, 904, 692, Rgb(0x40d060));
    screen.Line(492, 384, 532, 384, 2, white);
    screen.Line(512, 364, 512, 404, 2, white);
  });
}

// Scene 18's ascent display: a visor darkening towards its rim, altitude ladder, speed tape,
// heading strip, and a flight marker ringed round the middle of the view, where the head
// always is, so that the head shows inside it. The tapes carry no figures: the head climbs
// hundreds of units under them.
Image PaintOg87(Lettering& lettering) {
  return ScreenPicture(1024, kScreenPanel, [&](Image& screen) {
    Vignette(screen, Rgb(0x040818), 0.45f);
    Colour green = Rgb(0x60ffb0, 0.95f);
    TextLook look = HudLook(Rgb(0x60ffb0));
    Ruler(screen, 120, 180, 120, 600, 30, 14, green);
    Ruler(screen, 904, 180, 904, 600, 30, -14, green);
    for (float y : {180.0f, 600.0f}) {  // the tapes' end stops
      screen.Line(104, y, 160, y, 3, green);
      screen.Line(864, y, 920, y, 3, green);
    }
    // The carets that mark the current altitude and speed on the tapes.
    for (auto [x, dx] : {std::pair{150.0f, 1.0f}, {874.0f, -1.0f}}) {
      screen.Line(x, 390, x + dx * 22, 378, 3, green);
      screen.Line(x, 390, x + dx * 22, 402, 3, green);
    }
    Ruler(screen, 312, 64, 712, 64, 20, 12, green);
    lettering.Draw(screen, "ALT", {Font::SansBold, 22, 1, 3}, look, 100, 160);
    lettering.Draw(screen, "SPD", {Font::SansBold, 22, 1, 3}, look, 924, 160, Align::Right);
    // The flight-path marker: a ring with wings and a fin.
    constexpr float kRing = 64;
    screen.StrokeEllipse(512, 384, kRing, kRing, 3, green);
    screen.Line(512 - kRing - 40, 384, 512 - kRing - 6, 384, 3, green);
    screen.Line(512 + kRing + 6, 384, 512 + kRing + 40, 384, 3, green);
    screen.Line(512, 384 - kRing - 6, 512, 384 - kRing - 26, 3, green);
    for (int side : {-1, 1}) {  // pitch bars
      screen.Line(512 + side * 150, 280, 512 + side * 230, 280, 2, green);
      screen.Line(512 + side * 150, 488, 512 + side * 230, 488, 2, green);
    }
    lettering.Draw(screen, "ASCENT  ·  QB-87", {Font::SansBold, 26, 1, 4}, look, 512, 700, Align::Centre);
  });
}

// Scene 15's tracking display: corner brackets, edge rulers, a reticle in the middle
// (the show also draws this picture tiny at the centre of the screen: the reticle remains).
Image PaintTech(Lettering& lettering) {
  return ScreenPicture(1024, kFullViewQuad, [&](Image& screen) {
    Colour cyan = Rgb(0x40e0ff, 0.9f);
    TextLook look = HudLook(Rgb(0x40e0ff));
    CornerBrackets(screen, 36, 110, 4, cyan);
    Ruler(screen, 200, 36, 824, 36, 40, 10, cyan);
    Ruler(screen, 200, 732, 824, 732, 40, -10, cyan);
    Reticle(screen, 512, 384, 60, cyan);
    lettering.Draw(screen, "TRACK 15", {Font::MonoBold, 22}, look, 60, 100);
    lettering.Draw(screen, "SIGNAL  ▲▲▲▲▲", {Font::MonoBold, 22}, look, 964, 100, Align::Right);
    lettering.Draw(screen, "QUELLBRIGHT", {Font::SansBold, 20, 1, 6}, look, 964, 700, Align::Right);
  });
}

// Scene 16's display: level meters up both sides, a hexagonal reticle, magenta and amber.
Image PaintTech1(Lettering& lettering) {
  return ScreenPicture(1024, kFullViewQuad, [&](Image& screen) {
    Colour magenta = Rgb(0xff40d0, 0.9f), amber = Rgb(0xffb030, 0.9f);
    Random random(16);
    for (int side : {0, 1}) {
      for (int i = 0; i < 14; ++i) {
        float level = random.Range(0.2f, 1.0f), x = side ? 940.0f : 52.0f, y = 640 - i * 36.0f;
        screen.FillRect(x, y, x + 32 * level, y + 24, i > 10 ? magenta : amber);
      }
    }
    for (int i = 0; i < 6; ++i) {
      float a0 = kPi / 6 + i * kPi / 3, a1 = a0 + kPi / 3;
      screen.Line(512 + 70 * std::cos(a0), 384 + 70 * std::sin(a0), 512 + 70 * std::cos(a1), 384 + 70 * std::sin(a1), 3,
                  magenta);
    }
    screen.FillEllipse(512, 384, 4, 4, amber);
    Ruler(screen, 240, 720, 784, 720, 32, -10, amber);
    lettering.Draw(screen, "DROVANE", {Font::SansBold, 30, 1, 10}, HudLook(Rgb(0xff40d0)), 512, 74, Align::Centre);
  });
}

// The framework's control texture: buttons, boxes, a slider and arrows on a 256 × 256 sheet.
Image PaintControls(Lettering& lettering) {
  Image sheet(256, 256);
  auto button = [&](float x0, float y0, float x1, float y1, uint32_t top, uint32_t bottom) {
    for (float y = y0; y < y1; ++y)
      sheet.FillRect(x0, y, x1, y + 1, MixColour(Rgb(top), Rgb(bottom), (y - y0) / (y1 - y0)));
    sheet.FillRect(x0, y0, x1, y0 + 1.5f, Rgb(0xffffff, 0.5f));
  };
  button(0, 0, 136, 54, 0x5a6aa0, 0x2a3060);    // button
  button(136, 0, 256, 54, 0x8a9ad0, 0x4a5090);  // button, pressed or hovered
  button(0, 54, 27, 81, 0xe0e4f0, 0xa0a8c0);    // check box
  sheet.Line(5, 67, 11, 74, 3, Rgb(0x20c060));
  sheet.Line(11, 74, 22, 59, 3, Rgb(0x20c060));
  sheet.FillEllipse(40, 67, 13, 13, Rgb(0xc0c8e0));  // radio button
  sheet.FillEllipse(40, 67, 6, 6, Rgb(0x2a3060));
  button(54, 54, 256, 81, 0x1a1e40, 0x2a3060);         // combo box / edit field
  button(0, 81, 256, 94, 0x3a4070, 0x3a4070);          // slider track
  sheet.FillEllipse(150, 111, 15, 15, Rgb(0xff2ad0));  // slider thumb
  for (int i = 0; i < 4; ++i) {                        // scroll arrows
    float x = 8 + i * 28, y = 150;
    sheet.FillRect(x - 8, y - 12, x + 18, y + 12, Rgb(0x3a4070));
    sheet.Line(x, y + (i % 2 ? -5 : 5), x + 5, y + (i % 2 ? 5 : -5), 2.5f, Rgb(0xffffff));
    sheet.Line(x + 5, y + (i % 2 ? 5 : -5), x + 10, y + (i % 2 ? -5 : 5), 2.5f, Rgb(0xffffff));
  }
  lettering.Draw(sheet, "QB", {Font::SansBold, 48}, HudLook(Rgb(0x40e0ff)), 200, 236, Align::Centre);
  return sheet;
}

}  // namespace

std::vector<PictureFile> OverlayPictures() {
  return {{"Textures/og1.png", PaintOg1},     {"Textures/og2.png", PaintOg2},   {"Textures/tech.png", PaintTech},
          {"Textures/tech1.png", PaintTech1}, {"Textures/og87.png", PaintOg87}, {"UI/DXUTControls.dds", PaintControls}};
}
