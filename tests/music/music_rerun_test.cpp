// The music is the same on every run, byte for byte: a second run of the generator, in a
// process of its own, writes the files the build's run wrote.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string Contents(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(MusicRerun, WritesTheBuildsFilesByteForByte) {
  const std::filesystem::path fresh =
      std::filesystem::temp_directory_path() / ("quellbright-music-" + std::to_string(getpid()));
  std::filesystem::remove_all(fresh);
  const std::string command = std::string("\"") + QB_MUSICGEN + "\" \"" + fresh.string() + "\" > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  for (const char* file : {"Data/music.mp3", "Data/loading.mp3"}) {
    const std::string rendered = Contents(fresh / file), built = Contents(std::filesystem::path(QB_BUILD_DIR) / file);
    ASSERT_FALSE(built.empty()) << file;
    EXPECT_TRUE(rendered == built) << file << " differs between runs";
  }
  std::filesystem::remove_all(fresh);
}

}  // namespace
