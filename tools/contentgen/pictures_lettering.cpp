#include "pictures.h"
std::vector<PictureFile> LetteringPictures() {
  return {};
}
