// closing_roll.h — the words of the closing roll, in the order they rise: the title, the
// production line, who made what, the greetings and the sign-off.
//
// The painter of Textures/og3.png lays them out by kind (pictures_lettering.cpp);
// ClosingRollText gives the same lines as "kind<TAB>text" rows, which contentgen writes to
// closing-roll.txt beside the content tree for the browser page's start panel. Only the
// words live here: sizes, fonts and spacing belong to the painter.
#pragma once

#include <string>
#include <vector>

enum class RollLineKind { kTitle, kProduction, kRole, kName, kHeading, kGreeting, kNote, kThanks, kSignature };

struct RollLine {
  RollLineKind kind;
  const char* text;  // UTF-8
};

const std::vector<RollLine>& ClosingRoll();

// One row a line, "role\tMUSIC\n", the kinds named in lower case.
std::string ClosingRollText();
