#pragma once
// An indexed triangle mesh with per-vertex colour and normal, per-corner
// texture coordinates, one texture and its own placement. Building is
// portable; DrawMesh (mesh_draw.cpp) is the only part that touches GL.
#include <cstddef>
#include <vector>

struct MeshVertex {
    float position[3] = {0.0f, 0.0f, 0.0f};
    float colour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float normal[3] = {0.0f, 0.0f, 0.0f};
};

struct MeshTriangle {
    // Indices into the owning mesh's vertices (rebuilt together with them).
    int corners[3] = {0, 0, 0};
    float texCoords[3][2] = {{0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}};
    float faceNormal[3] = {0.0f, 0.0f, 0.0f};
};

struct Mesh {
    std::vector<MeshVertex> vertices;
    std::vector<MeshTriangle> triangles;
    int vertexCount = 0;
    int triangleCount = 0;
    unsigned texture = 0;
    bool textured = false;
    float rotation[3] = {0.0f, 0.0f, 0.0f};
    float translation[3] = {0.0f, 0.0f, 0.0f};
    float scale[3] = {1.0f, 1.0f, 1.0f};
};

Mesh CreateMesh();

// Replaces both arrays with zeroed ones of the given sizes. When the memory
// cannot be had (or a count is negative) shows "failed" / "vtx", leaves the
// mesh empty (it draws nothing) and returns false.
bool AllocateMesh(Mesh& mesh, int vertexCount, int triangleCount);

// A closed sphere of the given radius round the origin: bottom pole, 2R + 1
// rings of S vertices from bottom to top, top pole; white vertices, smoothed
// normals pointing outwards. Leaves the mesh empty if it cannot be allocated.
void BuildSphere(Mesh& mesh, float radius, int segments, int rings);

// Face normals, then vertex normals as the normalised sum of the faces round each vertex.
void ComputeNormals(Mesh& mesh);

// Draws with the current GL state, inside its own matrix push.
void DrawMesh(const Mesh& mesh);
