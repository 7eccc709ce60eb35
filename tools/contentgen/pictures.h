// pictures.h — every picture the show loads, each painted for the place it is seen.
//
// ShowPictures lists the files (relative to the content root, "Textures/hrk.png",
// "UI/DXUTControls.dds") with the painter that makes each one. Sizes are powers of two;
// where the show stretches a picture (a 4:3 screen, a portrait card, a wrapped cylinder)
// the painter lays it out for the stretched shape. Lettering names only this production
// and made-up crews. The painters are grouped by kind: scenery (pictures_scenery.cpp),
// lettering (pictures_lettering.cpp) and overlays and frames (pictures_overlays.cpp).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "image.h"
#include "text_renderer.h"

struct PictureFile {
  std::string path;
  std::function<Image(Lettering& lettering)> paint;
};

std::vector<PictureFile> ShowPictures();

// The three groups, in file order within each.
std::vector<PictureFile> SceneryPictures();
std::vector<PictureFile> LetteringPictures();
std::vector<PictureFile> OverlayPictures();
