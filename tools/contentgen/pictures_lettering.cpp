// pictures_lettering.cpp — the pictures that are mostly words: title cards, caption,
// closing roll, greetings, beat numbers, the corner sign, the logo bands and the loading
// screen.
#include <algorithm>
#include <cmath>

#include "closing_roll.h"
#include "noise.h"
#include "picture_canvas.h"
#include "pictures.h"

namespace {

// Light lettering that reads over sky, fire and fog alike.
const TextLook kBright{Rgb(0xffffff), Rgb(0xbfeaff), Rgb(0x140a30), 4, Rgb(0xff2ad0, 0.55f), 10};
const TextLook kGold{Rgb(0xfff4c0), Rgb(0xffa020), Rgb(0x2a0a00), 4, Rgb(0xff5a00, 0.6f), 12};
// Dark lettering haloed in white, for the closing roll over the bright tunnel.
const TextLook kHaloed{Rgb(0x1a1050), Rgb(0x4a1a7a), Rgb(0xffffff, 0.95f), 4, Rgb(0xffffff, 0.7f), 12};

// A short rule of three colours, the production's accent.
void AccentRule(Image& image, float centreX, float y, float width, float height) {
  const uint32_t colours[3] = {0x20c8ff, 0xff2ad0, 0xffb020};
  for (int i = 0; i < 3; ++i) {
    float x0 = centreX - width / 2 + i * width / 3;
    image.FillRect(x0 + 2, y, x0 + width / 3 - 2, y + height, Rgb(colours[i]));
  }
}

// Title cards: seen at 28.8 × 16.3 units in the middle of the white opening, painted at that
// shape. Each is a band of the loading screen's dusk, so the opening keeps a strong picture
// while the fog around it is still empty; the cards cross-fade in place.
Image TitleCard(Lettering& lettering, const char* small, const char* large, const char* below) {
  return Stretched(901, 512, 1024, 512, [&](Image& card) {
    constexpr float kTop = 122, kBottom = 408, kLeft = 46, kRight = 855;
    Image band(901, 512);
    band.Shade([&](float, float v) {
      float y = v * 512;
      if (y < kTop || y > kBottom) return Colour{0, 0, 0, 0};
      float t = (y - kTop) / (kBottom - kTop);
      return MixColour(MixColour(Rgb(0x140a3a), Rgb(0xb03a80), std::pow(t, 1.4f)), Rgb(0xffa060),
                       Smoothstep(0.8f, 1.0f, t));
    });
    // The band's ends fade out, so it reads as light on the fog rather than a box.
    for (int y = 0; y < 512; ++y) {
      for (int x = 0; x < 901; ++x) {
        float fade = Smoothstep(kLeft, kLeft + 90, x) * Smoothstep(kRight, kRight - 90, x);
        Colour& c = band.At(x, y);
        c = {c.r * fade, c.g * fade, c.b * fade, c.a * fade};
      }
    }
    card.Composite(band, 0, 0);
    lettering.Draw(card, small, {Font::SansBold, 36, 1, 6}, kBright, 450, 178, Align::Centre);
    lettering.Draw(card, large, lettering.Fit(large, {Font::SansBold, 124, 1, 4}, 720), kBright, 450, 296,
                   Align::Centre);
    AccentRule(card, 450, 322, 420, 10);
    lettering.Draw(card, below, {Font::SerifBold, 34}, kBright, 450, 380, Align::Centre);
  });
}

Image PaintStart1(Lettering& l) {
  return TitleCard(l, "THE QUELLBRIGHT CREW", "presents", "a journey in light and sound");
}
Image PaintStart2(Lettering& l) {
  return TitleCard(l, "A REAL-TIME DEMO", "QUELLBRIGHT", "made for the big screen");
}
Image PaintStart3(Lettering& l) {
  return TitleCard(l, "271 SECONDS", "let go", "of the ground, of the light");
}

// The caption beside the island, seen as a portrait card 28.8 wide and 38 tall just left of
// the middle of the view, where the island sits: the plate keeps to the card's left two
// thirds so that the island, however close the cameras bring it, stays clear of the words.
Image PaintCaption(Lettering& lettering) {
  return Stretched(388, 512, 512, 512, [&](Image& card) {
    constexpr float kLeft = 24, kRight = 246, kText = 48, kTextWidth = kRight - kText - 14;
    card.FillRect(kLeft, 40, kRight, 472, Rgb(0x100828, 0.5f));
    card.FillRect(kLeft, 40, kLeft + 8, 472, Rgb(0xff2ad0));
    lettering.Draw(card, "CHAPTER TWO", lettering.Fit("CHAPTER TWO", {Font::SansBold, 30, 1, 5}, kTextWidth), kBright,
                   kText, 112);
    lettering.Draw(card, "THE", {Font::SansBold, 46}, kBright, kText - 2, 184);
    lettering.Draw(card, "ISLAND", lettering.Fit("ISLAND", {Font::SansBold, 80, 0.82f}, kTextWidth), kGold, kText - 2,
                   270);
    AccentRule(card, (kText + kRight - 14) / 2, 306, kTextWidth, 8);
    for (auto [line, baseline] : {std::pair{"two cameras,", 376.0f}, {"one shore", 418.0f}})
      lettering.Draw(card, line, lettering.Fit("two cameras,", {Font::SerifBold, 34}, kTextWidth), kBright, kText,
                     baseline);
  });
}

// The closing roll: seen 86.4 × 172.8 units (the shape of the texture) through a view 60
// tall, so about a third of it shows at a time as it rises; the lines are sized for that.
struct RollLook {
  TextStyle style;
  float gapAfter;     // from this line's baseline to the next one's
  float spaceBefore;  // added when the line before is of another kind
};

RollLook RollLookOf(RollLineKind kind) {
  const TextStyle role{Font::SansBold, 16, 1, 3}, small{Font::SerifBold, 20};
  switch (kind) {
    case RollLineKind::kTitle:
      return {{Font::SansBold, 46, 0.9f, 2}, 34, 0};
    case RollLineKind::kProduction:
      return {{Font::SerifBold, 22}, 24, 0};
    case RollLineKind::kRole:
      return {role, 28, 0};
    case RollLineKind::kName:
      return {{Font::SerifBold, 26}, 48, 0};
    case RollLineKind::kHeading:
      return {role, 32, 10};
    case RollLineKind::kGreeting:
      return {small, 28, 0};
    case RollLineKind::kNote:
      return {small, 26, 30};
    case RollLineKind::kThanks:
      return {{Font::SansBold, 32}, 44, 32};
    case RollLineKind::kSignature:
      return {{Font::MonoBold, 22}, 0, 0};
  }
  return {};
}

Image PaintClosingRoll(Lettering& lettering) {
  Image roll(512, 1024);
  float y = 120;
  const RollLine* previous = nullptr;
  for (const RollLine& line : ClosingRoll()) {
    const RollLook look = RollLookOf(line.kind);
    if (previous && previous->kind != line.kind) y += look.spaceBefore;
    lettering.Draw(roll, line.text, lettering.Fit(line.text, look.style, 400), kHaloed, 256, y, Align::Centre);
    y += look.gapAfter;
    // The production line is underlined with the accent, as the title cards are.
    if (line.kind == RollLineKind::kProduction) {
      AccentRule(roll, 256, y - 8, 200, 6);
      y += 46;
    }
    previous = &line;
  }
  return roll;
}

// The beat counter's cards, seen at 2:1 like the texture.
Image NumberCard(Lettering& lettering, const char* digit, const char* word) {
  Image card(512, 256);
  lettering.Draw(card, digit, {Font::SansBold, 190}, kBright, 200, 205, Align::Centre);
  lettering.Draw(card, word, {Font::SansBold, 40, 1, 6}, kGold, 300, 150);
  return card;
}

// A greeting plate wraps around a squat cylinder about 4.9 times as wide as tall, and the
// camera, close beside it, reads about a third of it. So the two crews alternate round it
// six times, each name on two lines in a sixth of the band: whichever way the plate has
// turned, one whole name faces the camera.
struct CrewName {
  const char* first;
  const char* second;
};
Image GreetingBand(Lettering& lettering, CrewName one, CrewName other) {
  constexpr float kWidth = 1254, kSlot = kWidth / 6;
  return Stretched(1254, 256, 1024, 256, [&](Image& band) {
    for (int slot = 0; slot < 6; ++slot) {
      const CrewName& crew = slot % 2 ? other : one;
      float x = kSlot * (slot + 0.5f);
      // A dark plate behind the name, so it reads over the flame inside the band.
      band.FillRect(x - kSlot * 0.36f, 72, x + kSlot * 0.36f, 232, Rgb(0x140a30, 0.62f));
      band.FillRect(x - kSlot * 0.36f, 72, x + kSlot * 0.36f, 77, Rgb(0xff2ad0));
      lettering.Draw(band, "greetings to", lettering.Fit("greetings to", {Font::SerifBold, 30}, kSlot * 0.76f), kBright,
                     x, 42, Align::Centre);
      // Both lines at the size of the wider one.
      TextStyle name = lettering.Fit(crew.first, {Font::SansBold, 80, 0.8f, 1}, kSlot * 0.66f);
      name = lettering.Fit(crew.second, name, kSlot * 0.66f);
      lettering.Draw(band, crew.first, name, kGold, x, 142, Align::Centre);
      lettering.Draw(band, crew.second, name, kGold, x, 218, Align::Centre);
    }
  });
}

// The corner sign over the opening, seen 3:1.
Image PaintSign(Lettering& lettering) {
  return Stretched(384, 128, 512, 128, [&](Image& sign) {
    sign.FillRect(6, 14, 378, 114, Rgb(0x100828, 0.72f));
    sign.FillRect(6, 14, 378, 20, Rgb(0x20c8ff));
    sign.FillEllipse(38, 64, 13, 13, Rgb(0xff2a4a));
    lettering.Draw(sign, "QUELLBRIGHT", {Font::SansBold, 40, 0.95f, 1}, kBright, 64, 78);
    lettering.Draw(sign, "LIVE  ·  271 s", {Font::MonoBold, 20}, kBright, 66, 104);
  });
}

// The logo band around the sphere that shells the fire: transparent but for the name,
// twice around, between two rings of beads.
Image PaintLogoBand(Lettering& lettering, const TextLook& look, uint32_t beads) {
  Image band(1024, 512);
  TextStyle name = lettering.Fit("QUELLBRIGHT", {Font::SansBold, 92, 1, 4}, 440);
  for (float x : {256.0f, 768.0f}) lettering.Draw(band, "QUELLBRIGHT", name, look, x, 290, Align::Centre);
  for (float y : {172.0f, 340.0f}) {
    for (int i = 0; i < 64; ++i) band.FillEllipse(8 + 16 * i, y, 4, 4, Rgb(beads));
    band.FillRect(0, y - 1, 1024, y + 1, Rgb(beads, 0.8f));
  }
  return band;
}

Image PaintHrk(Lettering& l) {
  return PaintLogoBand(l, kGold, 0xfff0c0);
}

// A red seal: the monogram in a ring.
Image PaintHrkRedz(Lettering& lettering) {
  Image seal(512, 512);
  seal.FillEllipse(256, 256, 230, 230, Rgb(0x8a0a1a));
  seal.StrokeEllipse(256, 256, 210, 210, 10, Rgb(0xffd0a0));
  lettering.Draw(seal, "QB", {Font::SerifBold, 250}, {Rgb(0xffffff), Rgb(0xffb0a0), Rgb(0x3a0008), 4, {}, 0}, 256, 345,
                 Align::Centre);
  return seal;
}

// The floor disc: u runs around it, v from its centre (0) to its rim (1). Rays at the
// centre, the name running round the rim with its letters' tops towards the middle.
Image PaintHrkRedz2(Lettering& lettering) {
  // Painted at the shape of the text band seen on the disc, about 4.4 times wider.
  return Stretched(2240, 512, 512, 512, [&](Image& disc) {
    disc.Shade([](float u, float v) {
      bool ray = std::fmod(u * 24, 1.0f) < 0.5f;
      Colour centre = ray ? Rgb(0xff3a3a) : Rgb(0x9a0a1a);
      Colour rim = std::fmod(u * 96, 1.0f) < 0.5f ? Rgb(0xffd040) : Rgb(0xff8a10);
      return v < 0.58f ? centre : v > 0.86f ? rim : Rgb(0x2a0410);
    });
    // Four names round the rim, each within its quarter so none is cut at the wrap.
    const char* name = "QUELLBRIGHT  •";
    TextStyle style = lettering.Fit(name, {Font::SansBold, 58, 1, 6}, 500);
    for (int i = 0; i < 4; ++i) {
      lettering.Draw(disc, name, style, {Rgb(0xffe0a0), Rgb(0xffa040), {}, 0, {}, 0}, 280 + 560 * i, 404,
                     Align::Centre);
    }
  });
}

// The loading screen, laid out on the 1024 × 768 screen: the name over a dusk sky, hills,
// and a light plate where the program writes what it is loading (black, at 432, 584).
Image PaintLoading(Lettering& lettering) {
  return ScreenPicture(1024, kFullViewQuad, [&](Image& screen) {
    screen.Shade([](float u, float v) {
      Colour sky = MixColour(Rgb(0x140a3a), Rgb(0xd04a8a), std::pow(v / 0.7f, 1.6f));
      sky = MixColour(sky, Rgb(0xffb070), Smoothstep(0.55f, 0.72f, v));
      float hill = 0.66f + 0.05f * Fbm(u * 5, 1.5f, 0.2f, 4);
      return v > hill ? MixColour(Rgb(0x24103a), Rgb(0x08040e), Clamp01((v - hill) * 4)) : sky;
    });
    Random random(7);
    for (int i = 0; i < 160; ++i)
      screen.Glow(random.Range(0, 1024), random.Range(0, 330), 1.2f, {1, 1, 1, random.Range(0.3f, 0.9f)});
    lettering.Draw(screen, "QUELLBRIGHT", {Font::SansBold, 118, 1, 6}, kBright, 512, 300, Align::Centre);
    AccentRule(screen, 512, 336, 520, 10);
    lettering.Draw(screen, "a real-time demo by the quellbright crew", {Font::SerifBold, 30}, kBright, 512, 392,
                   Align::Centre);
    // The label plate: light, with room for the longest label the loader writes.
    screen.FillRect(412, 566, 1004, 638, Rgb(0xf6f2ff, 0.96f));
    screen.FillRect(412, 566, 420, 638, Rgb(0xff2ad0));
    lettering.Draw(screen, "now loading", {Font::SerifBold, 28}, kBright, 396, 612, Align::Right);
  });
}

}  // namespace

std::vector<PictureFile> LetteringPictures() {
  return {{"Textures/loading.jpg", PaintLoading},
          {"Textures/hrk.png", PaintHrk},
          {"Textures/og3.png", PaintClosingRoll},
          {"Textures/1.png", [](Lettering& l) { return NumberCard(l, "1", "ONE"); }},
          {"Textures/2.png", [](Lettering& l) { return NumberCard(l, "2", "TWO"); }},
          {"Textures/3.png", [](Lettering& l) { return NumberCard(l, "3", "THREE"); }},
          {"Textures/4.png", [](Lettering& l) { return NumberCard(l, "4", "FOUR"); }},
          {"Textures/greet1.png",
           [](Lettering& l) {
             return GreetingBand(l, {"POLAR", "STILLE"}, {"TUNDRA", "SIGNAL"});
           }},
          {"Textures/greet2.png",
           [](Lettering& l) {
             return GreetingBand(l, {"GLIMMER", "HUS"}, {"VEKTOR", "VALEN"});
           }},
          {"Textures/greet3.png",
           [](Lettering& l) {
             return GreetingBand(l, {"KALD", "KODE"}, {"BIT", "FJELL"});
           }},
          {"Textures/greet4.png",
           [](Lettering& l) {
             return GreetingBand(l, {"LYS", "FANGER"}, {"FROST", "BYRÅ"});
           }},
          {"Textures/greet5.png",
           [](Lettering& l) {
             return GreetingBand(l, {"NATT", "RAVN"}, {"SKUMRINGS", "LAGET"});
           }},
          {"Textures/greet.png",
           [](Lettering& l) {
             return GreetingBand(l, {"EVERY", "CREW"}, {"WE HAVE", "MET"});
           }},
          {"Textures/dt0.png", PaintCaption},
          {"Textures/start1.png", PaintStart1},
          {"Textures/start2.png", PaintStart2},
          {"Textures/start3.png", PaintStart3},
          {"Textures/bbb.png", PaintSign},
          {"Textures/hrkredz.png", PaintHrkRedz},
          {"Textures/hrkredz2.png", PaintHrkRedz2}};
}
