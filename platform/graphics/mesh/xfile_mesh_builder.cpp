/*
 * Merges the meshes of a scene into one vertex list and one triangle list. A single Builder takes
 * them in file order, because its vertex count, material base and component flags carry over from
 * each Add to the next. Add appends a mesh's vertices first and then walks its face corners, where
 * WithNormal may append further copies. Finish comes after the last Add, since the vertex layout
 * depends on which components turned up in the whole scene, and it packs the vertices and groups
 * the triangles by attribute.
 */
#include "xfile_mesh_builder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <unordered_map>

namespace {

struct Vertex {
  XFloat3 position;
  XFloat3 normal;
  XFloat2 texcoord;
  // False until a face corner gives the vertex its first normal; the normal stays zero until then.
  bool hasNormal;
};

// The comparison is exact, so a matrix that is off by a rounding step still counts as a move.
bool IsIdentity(const XMatrix& m) {
  return m == XFileMesh().transform;
}

// Treats the point as a row vector with w = 1, so the translation sits in m[12] to m[14]; the
// fourth column is ignored.
XFloat3 TransformPoint(const XFloat3& p, const XMatrix& m) {
  return {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
          p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
}

// The 3x3 matrix that carries normals under m: the inverse transpose of its upper left
// part (m itself when that is singular), laid out as a 4x4 with no translation.
XMatrix NormalMatrix(const XMatrix& m) {
  // Clamped so the narrowing stays defined; a normal that then overflows fails as non-finite.
  constexpr double kFloatMax = std::numeric_limits<float>::max();
  // Doubles hold a product of three floats without overflowing, which float arithmetic would not.
  double a = m[0], b = m[1], c = m[2], d = m[4], e = m[5], f = m[6], g = m[8], h = m[9], i = m[10];
  double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  if (std::fabs(det) < 1e-30) return {m[0], m[1], m[2], 0, m[4], m[5], m[6], 0, m[8], m[9], m[10], 0, 0, 0, 0, 1};
  // The inverse transpose is the cofactor matrix over the determinant.
  const double cofactors[9] = {e * i - f * h, f * g - d * i, d * h - e * g,  //
                               c * h - b * i, a * i - c * g, b * g - a * h,  //
                               b * f - c * e, c * d - a * f, a * e - b * d};
  // Scaling x by 2 gives a determinant of 2 and diagonal cofactors 1, 2, 2, hence a diagonal of
  // 0.5, 1, 1: normals lean away from the stretched axis.
  XMatrix out{};
  for (int row = 0; row < 3; ++row)
    for (int column = 0; column < 3; ++column)
      out[row * 4 + column] = static_cast<float>(std::clamp(cofactors[row * 3 + column] / det, -kFloatMax, kFloatMax));
  out[15] = 1;
  return out;
}

XFloat3 TransformNormal(const XFloat3& n, const XMatrix& normalMatrix) {
  XFloat3 t = TransformPoint(n, normalMatrix);
  float length = std::sqrt(t.x * t.x + t.y * t.y + t.z * t.z);
  // A zero normal is returned as it is, since dividing by its length would give NaN.
  return length > 0 ? XFloat3{t.x / length, t.y / length, t.z / length} : t;
}

void RequireFinite(const XFloat3& v) {
  if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z))
    throw XFileError("a frame transform moves a vertex or normal beyond the float range");
}

// Holds three entries of faces_ for each entry of attributes_, one triangle's corners and its
// attribute.
class Builder {
 public:
  void Add(const XFileMesh& mesh) {
    const bool moved = !IsIdentity(mesh.transform);
    const XMatrix normalMatrix = NormalMatrix(mesh.transform);
    // Face corners index their own mesh, so they are shifted by everything stored before it,
    // including copies split off by earlier meshes.
    const size_t base = vertices_.size();
    if (base + mesh.positions.size() > kMaxMeshVertices) TooMany("vertices", kMaxMeshVertices);
    for (size_t i = 0; i < mesh.positions.size(); ++i) {
      Vertex v{mesh.positions[i], {0, 0, 0}, {0, 0}, false};
      if (moved) {
        v.position = TransformPoint(v.position, mesh.transform);
        RequireFinite(v.position);
      }
      if (!mesh.texcoords.empty()) v.texcoord = mesh.texcoords[i];
      vertices_.push_back(v);
    }
    // Runs on through all faces, because faceCorners and normalCorners are flat lists with one
    // entry per polygon corner.
    size_t corner = 0;
    for (size_t f = 0; f < mesh.faceSizes.size(); ++f) {
      const uint32_t corners = mesh.faceSizes[f];
      std::vector<uint32_t> face(corners);
      for (uint32_t c = 0; c < corners; ++c, ++corner) {
        uint32_t vertex = static_cast<uint32_t>(base + mesh.faceCorners[corner]);
        if (!mesh.normals.empty()) {
          XFloat3 normal = mesh.normals[mesh.normalCorners[corner]];
          if (moved) normal = TransformNormal(normal, normalMatrix);
          RequireFinite(normal);
          vertex = WithNormal(vertex, normal);
        }
        face[c] = vertex;
      }
      // If the first mesh lists 3 materials, material 1 of the second becomes attribute 4.
      const DWORD attribute = mesh.faceMaterials.empty() ? 0 : materialBase_ + mesh.faceMaterials[f];
      if (faces_.size() / 3 + (corners - 2) > kMaxMeshFaces) TooMany("faces", kMaxMeshFaces);
      // A polygon of n corners gives n - 2 triangles: five corners become (0,1,2), (0,2,3) and
      // (0,3,4).
      for (uint32_t c = 1; c + 1 < corners; ++c) {
        faces_.insert(faces_.end(), {face[0], face[c], face[c + 1]});
        attributes_.push_back(attribute);
      }
    }
    if (!mesh.faceMaterials.empty()) materialBase_ += static_cast<DWORD>(mesh.materials.size());
    hasNormals_ |= !mesh.normals.empty();
    hasTexcoords_ |= !mesh.texcoords.empty();
  }

  MeshGeometry Finish() {
    if (attributes_.empty()) throw XFileError("the file has no mesh with faces");
    MeshGeometry geometry;
    // One mesh with normals or texture coordinates is enough to give every vertex the component;
    // vertices that lack it are written with zeros.
    geometry.fvf = D3DFVF_XYZ | (hasNormals_ ? D3DFVF_NORMAL : 0) | (hasTexcoords_ ? D3DFVF_TEX1 : 0);
    DescribeFvf(geometry.fvf, &geometry.layout);
    geometry.numVertices = static_cast<DWORD>(vertices_.size());
    geometry.vertices.resize(vertices_.size() * geometry.layout.stride);
    for (DWORD v = 0; v < geometry.numVertices; ++v) {
      std::memcpy(geometry.Component(v, 0), &vertices_[v].position, sizeof(XFloat3));
      if (hasNormals_)
        std::memcpy(geometry.Component(v, geometry.layout.normal), &vertices_[v].normal, sizeof(XFloat3));
      if (hasTexcoords_)
        std::memcpy(geometry.Component(v, geometry.layout.tex[0]), &vertices_[v].texcoord, sizeof(XFloat2));
    }
    // Sorts triangle numbers instead of triangles, so that corners and attributes move together.
    std::vector<DWORD> order(attributes_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [this](DWORD l, DWORD r) { return attributes_[l] < attributes_[r]; });
    for (DWORD face : order) {
      geometry.indices.insert(geometry.indices.end(), &faces_[face * 3], &faces_[face * 3 + 3]);
      geometry.attributes.push_back(attributes_[face]);
    }
    return geometry;
  }

 private:
  [[noreturn]] static void TooMany(const char* what, DWORD limit) {
    throw XFileError(std::string("the meshes have more than ") + std::to_string(limit) + " " + what);
  }

  // The vertex, or the copy of it, that has this normal; a new copy when none has.
  uint32_t WithNormal(uint32_t vertex, const XFloat3& normal) {
    auto bits = [](float value) {
      value += 0.0f;  // -0 and +0 are the same normal
      uint32_t b;
      std::memcpy(&b, &value, sizeof b);
      return b;
    };
    // The vertex number fills the high 32 bits and the x bits the low ones, so normals are matched
    // bit for bit and only among copies of one vertex.
    const TripleKey key{static_cast<int64_t>(vertex) << 32 | bits(normal.x), bits(normal.y), bits(normal.z)};
    // The first normal is stored in place, which keeps the vertex's number; only a different one
    // later costs a copy.
    if (!vertices_[vertex].hasNormal) {
      vertices_[vertex].normal = normal;
      vertices_[vertex].hasNormal = true;
      withNormal_[key] = vertex;
      return vertex;
    }
    auto found = withNormal_.find(key);
    if (found != withNormal_.end()) return found->second;
    if (vertices_.size() >= kMaxMeshVertices) TooMany("vertices", kMaxMeshVertices);
    // Copied by value before push_back, which may move the vector's storage.
    Vertex split = vertices_[vertex];
    split.normal = normal;
    vertices_.push_back(split);
    const auto copy = static_cast<uint32_t>(vertices_.size() - 1);
    withNormal_[key] = copy;
    return copy;
  }

  std::vector<Vertex> vertices_;
  std::unordered_map<TripleKey, uint32_t, TripleKeyHash> withNormal_;  // (vertex, normal) -> vertex
  std::vector<uint32_t> faces_;
  std::vector<DWORD> attributes_;
  DWORD materialBase_ = 0;
  bool hasNormals_ = false;
  bool hasTexcoords_ = false;
};

}  // namespace

MeshGeometry BuildMeshGeometry(const XFileScene& scene) {
  Builder builder;
  for (const XFileMesh& mesh : scene.meshes) builder.Add(mesh);
  return builder.Finish();
}
