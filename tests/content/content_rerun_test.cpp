// A second run of the generator writes the same bytes as the build's run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Binary mode keeps the bytes untranslated, so the comparison is exact.
std::string Contents(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

TEST(ContentRerun, WritesIdenticalBytes) {
  // The process id keeps simultaneous runs apart. Clearing the folder first matters because ids
  // get reused, and leftovers would be compared and counted below.
  std::filesystem::path fresh =
      std::filesystem::temp_directory_path() / ("quellbright-content-" + std::to_string(getpid()));
  std::filesystem::remove_all(fresh);
  std::string command = std::string("\"") + QB_CONTENTGEN + "\" \"" + fresh.string() + "\"";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(fresh)) {
    if (!entry.is_regular_file()) continue;
    std::filesystem::path relative = std::filesystem::relative(entry.path(), fresh);
    std::filesystem::path built = std::filesystem::path(QB_CONTENT_ROOT) / relative;
    ASSERT_TRUE(std::filesystem::exists(built)) << relative;
    // Comparing inside EXPECT_TRUE keeps whole binary files out of the failure message.
    EXPECT_TRUE(Contents(entry.path()) == Contents(built)) << relative << " differs between runs";
    ++files;
  }
  std::filesystem::remove_all(fresh);
  // The loop walks the fresh folder alone, so a file the second run failed to write shows up just
  // here, in the total of 60. Adding content means changing this sum.
  EXPECT_EQ(files, 11u + 4u + 43u + 1u + 1u);  // meshes, effects, pictures, the control texture, the roll's words
}

}  // namespace
