// help_text.h — what -help prints: the switches, the keys, the exit statuses and where
// the content is looked for.
//
// Each section is a title line ending in ":", perhaps a paragraph made with
// HelpParagraph (two spaces, then the text), and rows made with HelpRow: two spaces, the
// term, two or more spaces, the text. WrapHelpText wraps it for a screen: a row's text
// goes on under its own column, a paragraph's under its first line. The build turns the
// program's own -help output into its manual page by that layout, so a row added to any
// section appears in both.
#pragma once

#include <string>
#include <string_view>

std::string ProgramHelpText();

// One row of a section, the texts lined up in one column.
std::string HelpRow(std::string_view term, std::string_view text);
// A paragraph of a section, under its title.
std::string HelpParagraph(std::string_view text);

// The text wrapped at spaces to lines of at most `columns` (a word longer than a line
// stands alone on one).
std::string WrapHelpText(const std::string& text, size_t columns);
// The width -help wraps to: the terminal's that stdout is, else 80.
size_t HelpColumns();
