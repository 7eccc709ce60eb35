/*
 * Turns the text of an effect file into an EffectSource, or into the line and message of the first
 * error. The Lexer hands out tokens with one token of lookahead, and the Parser descends from
 * declarations to techniques, passes and assignments, adding each finished item to the source. A
 * program's body bypasses the tokens and is copied as raw text. Names are looked up while parsing,
 * so a texture must be declared before its sampler and a program before the pass that uses it.
 * Once the whole file is read, each pass is checked for both shaders.
 */
#include "effect_parser.h"

#include <platform/float_chars.h>
#include <strings.h>

#include <algorithm>
#include <charconv>
#include <optional>

#include "effect_render_states.h"

namespace effect {
namespace {

enum class TokenKind { End, Identifier, Number, Symbol };

// The text is a view into the file's text, so whatever must outlive parsing is copied into a
// std::string. A default token is the end of the file, with empty text.
struct Token {
  TokenKind kind = TokenKind::End;
  std::string_view text;
  int line = 1;
};

bool IsIdentifierStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
bool IsIdentifierChar(char c) {
  return IsIdentifierStart(c) || IsDigit(c);
}

// Splits the declarations into tokens; a program's body is taken whole with ReadBody.
class Lexer {
 public:
  explicit Lexer(std::string_view text) : text_(text) {}

  // Scans at most once until Next takes the token. The reference is to next_, which a later scan
  // overwrites, so a caller that reads on must copy the token first.
  const Token& Peek() {
    if (!peeked_) {
      next_ = Scan();
      peeked_ = true;
    }
    return next_;
  }

  // Returns a copy, which stays valid when the next Peek replaces next_.
  Token Next() {
    Token token = Peek();
    peeked_ = false;
    return token;
  }

  // The text up to the brace that closes the one just read, which it consumes. Braces
  // inside comments do not count. Nothing when the file ends first.
  std::optional<std::string_view> ReadBody() {
    // Starts at the raw position, so no token may be waiting from Peek: its text would be missing
    // from the body. ParseProgram keeps to this by calling right after Expect, which takes the
    // opening brace with Next.
    size_t start = position_;
    // The opening brace is already counted. In "a { b } c }" the depth goes 1, 2, 1, 0, and the
    // body is "a { b } c ".
    int depth = 1;
    while (position_ < text_.size()) {
      // Comments are stepped over for counting braces, but they stay in the returned text, which
      // is one unbroken piece of the file.
      if (SkipComment()) continue;
      char c = text_[position_++];
      if (c == '\n') ++line_;
      if (c == '{') ++depth;
      // The position is already past the closing brace; the -1 leaves the brace out of the body.
      if (c == '}' && --depth == 0) return text_.substr(start, position_ - 1 - start);
    }
    return std::nullopt;
  }

  // The line of the read position, not of a token: after a Peek it has already moved on to the
  // peeked token.
  int Line() const { return line_; }

 private:
  // Steps over one comment at the current position, counting its lines.
  bool SkipComment() {
    // The newline is left in place for the caller to count. Both callers make sure the position is
    // inside the text, as compare throws when it is past the end.
    if (text_.compare(position_, 2, "//") == 0) {
      while (position_ < text_.size() && text_[position_] != '\n') ++position_;
      return true;
    }
    if (text_.compare(position_, 2, "/*") == 0) {
      size_t end = text_.find("*/", position_ + 2);
      // A block comment that is not closed runs to the end of the text.
      end = end == std::string_view::npos ? text_.size() : end + 2;
      line_ += static_cast<int>(std::count(text_.begin() + position_, text_.begin() + end, '\n'));
      position_ = end;
      return true;
    }
    return false;
  }

  void SkipSpaceAndComments() {
    while (position_ < text_.size()) {
      char c = text_[position_];
      if (c == '\n') {
        ++line_;
        ++position_;
      } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        ++position_;
      } else if (!SkipComment()) {
        return;
      }
    }
  }

  Token Scan() {
    SkipSpaceAndComments();
    Token token;
    // Taken after the skipping, so it is the line on which the token itself starts.
    token.line = line_;
    if (position_ >= text_.size()) return token;
    size_t start = position_;
    char c = text_[position_];
    // At the last character a NUL stands in, which is neither a digit nor a dot.
    char following = position_ + 1 < text_.size() ? text_[position_ + 1] : '\0';
    if (IsIdentifierStart(c)) {
      while (position_ < text_.size() && IsIdentifierChar(text_[position_])) ++position_;
      token.kind = TokenKind::Identifier;
    } else if (IsDigit(c) || ((c == '-' || c == '+' || c == '.') && (IsDigit(following) || following == '.'))) {
      // A sign or dot begins a number when a digit or a dot follows: "-.5" is one token, while "-
      // 5" is the symbol "-" and then a number.
      ++position_;
      while (position_ < text_.size()) {
        char d = text_[position_];
        char previous = text_[position_ - 1];
        // Keeps "1e-3" in one token. In "0x1e-3" the e is a hexadecimal digit, so the number ends
        // before the minus.
        bool exponentSign = (d == '-' || d == '+') && (previous == 'e' || previous == 'E') &&
                            text_.substr(start, 2) != "0x" && text_.substr(start, 2) != "0X";
        // Letters are taken in as well, so "0x1F" and "0.5f" stay whole and a malformed "12abc" is
        // refused as one token, not split in two.
        if (!IsIdentifierChar(d) && d != '.' && !exponentSign) break;
        ++position_;
      }
      token.kind = TokenKind::Number;
    } else {
      // Whatever character is left becomes a symbol of its own, even one the grammar does not
      // know; the parser refuses it where it expected something else.
      ++position_;
      token.kind = TokenKind::Symbol;
    }
    token.text = text_.substr(start, position_ - start);
    return token;
  }

  std::string_view text_;
  size_t position_ = 0;
  int line_ = 1;
  Token next_;
  bool peeked_ = false;
};

// Names the device or GLSL already uses around a program.
bool IsReservedName(std::string_view name) {
  // ProgramText writes parameter and sampler names as #defines in front of a program, so a
  // parameter called "pc" would replace the constant bank's own name in the code. ExpectNewName
  // applies the list to programs, techniques and passes too.
  static constexpr std::string_view kReserved[] = {
      "vc", "pc", "main", "inPosition", "inNormal", "inTexCoord", "inColor", "outColor", "stage0",
      "s0", "s1", "s2",   "s3",         "s4",       "s5",         "s6",      "s7"};
  if (name.starts_with("gl_")) return true;
  return std::find(std::begin(kReserved), std::end(kReserved), name) != std::end(kReserved);
}

// 'name', built by appending (GCC 12 warns falsely about "'" + std::string).
std::string Quoted(std::string_view text) {
  std::string quoted = "'";
  quoted += text;
  quoted += '\'';
  return quoted;
}

std::string Quoted(const Token& token) {
  // The end token has no text, and would otherwise be shown as empty quotes.
  if (token.kind == TokenKind::End) return "the end of the file";
  return Quoted(token.text);
}

std::optional<float> ParseFloat(std::string_view text) {
  // The plus sign and the f suffix are taken off before the conversion: "+0.5f" is converted as
  // "0.5".
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (!text.empty() && (text.back() == 'f' || text.back() == 'F')) text.remove_suffix(1);
  float value = 0;
  auto [end, error] = FloatFromChars(text.data(), text.data() + text.size(), value);
  // Characters left over after the number make the whole text invalid.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

struct TypeName {
  std::string_view name;
  ParameterType type;
};
// Compared with the whole token, so "float3" does not match "float" and the order of the entries
// does not matter.
constexpr TypeName kTypes[] = {{"float", ParameterType::Float},
                               {"float3", ParameterType::Float3},
                               {"float4", ParameterType::Float4},
                               {"float4x4", ParameterType::Float4x4},
                               {"texture", ParameterType::Texture}};

// Far more than an effect needs; they keep the work any file can cause bounded (the
// samplers of every pixel program are #defined in front of it, for one).
constexpr size_t kMostParameters = 128;
constexpr size_t kMostSamplers = 64;
constexpr size_t kMostPrograms = 256;
constexpr size_t kMostTechniques = 256;
constexpr size_t kMostPasses = 64;

// The parsing methods return false once Fail has filled the error, and their callers return at
// once, so the first error is the one reported. Source and error belong to the caller and must
// outlive the parser.
class Parser {
 public:
  Parser(std::string_view text, EffectSource& source, SourceError& error)
      : lexer_(text), source_(source), error_(error) {}

  bool ParseFile() {
    while (lexer_.Peek().kind != TokenKind::End)
      if (!ParseDeclaration()) return false;
    if (source_.techniques.empty()) return Fail(lexer_.Line(), "the effect has no technique");
    return CheckPasses();
  }

 private:
  bool Fail(int line, std::string message) {
    error_.line = line;
    error_.message = std::move(message);
    return false;
  }

  // Called before the new item is parsed, with the number already stored: with 127 parameters the
  // 128th is let through, and with 128 the next one fails.
  bool WithinLimit(size_t count, size_t most, const char* what, int line) {
    if (count < most) return true;
    return Fail(line, "more than " + std::to_string(most) + " " + what);
  }

  // Consumes the token even when it does not match, which does no harm because a mismatch ends the
  // parse.
  bool Expect(std::string_view symbol, const std::string& where) {
    Token token = lexer_.Next();
    if (token.kind == TokenKind::Symbol && token.text == symbol) return true;
    return Fail(token.line, "expected " + Quoted(symbol) + " " + where + ", found " + Quoted(token));
  }

  // Unlike Expect, leaves a token that does not match for the next reader, so it suits optional
  // symbols and the ends of loops.
  bool Accept(std::string_view symbol) {
    const Token& token = lexer_.Peek();
    if (token.kind != TokenKind::Symbol || token.text != symbol) return false;
    lexer_.Next();
    return true;
  }

  // A new name for a declaration of `what`; `taken` says whether it is already in use.
  template <typename Taken>
  std::optional<Token> ExpectNewName(const std::string& what, Taken taken) {
    Token token = lexer_.Next();
    if (token.kind != TokenKind::Identifier) {
      // Fail's false has no use here; the empty optional tells the caller that the error is
      // already set.
      Fail(token.line, "expected the name of the " + what + ", found " + Quoted(token));
      return std::nullopt;
    }
    if (IsReservedName(token.text)) {
      Fail(token.line, Quoted(token.text) + " is a reserved name");
      return std::nullopt;
    }
    if (taken(token.text)) {
      Fail(token.line, Quoted(token.text) + " is declared twice");
      return std::nullopt;
    }
    return token;
  }

  // Parameters and samplers share one set of names because both become #defines in front of a
  // pixel program. Programs, techniques and passes are checked among their own kind.
  bool IsValueName(std::string_view name) const {
    auto named = [name](const auto& item) { return item.name == name; };
    return std::any_of(source_.parameters.begin(), source_.parameters.end(), named) ||
           std::any_of(source_.samplers.begin(), source_.samplers.end(), named);
  }

  // The pointer leads into the parameter vector and is valid until another parameter is added;
  // ParseSampler copies the name from it straight away.
  const Parameter* FindParameter(std::string_view name) const {
    for (const Parameter& parameter : source_.parameters)
      if (parameter.name == name) return &parameter;
    return nullptr;
  }

  const Program* FindProgram(std::string_view name) const {
    for (const Program& program : source_.programs)
      if (program.name == name) return &program;
    return nullptr;
  }

  bool ParseDeclaration() {
    Token keyword = lexer_.Next();
    if (keyword.kind == TokenKind::Identifier) {
      int line = keyword.line;
      for (const TypeName& type : kTypes)
        if (keyword.text == type.name)
          return WithinLimit(source_.parameters.size(), kMostParameters, "parameters", line) &&
                 ParseParameter(type.type);
      if (keyword.text == "sampler")
        return WithinLimit(source_.samplers.size(), kMostSamplers, "samplers", line) && ParseSampler();
      bool vertex = keyword.text == "vertexshader";
      if (vertex || keyword.text == "pixelshader")
        return WithinLimit(source_.programs.size(), kMostPrograms, "programs", line) &&
               ParseProgram(vertex ? ProgramStage::Vertex : ProgramStage::Pixel);
      if (keyword.text == "technique")
        return WithinLimit(source_.techniques.size(), kMostTechniques, "techniques", line) && ParseTechnique();
    }
    return Fail(keyword.line, "expected a declaration, found " + Quoted(keyword));
  }

  bool ParseParameter(ParameterType type) {
    auto name = ExpectNewName("parameter", [this](std::string_view n) { return IsValueName(n); });
    if (!name) return false;
    Parameter parameter{std::string(name->text), type, {}, name->line};
    // Without a value in the file a parameter starts as zeros, sixteen of them for a float4x4. A
    // texture gets an empty list.
    parameter.initialValue.assign(ComponentCount(type), 0.0f);
    std::string where = "after the parameter " + parameter.name;
    if (Accept("=")) {
      if (type == ParameterType::Texture) return Fail(name->line, "texture " + parameter.name + " cannot have a value");
      std::vector<float> values;
      if (!ParseValue(values, parameter.name)) return false;
      // The count must match exactly: a float3 given {1, 2} fails with "needs 3 values, the file
      // gives 2", and a single number does not fill a vector.
      if (values.size() != parameter.initialValue.size())
        return Fail(name->line, parameter.name + " needs " + std::to_string(parameter.initialValue.size()) +
                                    " values, the file gives " + std::to_string(values.size()));
      parameter.initialValue = std::move(values);
    }
    if (!Expect(";", where)) return false;
    source_.parameters.push_back(std::move(parameter));
    return true;
  }

  // `0.5` or `{a, b, c}`.
  bool ParseValue(std::vector<float>& values, const std::string& name) {
    // Without a brace exactly one number is read. With one, the loop wants a number first and
    // after each comma, so "{}" and "{1,}" are errors.
    bool braced = Accept("{");
    do {
      Token token = lexer_.Next();
      std::optional<float> value = token.kind == TokenKind::Number ? ParseFloat(token.text) : std::nullopt;
      if (!value) return Fail(token.line, "expected a number in the value of " + name + ", found " + Quoted(token));
      values.push_back(*value);
    } while (braced && Accept(","));
    return !braced || Expect("}", "after the value of " + name);
  }

  bool ParseSampler() {
    auto name = ExpectNewName("sampler", [this](std::string_view n) { return IsValueName(n); });
    if (!name) return false;
    Sampler sampler{std::string(name->text), {}, name->line};
    if (!Expect("=", "after the sampler " + sampler.name)) return false;
    Token source = lexer_.Next();
    if (source.kind != TokenKind::Identifier || source.text != "stage0") {
      // LayoutEffect searches the parameters for this name with no end check, so a sampler may be
      // stored only with the name of a declared parameter. For stage0 the texture name stays
      // empty, which LayoutEffect turns into stage 0.
      const Parameter* texture = FindParameter(source.text);
      if (source.kind != TokenKind::Identifier || !texture || texture->type != ParameterType::Texture)
        return Fail(source.line,
                    "sampler " + sampler.name + " must sample stage0 or a texture parameter, not " + Quoted(source));
      sampler.texture = texture->name;
    }
    if (!Expect(";", "after the sampler " + sampler.name)) return false;
    source_.samplers.push_back(std::move(sampler));
    return true;
  }

  bool ParseProgram(ProgramStage stage) {
    auto name = ExpectNewName("program", [this](std::string_view n) { return FindProgram(n) != nullptr; });
    if (!name || !Expect("{", "to open the program " + std::string(name->text))) return false;
    int bodyLine = lexer_.Line();
    std::optional<std::string_view> body = lexer_.ReadBody();
    if (!body) return Fail(name->line, "program " + std::string(name->text) + " has no closing '}'");
    source_.programs.push_back({std::string(name->text), stage, std::string(*body), bodyLine});
    return true;
  }

  bool ParseTechnique() {
    auto taken = [this](std::string_view n) {
      return std::any_of(source_.techniques.begin(), source_.techniques.end(),
                         [n](const Technique& t) { return t.name == n; });
    };
    auto name = ExpectNewName("technique", taken);
    if (!name) return false;
    Technique technique{std::string(name->text), {}, name->line};
    if (!Expect("{", "to open the technique " + technique.name)) return false;
    // At the end of the file Accept fails and the token read next is not "pass", so an unclosed
    // technique ends in an error and not in an endless loop.
    while (!Accept("}")) {
      Token keyword = lexer_.Next();
      if (keyword.kind != TokenKind::Identifier || keyword.text != "pass")
        return Fail(keyword.line,
                    "expected 'pass' or '}' in the technique " + technique.name + ", found " + Quoted(keyword));
      if (!WithinLimit(technique.passes.size(), kMostPasses, "passes in a technique", keyword.line) ||
          !ParsePass(technique))
        return false;
    }
    source_.techniques.push_back(std::move(technique));
    return true;
  }

  bool ParsePass(Technique& technique) {
    // Looks at this technique's passes alone, so two techniques may each have a pass of the same
    // name.
    auto taken = [&technique](std::string_view n) {
      return std::any_of(technique.passes.begin(), technique.passes.end(), [n](const Pass& p) { return p.name == n; });
    };
    auto name = ExpectNewName("pass", taken);
    if (!name) return false;
    Pass pass{std::string(name->text), {}, {}, {}, name->line};
    if (!Expect("{", "to open the pass " + pass.name)) return false;
    while (!Accept("}"))
      if (!ParseAssignment(pass)) return false;
    // Added after its closing brace, so a technique holds complete passes.
    technique.passes.push_back(std::move(pass));
    return true;
  }

  bool ParseAssignment(Pass& pass) {
    Token target = lexer_.Next();
    if (target.kind != TokenKind::Identifier)
      return Fail(target.line, "expected a state or '}' in the pass " + pass.name + ", found " + Quoted(target));
    std::string targetName(target.text);
    if (!Expect("=", "after " + targetName)) return false;
    Token value = lexer_.Next();
    if (value.kind != TokenKind::Identifier && value.kind != TokenKind::Number)
      return Fail(value.line, "expected a value for " + targetName + ", found " + Quoted(value));
    // The two shader targets match in any case, unlike the declaration keywords, which are
    // compared exactly.
    bool vertex = strcasecmp(targetName.c_str(), "VertexShader") == 0;
    if (vertex || strcasecmp(targetName.c_str(), "PixelShader") == 0) {
      // Finds programs declared so far, by their exact name. A pixelshader assigned to
      // VertexShader is refused as well, and a second assignment to the same target replaces the
      // first.
      const Program* program = FindProgram(value.text);
      ProgramStage stage = vertex ? ProgramStage::Vertex : ProgramStage::Pixel;
      if (!program || program->stage != stage)
        return Fail(value.line, Quoted(value) + " is not a " + (vertex ? "vertexshader" : "pixelshader") +
                                    " declared before the pass");
      (vertex ? pass.vertexProgram : pass.pixelProgram) = program->name;
    } else {
      std::optional<D3DRENDERSTATETYPE> state = FindRenderState(target.text);
      if (!state) return Fail(target.line, "unknown render state " + Quoted(targetName));
      std::optional<DWORD> stateValue = ParseRenderStateValue(*state, value.text);
      if (!stateValue) return Fail(value.line, Quoted(value) + " is not a value of " + targetName);
      // States are kept in the order of the file, and one that is assigned twice is stored twice.
      pass.states.push_back({*state, *stateValue});
    }
    return Expect(";", "after the value of " + targetName);
  }

  // Runs after parsing because a pass may assign its shaders in any order. An empty name means not
  // assigned, since a program's name has at least one character. If both are absent, VertexShader
  // is the one named.
  bool CheckPasses() {
    for (const Technique& technique : source_.techniques)
      for (const Pass& pass : technique.passes)
        if (pass.vertexProgram.empty() || pass.pixelProgram.empty())
          return Fail(pass.line, "pass " + pass.name + " of technique " + technique.name + " names no " +
                                     (pass.vertexProgram.empty() ? "VertexShader" : "PixelShader"));
    return true;
  }

  Lexer lexer_;
  EffectSource& source_;
  SourceError& error_;
};

}  // namespace

// Sets the length of a parameter's initial value here and the register count in the layout, where
// 3 components take one register and 16 take four. A new type needs a case in both switches, or it
// counts as having no components.
size_t ComponentCount(ParameterType type) {
  switch (type) {
    case ParameterType::Float:
      return 1;
    case ParameterType::Float3:
      return 3;
    case ParameterType::Float4:
      return 4;
    case ParameterType::Float4x4:
      return 16;
    case ParameterType::Texture:
      return 0;
  }
  return 0;
}

bool ParseEffect(std::string_view text, EffectSource& source, SourceError& error) {
  // Clears what an earlier parse left. After a failure the source may still hold the declarations
  // read before the error, so it is complete only when the result is true.
  source = {};
  return Parser(text, source, error).ParseFile();
}

}  // namespace effect
