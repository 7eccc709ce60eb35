// effects.h — the text of the show's four effect files (format: docs/effects.md).
//
// Every effect declares the nine parameters the draws set by name and one technique:
// Fade (cards, overlays, echo panels), Zarvel (the screen panels), Test (the sphere
// layers and the fire and logo spheres) and Drovane (the figure of the beat scenes).
// docs/effects.md, "The show's effects", says what each one computes.
#pragma once

#include <string>
#include <vector>

struct EffectFile {
  std::string name;  // "Fade.fx"
  std::string text;
};

std::vector<EffectFile> ShowEffects();
