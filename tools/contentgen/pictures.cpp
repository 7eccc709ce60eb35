// pictures.cpp — the catalogue of pictures, gathered from the three groups.
#include "pictures.h"

std::vector<PictureFile> ShowPictures() {
  std::vector<PictureFile> all;
  for (auto group : {SceneryPictures, LetteringPictures, OverlayPictures}) {
    for (PictureFile& file : group()) all.push_back(std::move(file));
  }
  return all;
}
