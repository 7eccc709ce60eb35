// xfile_mesh_builder.h — turns the meshes of a parsed .X file into one mesh's geometry.
//
// Use: MeshGeometry geometry = BuildMeshGeometry(ParseXFile(bytes)). The FVF is D3DFVF_XYZ,
// plus D3DFVF_NORMAL when the file has normals and D3DFVF_TEX1 when it has texture
// coordinates. Vertex i of the first mesh is the file's vertex i, with its own position and
// texture coordinate; where a face gives a vertex another normal than it already has, the
// vertex is split and the copy appended. Polygons become triangle fans from their first
// corner, keeping the file's winding. Meshes in frames are moved by their frames'
// transforms (normals by the inverse transpose); an identity leaves the numbers exact.
// Face attributes are the file's material numbers, counted across the meshes in order
// (a mesh without a material list uses 0); faces are sorted by attribute, keeping their
// order within each.
//
// Throws XFileError when the file has no faces, more than the mesh limits allow, or a frame
// transform that carries a vertex beyond the float range.
// Does not read materials beyond their numbers; the loader hands those out.
#pragma once

#include "d3dx_mesh.h"
#include "xfile/xfile_parser.h"

MeshGeometry BuildMeshGeometry(const XFileScene& scene);
