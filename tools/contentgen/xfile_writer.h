// xfile_writer.h — writes a Mesh as a text .X file ("xof 0303txt 0032").
//
// The file holds one Mesh with its positions and triangles, MeshTextureCoords, and a
// MeshMaterialList of one plain white material for every face (the show draws subset 0).
// With Normals::Omit the MeshNormals block is left out, so the loader has to compute
// normals itself. Numbers are printed with a fixed precision, so the text is the same on
// every run.
#pragma once

#include <string>

#include "mesh.h"

enum class Normals { Write, Omit };

std::string WriteXFile(const Mesh& mesh, Normals normals);
