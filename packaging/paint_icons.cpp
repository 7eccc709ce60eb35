// paint_icons: writes the program's icon, the same picture its window shows, at the sizes
// desktops look for, as FOLDER/hicolor/SIZExSIZE/apps/NAME.png.
// Usage: paint_icons FOLDER NAME
#include <SDL.h>
#include <stb/stb_image_write.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "window/window_icon.h"

namespace {

constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

bool WriteIcon(const std::filesystem::path& file, int size) {
  SDL_Surface* icon = DrawWindowIcon(size);
  if (!icon) return false;
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  const bool written = !error && stbi_write_png(file.c_str(), size, size, 4, icon->pixels, icon->pitch) != 0;
  SDL_FreeSurface(icon);
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: paint_icons FOLDER NAME\n");
    return 2;
  }
  for (int size : kIconSizes) {
    const std::string sizeName = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path file =
        std::filesystem::path(argv[1]) / "hicolor" / sizeName / "apps" / (std::string(argv[2]) + ".png");
    if (!WriteIcon(file, size)) {
      std::fprintf(stderr, "paint_icons: %s: cannot be written\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
