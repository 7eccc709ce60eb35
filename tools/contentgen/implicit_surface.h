// implicit_surface.h — sculpted shapes: meshes from signed distance fields.
//
// The head and the figures are written as distance fields (negative inside) built from
// spheres, ellipsoids and round cones joined with smooth unions, so joints blend like
// clay. MeshImplicitSurface samples the field on a lattice, places one vertex per cell
// that the surface crosses (surface nets), pulls each vertex onto the surface, takes its
// normal from the field's gradient and then thins the mesh to a triangle budget with
// meshoptimizer, which keeps the silhouette. Texture coordinates come from a mapping the
// caller gives; see SplitWrappedSeam for mappings that wrap around.
#pragma once

#include <functional>

#include "mesh.h"

using DistanceField = std::function<float(Vec3 p)>;
using TextureMapping = std::function<Vec2(Vec3 position, Vec3 normal)>;

Mesh MeshImplicitSurface(const DistanceField& field, Bounds box, float cell, size_t triangleBudget,
                         const TextureMapping& mapping);

// Where a triangle's u jumps across the wrap (from near 1 back to near 0), its corners
// with small u get copies at u + 1, so the picture runs on instead of rewinding.
void SplitWrappedSeam(Mesh& mesh);

float SdSphere(Vec3 p, Vec3 centre, float radius);
float SdEllipsoid(Vec3 p, Vec3 centre, Vec3 radii);
// A cone between two spheres, radius ra at a and rb at b.
float SdRoundCone(Vec3 p, Vec3 a, Vec3 b, float ra, float rb);
// Union that rounds the joint over about k units; SmoothSubtract carves b out of a.
float SmoothUnion(float a, float b, float k);
float SmoothSubtract(float a, float b, float k);
