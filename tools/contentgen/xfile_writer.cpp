// xfile_writer.cpp — the text .X layout of one mesh.
#include "xfile_writer.h"

#include <cstdio>

namespace {

// Turns one value into fixed six-decimal text, which keeps repeated runs identical.
void AppendNumber(std::string& out, float value) {
  char text[32];
  // Six decimals are finer than any shape here needs; "-0.000000" is printed as 0.
  float rounded = (value > -5e-7f && value < 5e-7f) ? 0.0f : value;
  std::snprintf(text, sizeof text, "%.6f", rounded);
  out += text;
}

// Writes the count, then the items with commas between them and a semicolon after the last. The
// items bring their own closing semicolon, so two vectors end in ";," and ";;". An empty list is
// just "0;".
template <typename Item, typename WriteItem>
void AppendList(std::string& out, const std::vector<Item>& items, WriteItem writeItem) {
  out += "  " + std::to_string(items.size()) + ";\n";
  for (size_t i = 0; i < items.size(); ++i) {
    out += "  ";
    writeItem(items[i]);
    out += i + 1 < items.size() ? ",\n" : ";\n";
  }
}

void AppendVector(std::string& out, Vec3 v) {
  AppendNumber(out, v.x);
  out += ";";
  AppendNumber(out, v.y);
  out += ";";
  AppendNumber(out, v.z);
  out += ";";
}

// Each face is its corner count, 3, then three indices into the list written before it.
void AppendTriangles(std::string& out, const Mesh& mesh) {
  AppendList(out, mesh.triangles, [&](const std::array<uint32_t, 3>& t) {
    out += "3;" + std::to_string(t[0]) + "," + std::to_string(t[1]) + "," + std::to_string(t[2]) + ";";
  });
}

}  // namespace

std::string WriteXFile(const Mesh& mesh, Normals normals) {
  std::string out = "xof 0303txt 0032\n\nMesh {\n";
  AppendList(out, mesh.positions, [&](Vec3 p) { AppendVector(out, p); });
  AppendTriangles(out, mesh);
  if (normals == Normals::Write) {
    out += "\n  MeshNormals {\n";
    // The same triangles index the normals as index the positions, so normals[i] has to belong to
    // positions[i].
    AppendList(out, mesh.normals, [&](Vec3 n) { AppendVector(out, n); });
    AppendTriangles(out, mesh);
    out += "  }\n";
  }
  out += "\n  MeshTextureCoords {\n";
  AppendList(out, mesh.texcoords, [&](Vec2 uv) {
    AppendNumber(out, uv.u);
    out += ";";
    AppendNumber(out, uv.v);
    out += ";";
  });
  // One material, then one index per face, all 0. The count must equal the number of triangles
  // written above.
  out += "  }\n\n  MeshMaterialList {\n  1;\n  " + std::to_string(mesh.triangles.size()) + ";\n";
  for (size_t i = 0; i < mesh.triangles.size(); ++i) out += i + 1 < mesh.triangles.size() ? "  0,\n" : "  0;\n";
  out +=
      "    Material {\n"
      "      1.000000;1.000000;1.000000;1.000000;;\n"
      "      0.000000;\n"
      "      0.000000;0.000000;0.000000;;\n"
      "      0.000000;0.000000;0.000000;;\n"
      "    }\n"
      "  }\n}\n";
  return out;
}
