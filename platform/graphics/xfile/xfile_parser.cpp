/*
 * Turns the tokens of a .X file, inflated first when compressed, into a scene of meshes by
 * recursive descent. ReadChildren drives the nesting: it takes each type name, offers it to the
 * caller's function and skips whatever that declines. Meshes are appended to the scene as they
 * close, and every enclosing frame then multiplies its matrix onto those added inside it.
 * Top-level materials are remembered by name for later material lists. Any fault throws XFileError
 * with the position in the file, so no partial scene is returned.
 */
#include "xfile_parser.h"

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>

#include "xfile_inflate.h"

namespace {

// The kind is used as an index without a check, so a new token kind needs its text at the same
// place here.
const char* KindName(XTokenKind kind) {
  // In the order of XTokenKind.
  static const char* const kNames[] = {
      "the end of the file", "a name", "a string", "a number", "a number", "a GUID", "'{'", "'}'", "punctuation"};
  return kNames[static_cast<int>(kind)];
}

// Row-major, with `a` applied to a row vector first and `b` after it. If a scales x by 2 and b
// moves it by 5 (element 12), the product holds 2 in element 0 and 5 in element 12, so x becomes
// 2x + 5.
XMatrix Multiply(const XMatrix& a, const XMatrix& b) {
  XMatrix out{};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      for (int k = 0; k < 4; ++k) out[r * 4 + c] += a[r * 4 + k] * b[k * 4 + c];
  return out;
}

// Holds one token of lookahead. Its object readers start just after the type name and consume the
// closing '}', except ParseMaterialBody, which starts after the '{'. Breaking that contract would
// make ReadChildren take the wrong brace for the parent's end.
class Parser {
 public:
  explicit Parser(std::string_view bytes) : tokens_(bytes) {}

  XFileScene Parse() {
    ReadChildren(nullptr, [this](std::string_view type) {
      if (type == "Frame") {
        ParseFrame(1);
      } else if (type == "Mesh") {
        ParseMesh();
      } else if (type == "Material") {
        std::string name = OpenObject();
        // A later top-level material of the same name replaces the earlier one, for the lists that
        // follow it.
        globalMaterials_[name] = ParseMaterialBody();
      } else {
        return false;
      }
      return true;
    });
    // Moves the result out, so a Parser serves for one call.
    return std::move(scene_);
  }

 private:
  [[noreturn]] void Fail(const std::string& reason) { throw XFileError(tokens_.Where() + reason); }

  XToken Take() {
    if (peeked_) {
      XToken token = *peeked_;
      peeked_.reset();
      return token;
    }
    return tokens_.Next();
  }
  // The reference points into peeked_ and is good only until the next Take, which empties it.
  const XToken& Peek() {
    if (!peeked_) peeked_ = tokens_.Next();
    return *peeked_;
  }

  // After a data object's type name: its optional name, '{' and optional GUID.
  std::string OpenObject() {
    std::string name;
    XToken token = Take();
    // Number tokens are accepted as well, so an object whose name reads as a number still opens.
    if (token.kind == XTokenKind::Name || token.kind == XTokenKind::Integer || token.kind == XTokenKind::Real) {
      name = token.text;
      token = Take();
    }
    if (token.kind != XTokenKind::OpenBrace) Fail(std::string("expected '{', found ") + KindName(token.kind));
    // Only peeked at, because without a GUID this token is already the object's first value or its
    // '}'.
    if (Peek().kind == XTokenKind::Guid) Take();
    return name;
  }

  // Skips to the '}' that closes the object whose '{' was just read.
  void SkipRestOfObject() {
    // Counts braces instead of recursing, so deeply nested unknown objects cost no stack.
    for (int depth = 1; depth > 0;) {
      XToken token = Take();
      if (token.kind == XTokenKind::End) Fail("unexpected end of the file inside an object (missing '}')");
      depth += token.kind == XTokenKind::OpenBrace;
      depth -= token.kind == XTokenKind::CloseBrace;
    }
  }

  // Reads child data objects up to the '}' that closes `parent` (up to the end of the file
  // for the top level, parent null). child(type) reads the objects it knows, from after
  // their type name, and answers false for the rest, which are skipped whole. References
  // ({ Name }) go to reference(name) when there is one, and are skipped otherwise.
  template <typename Child>
  void ReadChildren(const char* parent, Child child, const std::function<void(std::string_view)>& reference = {}) {
    for (;;) {
      XToken token = Take();
      // Only the expected ending returns. The end of the file inside a parent, or a stray '}' at
      // the top level, falls through to the failure below.
      if (parent ? token.kind == XTokenKind::CloseBrace : token.kind == XTokenKind::End) return;
      if (token.kind == XTokenKind::OpenBrace) {
        XToken name = Take();
        if (reference && name.kind == XTokenKind::Name) reference(name.text);
        // An empty pair of braces is already closed here; otherwise the rest is skipped up to the
        // '}', including anything after the name.
        if (name.kind != XTokenKind::CloseBrace) SkipRestOfObject();
      } else if (token.kind != XTokenKind::Name) {
        Fail(std::string("expected a data object") + (parent ? std::string(" in ") + parent : "") + ", found " +
             KindName(token.kind));
      } else if (!child(token.text)) {
        // child must have consumed nothing when it answers false, since the skip starts at the
        // name or '{' after the type.
        OpenObject();
        SkipRestOfObject();
      }
    }
  }

  void Close(const char* object) {
    XToken token = Take();
    if (token.kind != XTokenKind::CloseBrace)
      Fail(std::string("expected '}' to close ") + object + ", found " + KindName(token.kind));
  }

  // The limit itself is allowed, and zero passes; callers that need more check for it themselves.
  uint32_t Count(const char* what, uint32_t limit) {
    XToken token = Take();
    if (token.kind != XTokenKind::Integer)
      Fail(std::string("expected the ") + what + ", found " + KindName(token.kind));
    if (token.integer < 0) Fail(std::string("negative ") + what);
    if (token.integer > limit)
      Fail(std::string(what) + " " + std::to_string(token.integer) + " is over the limit of " + std::to_string(limit));
    return static_cast<uint32_t>(token.integer);
  }

  // Valid values are 0 to tableSize - 1: with 3 entries 2 passes and 3 fails, and an empty table
  // refuses every index.
  uint32_t Index(const char* what, uint32_t tableSize) {
    XToken token = Take();
    if (token.kind != XTokenKind::Integer) Fail(std::string("expected a ") + what + ", found " + KindName(token.kind));
    if (token.integer < 0 || token.integer >= tableSize)
      Fail(std::string(what) + " " + std::to_string(token.integer) + " is out of range (" + std::to_string(tableSize) +
           " entries)");
    return static_cast<uint32_t>(token.integer);
  }

  // Whole numbers are taken too, through the token's real value. The range test comes before the
  // narrowing, so 1e39, beyond the largest float of about 3.4e38, is refused rather than
  // converted.
  float Number(const char* what) {
    XToken token = Take();
    if (token.kind != XTokenKind::Integer && token.kind != XTokenKind::Real)
      Fail(std::string("expected a ") + what + ", found " + KindName(token.kind));
    // NaN fails this test too.
    if (!(std::fabs(token.real) <= std::numeric_limits<float>::max()))
      Fail(std::string(what) + " is not a finite number");
    return static_cast<float>(token.real);
  }

  XFloat3 Vector(const char* what) {
    // Declarators are evaluated left to right, which keeps x, y, z in file order; as function
    // arguments the three reads would have no fixed order.
    float x = Number(what), y = Number(what), z = Number(what);
    return {x, y, z};
  }

  void ParseFrame(int depth) {
    // Frames are the objects that recurse without a natural bound, so this limit protects the
    // stack. A top-level frame has depth 1.
    if (depth > kXFileMaxNesting) Fail("frames nested too deeply");
    OpenObject();
    // Meshes from this index on were read inside this frame or its inner frames, and they alone
    // get its matrix.
    size_t firstMesh = scene_.meshes.size();
    // Starts as a new mesh's transform and is applied once all children are read, so the matrix
    // may stand before or after the meshes it affects.
    XMatrix local = XFileMesh().transform;
    ReadChildren("a frame", [&](std::string_view type) {
      if (type == "Frame") {
        ParseFrame(depth + 1);
      } else if (type == "Mesh") {
        ParseMesh();
      } else if (type == "FrameTransformMatrix") {
        OpenObject();
        for (float& value : local) value = Number("matrix element");
        Close("FrameTransformMatrix");
      } else {
        return false;
      }
      return true;
    });
    // Meshes of inner frames already carry their own transforms; this frame's comes after.
    for (size_t i = firstMesh; i < scene_.meshes.size(); ++i)
      scene_.meshes[i].transform = Multiply(scene_.meshes[i].transform, local);
  }

  void ParseMesh() {
    OpenObject();
    XFileMesh mesh;
    uint32_t vertexCount = Count("vertex count", kXFileMaxVertices);
    // Grows as values are read instead of reserving the declared count, so a large count in a
    // short file fails at the missing number without a matching allocation.
    for (uint32_t i = 0; i < vertexCount; ++i) mesh.positions.push_back(Vector("vertex coordinate"));
    uint32_t faceCount = Count("face count", kXFileMaxFaces);
    for (uint32_t f = 0; f < faceCount; ++f) {
      uint32_t corners = Count("face corner count", kXFileMaxCornersPerFace);
      if (corners < 3) Fail("face " + std::to_string(f) + " has fewer than 3 corners");
      mesh.faceSizes.push_back(corners);
      // Corners of all faces lie in one flat list, divided by faceSizes: a quad and a triangle
      // give sizes 4, 3 and seven corners.
      for (uint32_t c = 0; c < corners; ++c) mesh.faceCorners.push_back(Index("vertex index", vertexCount));
    }
    ReadChildren("a mesh", [&](std::string_view type) {
      if (type == "MeshNormals") {
        ParseNormals(mesh);
      } else if (type == "MeshTextureCoords") {
        ParseTextureCoords(mesh);
      } else if (type == "MeshMaterialList") {
        ParseMaterialList(mesh);
      } else {
        return false;
      }
      return true;
    });
    scene_.meshes.push_back(std::move(mesh));
  }

  void ParseNormals(XFileMesh& mesh) {
    OpenObject();
    // A second normals object replaces the first instead of adding to it, which would break the
    // match with the faces.
    mesh.normals.clear();
    mesh.normalCorners.clear();
    uint32_t normalCount = Count("normal count", kXFileMaxVertices);
    for (uint32_t i = 0; i < normalCount; ++i) mesh.normals.push_back(Vector("normal coordinate"));
    uint32_t faceCount = Count("normal face count", kXFileMaxFaces);
    if (faceCount != mesh.faceSizes.size())
      Fail("normal face count " + std::to_string(faceCount) + " does not match the mesh's " +
           std::to_string(mesh.faceSizes.size()) + " faces");
    for (uint32_t f = 0; f < faceCount; ++f) {
      uint32_t corners = Count("normal face corner count", kXFileMaxCornersPerFace);
      // Equal corner counts keep normalCorners parallel to faceCorners, so one position in both
      // lists names a corner's vertex and its normal. The number of normals may differ from that
      // of vertices.
      if (corners != mesh.faceSizes[f])
        Fail("normal face " + std::to_string(f) + " has " + std::to_string(corners) + " corners, the face has " +
             std::to_string(mesh.faceSizes[f]));
      for (uint32_t c = 0; c < corners; ++c) mesh.normalCorners.push_back(Index("normal index", normalCount));
    }
    Close("MeshNormals");
  }

  void ParseTextureCoords(XFileMesh& mesh) {
    OpenObject();
    uint32_t count = Count("texture coordinate count", kXFileMaxVertices);
    // Texture coordinates have no index list of their own; they are matched to positions by place,
    // so the counts must agree.
    if (count != mesh.positions.size())
      Fail("texture coordinate count " + std::to_string(count) + " does not match the mesh's " +
           std::to_string(mesh.positions.size()) + " vertices");
    mesh.texcoords.clear();
    for (uint32_t i = 0; i < count; ++i) {
      float u = Number("texture coordinate");
      mesh.texcoords.push_back({u, Number("texture coordinate")});
    }
    Close("MeshTextureCoords");
  }

  // Faces past the end of the list take its last material.
  void ParseMaterialList(XFileMesh& mesh) {
    OpenObject();
    uint32_t materialCount = Count("material count", kXFileMaxMaterials);
    // Summed over all meshes because the list is later resized to its declared count, whatever it
    // contains; a limit per list alone would let many small lists claim far more.
    materialsInFile_ += materialCount;
    if (materialsInFile_ > kXFileMaxMaterials)
      Fail("more than " + std::to_string(kXFileMaxMaterials) + " materials in the file");
    uint32_t indexCount = Count("material index count", kXFileMaxFaces);
    mesh.faceMaterials.clear();
    for (uint32_t i = 0; i < indexCount; ++i) {
      uint32_t material = Index("material index", materialCount);
      // Indices beyond the last face are still read and range-checked, then dropped.
      if (i < mesh.faceSizes.size()) mesh.faceMaterials.push_back(material);
    }
    // For four faces, the list 0, 1 becomes 0, 1, 1, 1. An empty list stays empty, as there is no
    // last material to repeat.
    if (!mesh.faceMaterials.empty()) mesh.faceMaterials.resize(mesh.faceSizes.size(), mesh.faceMaterials.back());
    // Inline materials and references are added in file order, since faceMaterials refers to them
    // by position. The final resize also cuts extras, so the length equals the count the indices
    // were checked against.
    mesh.materials.clear();
    ReadChildren(
        "a material list",
        [&](std::string_view type) {
          if (type != "Material") return false;
          OpenObject();
          mesh.materials.push_back(ParseMaterialBody());
          return true;
        },
        [&](std::string_view name) {
          auto found = globalMaterials_.find(std::string(name));
          // An unknown name still takes a place, with a default material, so those after it keep
          // their indices. Only top-level materials read earlier can be found.
          mesh.materials.push_back(found != globalMaterials_.end() ? found->second : XFileMaterial());
        });
    // A list with fewer materials than it counts gets default ones for the rest.
    mesh.materials.resize(materialCount);
  }

  // The values have no labels and are read strictly in this order: diffuse, power, specular,
  // emissive. Child objects follow, and of several texture names the last stays.
  XFileMaterial ParseMaterialBody() {
    XFileMaterial material;
    for (float& value : material.diffuse) value = Number("material colour");
    material.power = Number("material power");
    for (float& value : material.specular) value = Number("material colour");
    for (float& value : material.emissive) value = Number("material colour");
    ReadChildren("a material", [&](std::string_view type) {
      if (type != "TextureFilename" && type != "TextureFileName") return false;
      OpenObject();
      XToken name = Take();
      if (name.kind != XTokenKind::String) Fail("expected the texture file name");
      material.textureFilename = name.text;
      Close("TextureFilename");
      return true;
    });
    return material;
  }

  XFileTokens tokens_;
  std::optional<XToken> peeked_;
  XFileScene scene_;
  std::map<std::string, XFileMaterial> globalMaterials_;
  uint32_t materialsInFile_ = 0;
};

}  // namespace

XFileScene ParseXFile(std::string_view bytes) {
  // The inflated text is a temporary that lives until the end of this full expression, so it
  // outlasts the parsing that reads from it.
  if (IsCompressedXFile(bytes)) return Parser(InflateXFile(bytes)).Parse();
  return Parser(bytes).Parse();
}
