/*
 * Turns the preprocessed text of an effect file into an FxSource. Tokenize cuts the text into
 * views, and Reader walks them once, by recursive descent, collecting parameters, samplers and
 * techniques. Meanwhile it overwrites effect syntax with spaces in a copy of the text, so that
 * offsets and lines keep matching the tokens. Edits that change the length, namely type rewrites
 * and generated entry points, wait until the walk is over. A function has to precede the technique
 * that names it, because shader calls are resolved as they are read. The first error ends the walk
 * with its line and message.
 */
#include "fx_reader.h"

#include <platform/float_chars.h>
#include <strings.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <regex>
#include <sstream>

namespace effect {
namespace {

// Keywords are plain identifiers, told apart by their text where they matter. A Symbol is a single
// character, so "==" arrives as two tokens.
enum class TokenKind { End, Identifier, Number, String, Symbol };

// The text is a view into the buffer given to Tokenize, which must outlive the tokens; whatever
// goes into FxSource is copied into strings first.
struct Token {
  TokenKind kind = TokenKind::End;
  std::string_view text;
  size_t offset = 0;  // in the expanded text
  int line = 1;
};

// The cast matters: isalpha and isdigit are undefined for negative values, which a plain char
// holds for bytes above 127 where char is signed.
bool IsIdentifierStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}
bool IsIdentifierChar(char c) {
  return IsIdentifierStart(c) || std::isdigit(static_cast<unsigned char>(c));
}

// The whole text in tokens, following the preprocessor's #line directives.
std::vector<Token> Tokenize(std::string_view text) {
  std::vector<Token> tokens;
  size_t at = 0;
  int line = 1;
  bool lineStart = true;
  while (at < text.size()) {
    char c = text[at];
    if (c == '\n') {
      ++line;
      ++at;
      lineStart = true;
      continue;
    }
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++at;
      continue;
    }
    if (c == '#' && lineStart) {  // "#line 12" names the next line; other directives are gone
      size_t end = text.find('\n', at);
      std::string_view directive = text.substr(at, end == std::string_view::npos ? text.size() - at : end - at);
      if (directive.compare(0, 5, "#line") == 0) line = std::atoi(std::string(directive.substr(5)).c_str()) - 1;
      at += directive.size();
      continue;
    }
    lineStart = false;
    if (text.compare(at, 2, "//") == 0) {
      while (at < text.size() && text[at] != '\n') ++at;
      continue;
    }
    if (text.compare(at, 2, "/*") == 0) {
      size_t end = text.find("*/", at + 2);
      end = end == std::string_view::npos ? text.size() : end + 2;
      // A comment is skipped in one jump, so its newlines are counted here; otherwise the tokens
      // after it would report lines that are too small.
      line += static_cast<int>(std::count(text.begin() + at, text.begin() + end, '\n'));
      at = end;
      continue;
    }
    Token token;
    token.offset = at;
    token.line = line;
    size_t start = at;
    if (IsIdentifierStart(c)) {
      token.kind = TokenKind::Identifier;
      while (at < text.size() && IsIdentifierChar(text[at])) ++at;
    } else if (std::isdigit(static_cast<unsigned char>(c)) ||
               (c == '.' && at + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[at + 1])))) {
      token.kind = TokenKind::Number;
      // Takes letters as well, so suffixes stay with the number (1.5f). A sign is part of it just
      // after an exponent letter: 1e-3 is one token, while -2 is the symbol "-" followed by 2,
      // which AddNumber and ReadPassState put together again. Reading text[at - 1] is in bounds,
      // since the first character is a digit or a dot and is taken before a sign can be tested.
      while (at < text.size() &&
             (IsIdentifierChar(text[at]) || text[at] == '.' ||
              ((text[at] == '-' || text[at] == '+') && (text[at - 1] == 'e' || text[at - 1] == 'E'))))
        ++at;
    } else if (c == '"') {
      // The quotes stay in the token's text; the readers of annotations and initial values cut
      // them off with substr(1, size - 2).
      token.kind = TokenKind::String;
      for (++at; at < text.size() && text[at] != '"' && text[at] != '\n'; ++at) {
      }
      if (at < text.size() && text[at] == '"') ++at;
    } else {
      token.kind = TokenKind::Symbol;
      ++at;
    }
    token.text = text.substr(start, at - start);
    tokens.push_back(token);
  }
  // The list is closed by an End token with empty text, so it is never empty. Peek and Next rely
  // on this to stay in range at the end of the input.
  Token end;
  end.offset = text.size();
  end.line = line;
  tokens.push_back(end);
  return tokens;
}

// The sizes are compared first because a view has no terminating zero, and because strncasecmp
// alone would accept a mere prefix.
bool SameName(std::string_view a, const char* b) {
  return a.size() == std::strlen(b) && strncasecmp(a.data(), b, a.size()) == 0;
}

// Defaults to a scalar float of 1x1. A vector counts as one row, so float3 has rows 1 and columns
// 3.
struct FxType {
  FxBase base = FxBase::Float;
  FxClass typeClass = FxClass::Scalar;
  unsigned rows = 1, columns = 1;
};

// bool, int3, half4, float4x3, texture2D, sampler, string, ... (other names are structs).
FxType TypeNamed(std::string_view name) {
  FxType type;
  static const std::pair<const char*, FxBase> kNumeric[] = {
      {"bool", FxBase::Bool},  {"int", FxBase::Int},     {"uint", FxBase::Int},    {"dword", FxBase::Int},
      {"half", FxBase::Float}, {"float", FxBase::Float}, {"double", FxBase::Float}};
  // The shape is what follows the prefix: "float4x3" leaves "4x3", giving 4 rows and 3 columns. A
  // name that just begins like a numeric type, such as "integer", leaves a shape that fits no case
  // and falls through to the object types below, where its base is set anew.
  for (const auto& [prefix, base] : kNumeric) {
    size_t length = std::strlen(prefix);
    if (name.compare(0, length, prefix) != 0) continue;
    std::string_view shape = name.substr(length);
    type.base = base;
    if (shape.empty()) return type;
    if (shape.size() == 1 && shape[0] >= '1' && shape[0] <= '4') {
      type.typeClass = FxClass::Vector;
      type.columns = unsigned(shape[0] - '0');
      return type;
    }
    if (shape.size() == 3 && shape[1] == 'x' && shape[0] >= '1' && shape[0] <= '4' && shape[2] >= '1' &&
        shape[2] <= '4') {
      type.typeClass = FxClass::Matrix;
      type.rows = unsigned(shape[0] - '0');
      type.columns = unsigned(shape[2] - '0');
      return type;
    }
  }
  type.typeClass = FxClass::Object;
  // The first seven letters decide, in any case, so texture, Texture2D and textureCUBE are
  // textures alike. The names below are matched in exact case.
  if (SameName(name.substr(0, 7), "texture"))
    type.base = FxBase::Texture;
  else if (name.compare(0, 7, "sampler") == 0)
    type.base = FxBase::Sampler;
  else if (name == "string")
    type.base = FxBase::String;
  else {
    type.base = FxBase::Struct;
    type.typeClass = FxClass::Struct;
  }
  return type;
}

bool IsModifier(std::string_view word) {
  static const char* kModifiers[] = {"uniform",  "static",    "const",        "shared",          "extern",
                                     "volatile", "row_major", "column_major", "nointerpolation", "precise"};
  for (const char* modifier : kModifiers)
    if (word == modifier) return true;
  return false;
}

// A function of the file, kept for the entry points that pass literal arguments.
struct FxFunction {
  // The types and names here are the text that EntryPoint pastes into a wrapper, so they are kept
  // as source rather than parsed.
  std::string returnType;
  std::vector<std::string> parameters;  // the text of each, as written
  std::string semantic;                 // ": COLOR0" after the list, or empty
};

// Works by side effect: each method consumes tokens from at_, adds to source_ and blanks its part
// of code_. The bool results mean "go on"; on false, error_ is already filled in and the caller
// just passes the false upwards.
class Reader {
 public:
  Reader(std::string_view text, FxSource& source, SourceError& error)
      : text_(text), tokens_(Tokenize(text)), source_(source), error_(error), code_(text) {}

  // Each round handles one declaration at file level. Structs, typedefs, cbuffers and functions
  // stay in the code as they are, techniques are blanked, and variables are partly blanked or
  // rewritten by ReadGlobal.
  bool Read() {
    while (Peek().kind != TokenKind::End) {
      const Token& token = Peek();
      if (token.text == "technique" || token.text == "technique9") {
        if (!ReadTechnique()) return false;
      } else if (token.text == "technique10" || token.text == "technique11") {
        // Passes for later Direct3D versions are dropped unread. A file that has no other
        // technique therefore still fails the check after the loop.
        size_t start = token.offset;
        while (Peek().kind != TokenKind::End && Peek().text != "{") Next();
        if (!SkipBlock()) return Fail(token.line, "the technique has no closing '}'");
        Blank(start, Previous().offset + 1);
      } else if (token.text == "struct" || token.text == "typedef" || token.text == "cbuffer") {
        if (!SkipDeclaration()) return false;
      } else if (token.text == ";") {
        Next();
      } else if (!ReadGlobal()) {
        return false;
      }
    }
    if (source_.techniques.empty()) return Fail(Peek().line, "the file has no technique");
    // Last, and from the end, so that the blanking above finds every offset unmoved.
    for (auto rewrite = typeRewrites_.rbegin(); rewrite != typeRewrites_.rend(); ++rewrite)
      code_.replace(rewrite->offset, rewrite->length, rewrite->text);
    // The entry points come after the whole text, so the functions they call are already declared
    // and the lines of the original code do not move. Code is assigned just here, on success.
    source_.code = code_ + entryPoints_;
    return true;
  }

 private:
  // Looking past the end yields the End token, so callers can look ahead without checking bounds.
  const Token& Peek(size_t ahead = 0) const { return tokens_[std::min(at_ + ahead, tokens_.size() - 1)]; }
  // Needs at least one token taken. Its offset gives the end of a span to blank: plus 1 after a
  // one-character symbol, plus the text's size when the last token may be longer.
  const Token& Previous() const { return tokens_[at_ - 1]; }
  // Does not move beyond the End token, so a loop that calls this must test for End or fail on it,
  // or it would spin forever. The reference stays valid because tokens_ is not changed after
  // construction.
  const Token& Next() {
    const Token& token = tokens_[at_];
    if (at_ + 1 < tokens_.size()) ++at_;
    return token;
  }
  bool Accept(std::string_view text) {
    if (Peek().text != text) return false;
    Next();
    return true;
  }

  bool Fail(int line, std::string message) {
    error_ = {line, std::move(message)};
    return false;
  }

  bool Expect(std::string_view text, const std::string& where) {
    if (Accept(text)) return true;
    const Token& token = Peek();
    std::string found = token.kind == TokenKind::End ? "the end of the file" : "'" + std::string(token.text) + "'";
    return Fail(token.line, "expected '" + std::string(text) + "' " + where + ", found " + found);
  }

  // Spaces over [start, end) of the code, keeping its lines and preprocessor lines.
  void Blank(size_t start, size_t end) {
    // Overwriting instead of erasing keeps code_ as long as text_, so token offsets stay valid for
    // later blanking, and errors in the remaining code still point at the right line.
    bool lineStart = start == 0 || text_[start - 1] == '\n';
    for (size_t i = start; i < end && i < code_.size(); ++i) {
      if (code_[i] == '\n') {
        lineStart = true;
        continue;
      }
      if (lineStart && code_[i] == '#') {
        while (i < end && code_[i] != '\n') ++i;
        // Steps back to the last character of the directive, so that the loop's increment lands on
        // the newline and sets lineStart for the next line.
        --i;
        continue;
      }
      lineStart = false;
      code_[i] = ' ';
    }
  }

  // From a '{' up to and past the '}' that closes it.
  bool SkipBlock() {
    // Expects the next token to be the '{'. Braces in comments and strings do not disturb the
    // count, as comments yield no tokens and a string is a single one.
    int depth = 0;
    while (Peek().kind != TokenKind::End) {
      std::string_view text = Next().text;
      if (text == "{") ++depth;
      if (text == "}" && --depth == 0) return true;
    }
    return false;
  }

  bool SkipDeclaration() {
    int line = Peek().line;
    // In "struct A { float4 p; };" the first semicolon is at depth 1 and belongs to a member; the
    // last, at depth 0, ends the declaration.
    int depth = 0;
    while (Peek().kind != TokenKind::End) {
      std::string_view text = Next().text;
      if (text == "{") ++depth;
      if (text == "}") --depth;
      if (text == ";" && depth == 0) return true;
    }
    return Fail(line, "the declaration has no closing ';'");
  }

  // `< string UIName = "Colour"; float UIMin = 0; >`
  bool ReadAnnotations(std::vector<FxAnnotation>& annotations) {
    // Annotations are optional, so their absence is a success and consumes nothing.
    if (Peek().text != "<") return true;
    size_t start = Next().offset;
    while (!Accept(">")) {
      if (Peek().kind == TokenKind::End) return Fail(Peek().line, "the annotations have no closing '>'");
      while (IsModifier(Peek().text)) Next();
      FxAnnotation annotation;
      const Token& type = Next();
      annotation.base = TypeNamed(type.text).base;
      if (Peek().kind != TokenKind::Identifier) return Fail(Peek().line, "expected the annotation's name");
      annotation.name = std::string(Next().text);
      if (!Expect("=", "after the annotation " + annotation.name)) return false;
      while (Peek().text != ";" && Peek().kind != TokenKind::End) {
        const Token& value = Next();
        if (value.kind == TokenKind::String) annotation.text = std::string(value.text.substr(1, value.text.size() - 2));
        // A value may have several numbers, as in float3(1, 0, 0): the type's name and the
        // punctuation add nothing, leaving 1, 0, 0.
        AddNumber(value, annotation.values);
      }
      if (!Expect(";", "after the annotation " + annotation.name)) return false;
      annotations.push_back(annotation);
    }
    Blank(start, Previous().offset + 1);
    return true;
  }

  // To be called right after Next has taken the token, because the sign is looked up relative to
  // at_. Tokens that are neither numbers nor true or false are ignored, so callers may pass each
  // token of an expression.
  void AddNumber(const Token& token, std::vector<float>& values) {
    if (token.text == "true" || token.text == "TRUE") values.push_back(1);
    if (token.text == "false" || token.text == "FALSE") values.push_back(0);
    if (token.kind != TokenKind::Number) return;
    std::string_view number = token.text;
    while (!number.empty() && (number.back() == 'f' || number.back() == 'F' || number.back() == 'h'))
      number.remove_suffix(1);
    float value = 0;
    FloatFromChars(number.data(), number.data() + number.size(), value);
    // at_ - 1 is the number itself and at_ - 2 the token before it: for "= -0.5" that is "-", and
    // -0.5 is stored.
    bool negative = at_ >= 2 && tokens_[at_ - 2].text == "-";
    values.push_back(negative ? -value : value);
  }

  // A global: a function (kept for glslang) or variables, `float4 a : SEMANTIC <...> = {...}, b;`.
  bool ReadGlobal() {
    const size_t start = Peek().offset;
    const int line = Peek().line;
    bool isStatic = false, isConst = false;
    while (Peek().kind == TokenKind::Identifier && IsModifier(Peek().text)) {
      const Token& modifier = Next();
      if (modifier.text == "static") isStatic = true;
      if (modifier.text == "const") isConst = true;
      // shared and extern are the effect's words, not glslang's.
      if (modifier.text == "shared" || modifier.text == "extern")
        Blank(modifier.offset, modifier.offset + modifier.text.size());
    }
    const Token& typeToken = Next();
    if (typeToken.kind != TokenKind::Identifier)
      return Fail(typeToken.line, "expected a declaration, found '" + std::string(typeToken.text) + "'");
    FxType type = TypeNamed(typeToken.text);
    if ((typeToken.text == "vector" || typeToken.text == "matrix") && Peek().text == "<") {
      while (Peek().kind != TokenKind::End && !Accept(">")) Next();
    }
    if (Peek().kind != TokenKind::Identifier)
      return Fail(Peek().line, "expected a name after '" + std::string(typeToken.text) + "'");
    // A name followed by '(' is a function; this is settled before the type rewrites and blanking
    // below, which are for variables.
    if (Peek(1).text == "(") return ReadFunction(typeToken);
    // A static or const variable belongs to the shader code and keeps its initial value there; the
    // others are values set from outside and are reported in source_.parameters.
    bool parameter = !isStatic && !isConst;
    // Textures and strings have no use in the compiled code, so their whole declaration is
    // blanked, after ReadDeclarator has recorded it.
    bool effectOnly = type.base == FxBase::Texture || type.base == FxBase::String;
    // The code declares these as floats, while the FxParameter keeps the base Bool or Int. The
    // digits are carried over: int3 becomes float3, bool becomes float. As int3 is two characters
    // shorter than float3, replacing it now would shift every later offset, so the change is
    // queued.
    if (parameter && (type.base == FxBase::Bool || type.base == FxBase::Int) && type.typeClass != FxClass::Object) {
      std::string asFloat =
          "float" + std::string(typeToken.text.substr(typeToken.text.find_first_of("1234") == std::string_view::npos
                                                          ? typeToken.text.size()
                                                          : typeToken.text.find_first_of("1234")));
      typeRewrites_.push_back({typeToken.offset, typeToken.text.size(), asFloat});
    }
    // The variables of one declaration share its type, but each has its own array size, semantic,
    // annotations and initial value.
    do {
      if (!ReadDeclarator(type, line, parameter, effectOnly)) return false;
    } while (Accept(","));
    if (!Expect(";", "after the declaration")) return false;
    if (effectOnly) Blank(start, Previous().offset + 1);
    return true;
  }

  // Parses the variable in every case, to move past its tokens, but records it just when it is a
  // parameter. The parts are taken in the order array size, semantic or register, annotations,
  // initial value.
  bool ReadDeclarator(const FxType& type, int line, bool parameter, bool effectOnly) {
    FxParameter declared;
    declared.line = line;
    declared.base = type.base;
    declared.typeClass = type.typeClass;
    declared.rows = type.rows;
    declared.columns = type.columns;
    const Token& name = Next();
    if (name.kind != TokenKind::Identifier) return Fail(name.line, "expected a name in the declaration");
    declared.name = std::string(name.text);
    while (Accept("[")) {
      const Token& count = Next();
      declared.elements = unsigned(std::max(1, std::atoi(std::string(count.text).c_str())));
      if (!Expect("]", "after the array's size")) return false;
    }
    int registerIndex = -1;
    while (Peek().text == ":") {
      size_t start = Next().offset;
      const Token& word = Next();
      if (word.text == "register" && Accept("(")) {
        const Token& reg = Next();
        // Sampler registers alone are of interest: s3 gives 3, whereas a constant register such as
        // c12 is read and dropped.
        if (reg.text.size() > 1 && (reg.text[0] == 's' || reg.text[0] == 'S'))
          registerIndex = std::atoi(std::string(reg.text.substr(1)).c_str());
        if (!Expect(")", "after the register")) return false;
      } else {
        std::string semantic(word.text);
        // HLSL semantics ignore case, so they are stored in upper case and can be compared
        // directly.
        for (char& c : semantic) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        declared.semantic = semantic;
      }
      if (parameter || type.base == FxBase::Sampler) Blank(start, Previous().offset + Previous().text.size());
    }
    if (!ReadAnnotations(declared.annotations)) return false;
    FxSampler sampler;
    if (Peek().text == "=") {
      size_t start = Next().offset;
      if (Accept("sampler_state")) {
        if (!ReadSamplerState(sampler)) return false;
      } else {
        int depth = 0;
        // A comma ends the value at depth 0 only: in "a = {1, 2}, b" the first comma is at depth 1
        // and separates numbers, the second starts the next variable.
        while (Peek().kind != TokenKind::End && !(depth == 0 && (Peek().text == ";" || Peek().text == ","))) {
          const Token& value = Next();
          if (value.text == "{" || value.text == "(") ++depth;
          if (value.text == "}" || value.text == ")") --depth;
          if (value.kind == TokenKind::String) declared.text = std::string(value.text.substr(1, value.text.size() - 2));
          AddNumber(value, declared.initialValue);
        }
      }
      // The value now lives in the FxParameter or FxSampler, so the code keeps the bare
      // declaration: "sampler s = sampler_state {...};" is left as "sampler s ;". Effect-only
      // declarations are skipped here because ReadGlobal blanks them whole.
      if (parameter && !effectOnly) Blank(start, Previous().offset + Previous().text.size());
    }
    if (!parameter) return true;
    // A sampler is listed twice, with its states here and as an ordinary parameter below. A
    // registerIndex of -1 means that the declaration names no sampler register.
    if (type.base == FxBase::Sampler) {
      sampler.name = declared.name;
      sampler.registerIndex = registerIndex;
      sampler.line = line;
      source_.samplers.push_back(sampler);
    }
    source_.parameters.push_back(declared);
    return true;
  }

  // `sampler_state { Texture = <tex>; MinFilter = LINEAR; AddressU = WRAP; }`
  bool ReadSamplerState(FxSampler& sampler) {
    if (!Expect("{", "after sampler_state")) return false;
    // Terminates on truncated input too: Next then returns the End token, which is no identifier,
    // and the check below fails.
    while (!Accept("}")) {
      const Token& name = Next();
      if (name.kind != TokenKind::Identifier)
        return Fail(name.line, "expected a sampler state, found '" + std::string(name.text) + "'");
      if (!Expect("=", "after " + std::string(name.text))) return false;
      // Handled apart from the other states because its value is the name of a texture parameter,
      // not a number that ParsePassStateValue could give.
      if (SameName(name.text, "Texture")) {
        bool bracketed = Accept("<") || Accept("(");
        sampler.texture = std::string(Next().text);
        if (bracketed && !Accept(">") && !Accept(")")) return Fail(name.line, "expected '>' after the texture's name");
      } else {
        std::optional<PassState> state = FindPassState(name.text);
        if (!state || state->kind != PassStateKind::Sampler)
          return Fail(name.line, "unknown sampler state '" + std::string(name.text) + "'");
        const Token& value = Next();
        std::optional<DWORD> parsed = ParsePassStateValue(*state, value.text);
        if (!parsed)
          return Fail(value.line, "'" + std::string(value.text) + "' is not a value of " + std::string(name.text));
        sampler.states.push_back({D3DSAMPLERSTATETYPE(state->state), *parsed});
      }
      if (!Expect(";", "after the sampler state")) return false;
    }
    return true;
  }

  // Starts at the function's name, with the type already taken. The body is skipped without being
  // examined and stays in the code.
  bool ReadFunction(const Token& returnType) {
    const Token& name = Next();
    FxFunction function;
    function.returnType = std::string(returnType.text);
    Next();  // (
    int depth = 1;
    std::string parameter;
    while (Peek().kind != TokenKind::End) {
      const Token& token = Next();
      if (token.text == "(") ++depth;
      if (token.text == ")" && --depth == 0) break;
      // Splits at the list's own commas: in "float4 c = float4(1, 0, 0, 1), float k" those inside
      // the inner brackets are at depth 2 and stay in the text.
      if (token.text == "," && depth == 1) {
        function.parameters.push_back(parameter);
        parameter.clear();
        continue;
      }
      // Each token is followed by one space, so "uniform float k" is kept as "uniform float k ".
      // Named and EntryPoint depend on this form, for splitting into words and for testing the
      // "uniform " prefix.
      parameter += std::string(token.text) + " ";
    }
    if (!parameter.empty()) function.parameters.push_back(parameter);
    if (Accept(":")) function.semantic = ": " + std::string(Next().text);
    if (Peek().text != "{") return Fail(Peek().line, "expected the body of the function " + std::string(name.text));
    if (!SkipBlock()) return Fail(name.line, "the function " + std::string(name.text) + " has no closing '}'");
    // Keyed by name alone, so of several overloads the last one read before the technique is the
    // one a shader call finds.
    functions_[std::string(name.text)] = function;
    return true;
  }

  bool ReadTechnique() {
    const Token& keyword = Next();
    FxTechnique technique;
    technique.line = keyword.line;
    if (Peek().kind == TokenKind::Identifier) technique.name = std::string(Next().text);
    if (!ReadAnnotations(technique.annotations) || !Expect("{", "after the technique's name")) return false;
    while (!Accept("}")) {
      if (!Accept("pass")) {
        const Token& token = Peek();
        return Fail(token.line, token.kind == TokenKind::End
                                    ? "the technique has no closing '}'"
                                    : "expected 'pass' in the technique, found '" + std::string(token.text) + "'");
      }
      FxPass pass;
      pass.line = Previous().line;
      if (Peek().kind == TokenKind::Identifier) pass.name = std::string(Next().text);
      // Unnamed passes are called after their position: the first is P0, the second P1.
      if (pass.name.empty()) pass.name = "P" + std::to_string(technique.passes.size());
      if (!ReadAnnotations(pass.annotations) || !Expect("{", "after the pass's name")) return false;
      while (!Accept("}"))
        if (!ReadPassState(pass)) return false;
      technique.passes.push_back(pass);
    }
    // Waits until the closing '}' has been taken, since that token marks the end of the span.
    Blank(keyword.offset, Previous().offset + 1);
    source_.techniques.push_back(technique);
    return true;
  }

  bool ReadPassState(FxPass& pass) {
    const Token& name = Next();
    if (name.kind != TokenKind::Identifier)
      return Fail(name.line, name.kind == TokenKind::End
                                 ? "the pass has no closing '}'"
                                 : "expected a state in the pass, found '" + std::string(name.text) + "'");
    // A state without an index applies to index 0, so "Texture = <t>" and "Texture[0] = <t>" are
    // stored alike.
    DWORD index = 0;
    bool indexed = false;
    if (Accept("[")) {
      index = DWORD(std::atoi(std::string(Next().text).c_str()));
      indexed = true;
      if (!Expect("]", "after the state's index")) return false;
    }
    if (!Expect("=", "after " + std::string(name.text))) return false;
    // Shaders and textures come before the table lookup, because their values are calls and names
    // rather than a DWORD.
    if (SameName(name.text, "VertexShader") || SameName(name.text, "PixelShader")) {
      bool vertex = SameName(name.text, "VertexShader");
      if (!ReadShader(vertex, vertex ? pass.vertexShader : pass.pixelShader)) return false;
    } else if (SameName(name.text, "Texture")) {
      bool bracketed = Accept("<") || Accept("(");
      pass.textures.push_back({index, std::string(Next().text)});
      if (bracketed && !Accept(">") && !Accept(")")) return Fail(name.line, "expected '>' after the texture's name");
    } else {
      std::optional<PassState> state = FindPassState(name.text);
      // Render states are global to the device and take no index; sampler and texture-stage states
      // do.
      if (!state || (state->kind == PassStateKind::Render && indexed))
        return Fail(name.line, "unknown state '" + std::string(name.text) + "'");
      std::string value(Next().text);
      // Tokenize splits off a leading minus, so "-" and "1" are joined back to "-1" before
      // parsing.
      if (value == "-") value += std::string(Next().text);
      std::optional<DWORD> parsed = ParsePassStateValue(*state, value);
      if (!parsed) return Fail(name.line, "'" + value + "' is not a value of " + std::string(name.text));
      pass.states.push_back({*state, index, *parsed});
    }
    return Expect(";", "after the state " + std::string(name.text));
  }

  // `compile vs_2_0 F(1.5, 2)`, or NULL.
  bool ReadShader(bool vertex, FxShaderCall& call) {
    call.line = Peek().line;
    if (Accept("NULL") || Accept("null")) {
      // Leaves an empty call, which also discards a shader that the same pass assigned earlier.
      call = {};
      return true;
    }
    if (Peek().text == "asm") return Fail(call.line, "asm shaders are not supported: write the shader in HLSL");
    if (!Expect("compile", "before the shader")) return false;
    const Token& profile = Next();
    static const std::regex kVertexProfile("vs_[1-3]_[0-9ax]"), kPixelProfile("ps_[1-3]_[0-9abx]");
    // The whole token must match: ps_2_b is accepted, but vs_2_b and ps_4_0 are not. The profile
    // is checked here and is not stored in the call.
    if (!std::regex_match(std::string(profile.text), vertex ? kVertexProfile : kPixelProfile))
      return Fail(profile.line,
                  "'" + std::string(profile.text) + "' is not a " + (vertex ? "vertex" : "pixel") + " shader profile");
    const Token& function = Next();
    call.function = std::string(function.text);
    if (!Expect("(", "after the shader's function")) return false;
    std::vector<std::string> arguments;
    std::string argument;
    int depth = 1;
    while (Peek().kind != TokenKind::End) {
      const Token& token = Next();
      if (token.text == "(") ++depth;
      if (token.text == ")" && --depth == 0) break;
      if (token.text == "," && depth == 1) {
        arguments.push_back(argument);
        argument.clear();
        continue;
      }
      // Joined without spaces, so the same arguments give the same text however they were laid
      // out, and EntryPoint can use it as a key.
      argument += std::string(token.text);
    }
    if (!argument.empty()) arguments.push_back(argument);
    auto found = functions_.find(call.function);
    if (found == functions_.end())
      return Fail(function.line, "the shader's function " + call.function + " is not defined before the technique");
    for (const std::string& parameter : found->second.parameters)
      if (!Named(parameter))
        return Fail(function.line, "the shader's function " + call.function + " has a parameter without a name (" +
                                       parameter.substr(0, parameter.find_last_not_of(' ') + 1) + ")");
    return EntryPoint(found->second, arguments, call);
  }

  // Whether a parameter, as ReadFunction keeps it (its tokens apart), names itself after its
  // type: the compiler crashes on an entry point's parameter that has only a type.
  static bool Named(const std::string& parameter) {
    // Counts the words before a semantic, default or array size: "float4 pos : POSITION " has 2
    // and passes, "float4 : POSITION " has 1 and does not. The list "(void)" is one word as well,
    // but declares no parameter.
    std::istringstream tokens(parameter);
    int words = 0;
    for (std::string token; tokens >> token && token != ":" && token != "=" && token != "[";) ++words;
    return words >= 2 || parameter == "void ";
  }

  // A function that takes uniform arguments is compiled through one that passes them.
  bool EntryPoint(const FxFunction& function, const std::vector<std::string>& arguments, FxShaderCall& call) {
    // Without arguments the function can be compiled directly, under its own name.
    if (arguments.empty()) {
      call.entryPoint = call.function;
      return true;
    }
    // The key is the call's text, such as "PS(0.5,", so passes that make the same call share one
    // wrapper instead of each adding their own.
    std::string key = call.function + "(";
    for (const std::string& argument : arguments) key += argument + ",";
    if (auto known = entryNames_.find(key); known != entryNames_.end()) {
      call.entryPoint = known->second;
      return true;
    }
    std::string signature, passed;
    size_t literal = 0;
    // Builds two lists: what the wrapper takes and what it hands on. With "float4 PS(float2 uv :
    // TEXCOORD0, uniform float k) : COLOR0" and the argument 0.5, the signature is "float2 uv :
    // TEXCOORD0 " and passed is "uv, 0.5". The result is "float4 qbEntry0(float2 uv : TEXCOORD0 )
    // : COLOR0 { return PS(uv, 0.5); }".
    for (const std::string& parameter : function.parameters) {
      std::smatch name;
      // Finds the last identifier before an array size, semantic, default or the end: uv in
      // "float2 uv : TEXCOORD0 ". The type is passed over because another word follows it.
      static const std::regex kName("([A-Za-z_][A-Za-z0-9_]*) *(\\[[^\\]]*\\] *)?(:.*|=.*)?$");
      std::regex_search(parameter, name, kName);
      if (!passed.empty()) passed += ", ";
      if (parameter.compare(0, 8, "uniform ") == 0) {
        if (literal == arguments.size()) break;
        passed += arguments[literal++];
        continue;
      }
      if (!signature.empty()) signature += ", ";
      signature += parameter;
      passed += name[1].str();
    }
    if (literal != arguments.size())
      return Fail(call.line,
                  "the shader's function " + call.function + " takes a different number of uniform arguments");
    // Taken before the key is inserted, so the numbers run from 0 without gaps and no two wrappers
    // share a name.
    call.entryPoint = "qbEntry" + std::to_string(entryNames_.size());
    entryNames_[key] = call.entryPoint;
    std::string callText = call.function + "(" + passed + ")";
    entryPoints_ += "\n" + function.returnType + " " + call.entryPoint + "(" + signature + ") " + function.semantic +
                    " { " + (function.returnType == "void" ? "" : "return ") + callText + "; }";
    return true;
  }

  std::string_view text_;
  std::vector<Token> tokens_;
  size_t at_ = 0;
  FxSource& source_;
  SourceError& error_;
  // Same length as text_ until the rewrites at the end of Read; Blank and the token offsets depend
  // on it.
  std::string code_;
  std::string entryPoints_;
  std::map<std::string, FxFunction> functions_;
  std::map<std::string, std::string> entryNames_;
  struct Rewrite {
    size_t offset, length;
    std::string text;
  };
  // In ascending order of offset, since globals are read from front to back; Read counts on this
  // when it applies them in reverse.
  std::vector<Rewrite> typeRewrites_;
};

}  // namespace

bool LooksLikeHlsl(std::string_view text) {
  // Searches for a block of shader assembly, "vertexshader Name {" or "pixelshader Name {" in
  // lower case at the start of a line. A pass's "VertexShader = compile ..." does not match, as
  // '=' is not a name. The explicit newline finds blocks on later lines even where ^ matches just
  // the start of the text.
  static const std::regex kProgram(
      "(^|\\n)[ \\t]*(vertexshader|pixelshader)[ \\t]+[A-Za-z_][A-Za-z0-9_]*[ \\t\\r\\n]*\\{");
  return !std::regex_search(text.begin(), text.end(), kProgram);
}

bool ReadFx(std::string_view expanded, FxSource& source, SourceError& error) {
  // Clears what an earlier read left in source. After a failure it may hold the parameters and
  // techniques read so far, but no code; error is written on failure alone.
  source = {};
  return Reader(expanded, source, error).Read();
}

}  // namespace effect
