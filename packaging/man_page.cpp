// man_page: writes the program's manual page from its template, the program's own -help
// output and the content it is installed with, so the page lists what -help lists.
// Usage: man_page TEMPLATE HELP_TEXT OUTPUT CONTENT_ROOT INSTALLED_ROOT FOLDER...
//
// The help text is read by its layout (platform/framework/switches/help_text.h): a line at the
// left margin ending in ":" opens a section (a note in brackets before the colon becomes
// its first paragraph), "  TERM  TEXT" rows become tagged paragraphs, a deeper-indented
// line continues the row above and any other line is a paragraph. "Switches" is named
// OPTIONS, as manual pages name it; every other title is kept, in capitals. The template's
// line `.\" help sections` is replaced by those sections; the files in each FOLDER under
// CONTENT_ROOT are listed at the end of FILES, under the name INSTALLED_ROOT/FOLDER/.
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

std::string SectionName(const std::string& title) {
  return title == "Switches" ? "OPTIONS" : Capitals(title);
}

// "Title (note):" opens a section; returns false for any other line.
bool ParseTitle(const std::string& line, Section& section) {
  if (line.empty() || line[0] == ' ' || line.back() != ':') return false;
  std::string head = line.substr(0, line.size() - 1);
  size_t open = head.find(" (");
  section.title = SectionName(head.substr(0, open));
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
  for (std::string line; std::getline(lines, line);) {
    Section title;
    if (ParseTitle(line, title)) {
      sections.push_back(title);
      continue;
    }
    const size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    if (sections.empty()) sections.push_back({"DESCRIPTION", {}});
    std::vector<Row>& rows = sections.back().rows;
    const size_t gap = line.find("  ", start);
    if (start == 2 && gap != std::string::npos) {
      rows.push_back({line.substr(start, gap - start), line.substr(line.find_first_not_of(' ', gap))});
    } else if (start > 2 && !rows.empty() && !rows.back().term.empty()) {
      rows.back().text.append(" ").append(line, start);
    } else {
      rows.push_back({"", line.substr(start)});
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

std::vector<Row> ContentRows(const std::filesystem::path& root, const std::string& installedRoot,
                             const std::vector<std::string>& folders) {
  std::vector<Row> rows;
  for (const std::string& folder : folders) {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(root / folder, error))
      if (entry.is_regular_file()) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string list;
    for (const std::string& name : names) list += (list.empty() ? "" : ", ") + name;
    rows.push_back({installedRoot + "/" + folder + "/", list});
  }
  return rows;
}

std::string Roff(const std::vector<Section>& sections) {
  std::string out;
  for (const Section& section : sections) {
    out += ".SH " + Escaped(section.title) + "\n";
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
  if (argc < 6) {
    std::fprintf(stderr, "usage: man_page TEMPLATE HELP_TEXT OUTPUT CONTENT_ROOT INSTALLED_ROOT FOLDER...\n");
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
  std::vector<Row> content = ContentRows(argv[4], argv[5], std::vector<std::string>(argv + 6, argv + argc));
  files->rows.insert(files->rows.end(), content.begin(), content.end());

  page->replace(marker, kSectionsMarker.size() + 1, Roff(sections));
  std::ofstream out(argv[3], std::ios::binary);
  if (!(out << *page)) return Fail(argv[3], "cannot be written");
  return 0;
}
