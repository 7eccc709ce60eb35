// mesh_shapes.h — the eleven meshes of the show, each sized for the scenes that draw it.
//
// Sizes are in the meshes' own units; the scenes scale them (the panel, 192 units square,
// is the anchor: at the usual panel scale it just covers the view). ShowMeshes lists
// every file with the function that builds its mesh and whether its normals are written; sykt_stor_kebab.X goes
// without, so the loader computes them.
#pragma once

#include <string>
#include <vector>

#include "mesh.h"
#include "xfile_writer.h"

struct MeshFile {
  std::string name;  // "kebab_for_you.X"
  Mesh (*build)();
  Normals normals;
};

std::vector<MeshFile> ShowMeshes();

// Geometric shapes (mesh_shapes.cpp).
Mesh PanelMesh();      // kebab_for_you.X: x, y in ±96 at z = 0, facing −z, 16 × 16 cells
Mesh SphereMesh();     // sphere.X: radius 50, u around from the back, v from the top
Mesh RingMesh();       // ring.X: a ribbed torus about the z axis, radii 400 and 40
Mesh TsunamiMesh();    // tsunami.X: a closed fluted cylinder, radius ~130, y from −100 to 0
Mesh SculptureMesh();  // faen_til_mas_da.X: a swelling trefoil knot ~150 across
Mesh StructureMesh();  // sykt_stor_kebab.X: a crown of towers ~200 across, y from 0 to 55
Mesh IslandMesh();     // fy_faen_ass.X: the island_terrain.h height field

// Sculpted shapes (sculpted_shapes.cpp).
Mesh HeadMesh();     // head.X: a bust 400 tall centred on the origin, facing −z
Mesh HotTeenMesh();  // hot_teen.X: a figure 64 tall centred on the origin
Mesh PemmickMesh();  // pemmick.X: a dancer 100 tall standing on the origin
Mesh OrlenkMesh();   // orlenk.X: a big-headed mascot 120 tall centred on the origin
