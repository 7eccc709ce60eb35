/*
 * Holds the words of the closing roll in one table and writes that same table out as text rows, so
 * both uses share their wording and order.
 */
#include "closing_roll.h"

const std::vector<RollLine>& ClosingRoll() {
  using enum RollLineKind;
  // Built on the first call and shared by reference from then on; the texts are literals that last
  // as long as the program.
  static const std::vector<RollLine> roll = {
      {kTitle, "QUELLBRIGHT"},
      {kProduction, "a real-time production"},
      {kRole, "DIRECTION AND CODE"},
      {kName, "tindrekvist"},
      {kRole, "MESHES AND PICTURES"},
      {kName, "morell of fjellglimt"},
      {kRole, "MUSIC"},
      {kName, "saltvann audio"},
      {kRole, "EFFECTS"},
      {kName, "the glimmerhus crew"},
      {kRole, "PLATFORM"},
      {kName, "the quellbright crew"},
      {kHeading, "GREETINGS TO"},
      {kGreeting, "polarstille  ·  tundrasignal"},
      {kGreeting, "glimmerhus  ·  vektorvalen"},
      {kGreeting, "kaldkode  ·  bitfjell"},
      {kGreeting, "lysfanger  ·  frostbyrå"},
      {kGreeting, "nattravn  ·  skumringslaget"},
      {kNote, "every mesh, picture and note"},
      {kNote, "made by our own programs"},
      {kThanks, "thanks for watching"},
      {kSignature, "QB  ·  271"},
  };
  return roll;
}

std::string ClosingRollText() {
  // Indexed by the enum's value, so the order must match RollLineKind: kHeading is 4 and finds
  // "heading". A new kind needs its name at the same position.
  static const char* const kNames[] = {"title",    "production", "role",   "name",     "heading",
                                       "greeting", "note",       "thanks", "signature"};
  std::string text;
  for (const RollLine& line : ClosingRoll()) {
    text += kNames[static_cast<int>(line.kind)];
    text += '\t';
    text += line.text;
    text += '\n';
  }
  return text;
}
