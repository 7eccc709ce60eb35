// help_text.h — what -help prints: the switches, the keys, the exit statuses and where
// the content is looked for.
//
// Each section is a title line ending in ":" (a note in brackets may stand before the
// colon) followed by rows made with HelpRow: two spaces, the term, two or more spaces,
// the text, all on one line. The build turns the program's own -help output into its
// manual page by that layout, so a row added to any section appears in both.
#pragma once

#include <string>
#include <string_view>

std::string ProgramHelpText();

// One row of a section, the texts lined up in one column.
std::string HelpRow(std::string_view term, std::string_view text);
