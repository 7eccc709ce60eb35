/*
 * Writes shader bodies and the pairs linked from them into a folder. DumpShaderSource files each
 * body's name under its shader object, and DumpShaderLink looks both names up, so sources have to
 * be dumped before their link. The shared state is built at first use, when the environment is
 * read once.
 */
#include "shader_dump.h"

#include <platform/report.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <unordered_map>

#include "gl_program.h"

namespace {

struct DumpState {
  std::string folder;  // empty: not dumping
  std::set<std::string> written;
  std::set<std::string> links;
  std::unordered_map<GLuint, std::string> names;  // shader object: its body's name
};

DumpState& State() {
  static DumpState state = [] {
    DumpState fresh;
    if (const char* folder = std::getenv("QUELLBRIGHT_SHADER_DUMP")) fresh.folder = folder;
    return fresh;
  }();
  return state;
}

bool Write(const std::string& path, const std::string& text, std::ios::openmode mode = std::ios::trunc) {
  std::ofstream file(path, std::ios::out | mode);
  file << text;
  // Closing flushes the stream, so a write that fails late still shows in the test below.
  file.close();
  if (file) return true;
  Report(path, "cannot be written; the shader sources are not all kept");
  return false;
}

}  // namespace

void DumpShaderSource(GLenum stage, const std::string& body, GLuint shader) {
  DumpState& state = State();
  if (state.folder.empty()) return;
  char hash[17];
  std::snprintf(hash, sizeof hash, "%016zx", std::hash<std::string>{}(body));
  const std::string name = std::string(hash) + (stage == GL_VERTEX_SHADER ? "-v" : "-f");
  // Set even when the body is already on disk: the same body may come with a new shader object,
  // and the GL may reuse a deleted object's name for another body.
  state.names[shader] = name;
  if (!state.written.insert(name).second) return;
  const char* extension = stage == GL_VERTEX_SHADER ? ".vert" : ".frag";
  const std::string base = state.folder + "/" + name;
  // The second form is tried only after the first was written, so one body gives at most one
  // report.
  Write(base + extension, GlslPrologue(true) + body) && Write(base + ".es" + extension, GlslPrologue(false) + body);
}

void DumpShaderLink(GLuint vertex, GLuint fragment) {
  DumpState& state = State();
  if (state.folder.empty()) return;
  const std::string line = state.names[vertex] + " " + state.names[fragment] + "\n";
  if (state.links.insert(line).second) Write(state.folder + "/programs.txt", line, std::ios::app);
}
