// man_page: writes the program's manual page from its template, the program's own -help
// output and the content it is installed with, so the page lists what -help lists.
// Usage: man_page TEMPLATE HELP_TEXT OUTPUT CONTENT_ROOT PREFIX CONTENT_FOLDER FOLDER...
//
// The help text is read by its layout (platform/framework/switches/help_text.h): a line at the
// left margin ending in ":" opens a section (a note in brackets before the colon becomes
// its first paragraph), "  TERM  TEXT" rows become tagged paragraphs, a deeper-indented
// line continues the row above and any other line is a paragraph, continued by the lines
// right under it (-help wraps to 80 columns when it is not on a terminal). "Switches" is named
// OPTIONS, as manual pages name it, and "Switches for testing" and the like become its
// subsections ("For testing"); every other title is kept, in capitals. The template's
// line `.\" help sections` is replaced by those sections. In FILES, PREFIX stands for the
// prefix the page is installed under, and each FOLDER of the content (under CONTENT_ROOT
// here, PREFIX/CONTENT_FOLDER once installed) gets a row saying what it holds.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr std::string_view kSectionsMarker = ".\\\" help sections";

struct Row {
  std::string term;  // empty for a paragraph
  std::string text;
};

struct Section {
  std::string title;
  std::vector<Row> rows;
  bool subsection = false;  // of OPTIONS
};

std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Capitals(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

constexpr std::string_view kSwitches = "Switches";

// "Title (note):" opens a section; returns false for any other line.
bool ParseTitle(const std::string& line, Section& section) {
  if (line.empty() || line[0] == ' ' || line.back() != ':') return false;
  std::string head = line.substr(0, line.size() - 1);
  size_t open = head.find(" (");
  section.title = head.substr(0, open);
  if (section.title == kSwitches) {
    section.title = "OPTIONS";
  } else if (section.title.starts_with(std::string(kSwitches) + " ")) {
    section.title.erase(0, kSwitches.size() + 1);
    section.title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(section.title[0])));
    section.subsection = true;
  } else {
    section.title = Capitals(section.title);
  }
  if (open != std::string::npos && head.back() == ')') {
    std::string note = head.substr(open + 2, head.size() - open - 3);
    if (!note.empty()) note[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(note[0])));
    section.rows.push_back({"", note + "."});
  }
  return true;
}

std::vector<Section> ParseHelp(const std::string& help) {
  std::vector<Section> sections;
  std::istringstream lines(help);
  bool inParagraph = false;  // the line before was a paragraph's, which a wrapped line continues
  for (std::string line; std::getline(lines, line);) {
    Section title;
    if (ParseTitle(line, title)) {
      sections.push_back(title);
      inParagraph = false;
      continue;
    }
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) {
      inParagraph = false;
      continue;
    }
    if (sections.empty()) sections.push_back({"DESCRIPTION", {}});
    std::vector<Row>& rows = sections.back().rows;
    const size_t gap = line.find("  ", start);
    if (start == 2 && gap != std::string::npos) {
      rows.push_back({line.substr(start, gap - start), line.substr(line.find_first_not_of(' ', gap))});
      inParagraph = false;
    } else if (start > 2 && !rows.empty() && !rows.back().term.empty()) {
      rows.back().text.append(" ").append(line, start);
    } else if (inParagraph) {
      rows.back().text.append(" ").append(line, start);
    } else {
      rows.push_back({"", line.substr(start)});
      inParagraph = true;
    }
  }
  return sections;
}

// Text as roff reads it literally: backslashes and hyphens escaped, no line taken for a
// request.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\')
      out += "\\e";
    else if (c == '-')
      out += "\\-";
    else
      out += c;
  }
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

// What a content file is, by its extension.
struct ContentKind {
  std::vector<std::string> extensions;
  const char* one;
  const char* many;
};
const ContentKind kContentKinds[] = {{{".x"}, "mesh", "meshes"},
                                     {{".fx"}, "effect", "effects"},
                                     {{".mp3"}, "piece of music", "pieces of music"},
                                     {{".bmp", ".dds", ".jpg", ".png"}, "picture", "pictures"}};

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// "11 meshes (.X), 4 effects (.fx) and 2 pieces of music (.mp3)": what FOLDER holds.
std::string FolderSummary(const std::filesystem::path& folder) {
  std::vector<std::string> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (entry.is_regular_file()) files.push_back(entry.path().extension().string());
  std::vector<std::string> parts;
  for (const ContentKind& kind : kContentKinds) {
    size_t count = 0;
    std::vector<std::string> seen;  // as the files spell them
    for (const std::string& extension : files) {
      if (std::find(kind.extensions.begin(), kind.extensions.end(), Lower(extension)) == kind.extensions.end())
        continue;
      ++count;
      if (std::find(seen.begin(), seen.end(), extension) == seen.end()) seen.push_back(extension);
    }
    if (count == 0) continue;
    std::sort(seen.begin(), seen.end());
    std::string spelled;
    for (const std::string& extension : seen) spelled += (spelled.empty() ? "" : ", ") + extension;
    parts.push_back(std::to_string(count) + " " + (count == 1 ? kind.one : kind.many) + " (" + spelled + ")");
  }
  std::string summary;
  for (size_t i = 0; i < parts.size(); ++i)
    summary += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  return summary.empty() ? "nothing" : summary;
}

std::vector<Row> ContentRows(const std::filesystem::path& root, const std::string& installedRoot,
                             const std::vector<std::string>& folders) {
  std::vector<Row> rows;
  for (const std::string& folder : folders)
    rows.push_back({installedRoot + "/" + folder + "/", FolderSummary(root / folder)});
  return rows;
}

std::string ReplacedAll(std::string text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

std::string Roff(const std::vector<Section>& sections) {
  std::string out;
  for (const Section& section : sections) {
    out += (section.subsection ? ".SS " : ".SH ") + Escaped(section.title) + "\n";
    for (const Row& row : section.rows) {
      if (row.term.empty())
        out += (&row == &section.rows.front() ? "" : ".PP\n") + Escaped(row.text) + "\n";
      else
        out += ".TP\n\\fB" + Escaped(row.term) + "\\fR\n" + Escaped(row.text) + "\n";
    }
  }
  return out;
}

int Fail(const char* file, const char* reason) {
  std::fprintf(stderr, "man_page: %s: %s\n", file, reason);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 7) {
    std::fprintf(stderr, "usage: man_page TEMPLATE HELP_TEXT OUTPUT CONTENT_ROOT PREFIX CONTENT_FOLDER FOLDER...\n");
    return 2;
  }
  std::optional<std::string> page = ReadFile(argv[1]);
  if (!page) return Fail(argv[1], "cannot be read");
  const size_t marker = page->find(kSectionsMarker);
  if (marker == std::string::npos) return Fail(argv[1], "has no line .\\\" help sections");
  const std::optional<std::string> help = ReadFile(argv[2]);
  if (!help) return Fail(argv[2], "cannot be read");
  std::vector<Section> sections = ParseHelp(*help);
  if (sections.empty()) return Fail(argv[2], "holds no help text");

  auto files = std::find_if(sections.begin(), sections.end(), [](const Section& s) { return s.title == "FILES"; });
  if (files == sections.end()) files = sections.insert(sections.end(), {"FILES", {}});
  const std::string prefix = argv[5];
  for (Row& row : files->rows) {
    row.term = ReplacedAll(row.term, "PREFIX", prefix);
    row.text = ReplacedAll(row.text, "PREFIX", prefix);
  }
  std::vector<Row> content =
      ContentRows(argv[4], prefix + "/" + argv[6], std::vector<std::string>(argv + 7, argv + argc));
  files->rows.insert(files->rows.end(), content.begin(), content.end());

  page->replace(marker, kSectionsMarker.size() + 1, Roff(sections));
  std::ofstream out(argv[3], std::ios::binary);
  if (!(out << *page)) return Fail(argv[3], "cannot be written");
  return 0;
}
