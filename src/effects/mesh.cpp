/*
 * Builds meshes on the CPU side. AllocateMesh sizes the vertex and triangle arrays, BuildSphere
 * fills them with a sphere's positions, per-corner texture coordinates and white colours, and
 * ComputeNormals derives face and vertex normals from the positions. Every builder goes through
 * AllocateMesh, which empties the mesh first. A refused or failed request therefore leaves both
 * arrays empty and both counts at 0, and on success the counts equal the array sizes.
 */
#include "effects/mesh.h"

#include <cmath>
#include <cstdint>
#include <new>

#include "base/same_math.h"
#include "platform/message.h"

namespace {

// Beyond this a request is treated as memory that cannot be had, so a
// mistaken count fails with the message instead of exhausting the machine.
constexpr std::int64_t MaxMeshBytes = std::int64_t(1) << 30;

// Scales v to unit length, summing in double. A zero vector, such as a degenerate triangle's or an
// unused vertex's, stays zero.
void Normalise(float v[3])
{
    const double length = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
    if (length == 0.0) return;
    for (int i = 0; i < 3; ++i) v[i] = static_cast<float>(v[i] / length);
}

// Swapping in empty arrays and zero counts here is what keeps any failure path in AllocateMesh
// from leaving old contents behind.
void Release(Mesh& mesh)
{
    mesh.vertices = {};
    mesh.triangles = {};
    mesh.vertexCount = 0;
    mesh.triangleCount = 0;
}

} // namespace

Mesh CreateMesh()
{
    return Mesh{};
}

bool AllocateMesh(Mesh& mesh, int vertexCount, int triangleCount)
{
    Release(mesh);
    // Computed in 64 bits so counts near INT_MAX cannot overflow before the size check.
    const std::int64_t bytes = std::int64_t(vertexCount) * std::int64_t(sizeof(MeshVertex)) +
                               std::int64_t(triangleCount) * std::int64_t(sizeof(MeshTriangle));
    bool ok = vertexCount >= 0 && triangleCount >= 0 && bytes <= MaxMeshBytes;
    if (ok) {
        try {
            mesh.vertices.resize(static_cast<size_t>(vertexCount));
            mesh.triangles.resize(static_cast<size_t>(triangleCount));
        } catch (const std::bad_alloc&) {
            ok = false;
        }
    }
    if (!ok) {
        Release(mesh);
        ShowMessage("failed", "vtx");
        return false;
    }
    mesh.vertexCount = vertexCount;
    mesh.triangleCount = triangleCount;
    return true;
}

void BuildSphere(Mesh& mesh, float radius, int segments, int rings)
{
    const int s = segments;
    const int r = rings;
    // The mesh has two poles and 2R + 1 rings of S vertices. Each pole has a fan of S triangles,
    // and each of the 2R bands between rings has 2S. For S = 4 and R = 1 that is 14 vertices and 6
    // x 4 = 24 triangles.
    const std::int64_t vertexCount = (2 * std::int64_t(r) + 1) * s + 2;
    const std::int64_t triangleCount = (4 * std::int64_t(r) + 2) * s;
    // Bad parameters still go through AllocateMesh, with -1, so the usual message shows and the
    // mesh is emptied.
    if (s < 1 || r < 0 || vertexCount > INT32_MAX || triangleCount > INT32_MAX) {
        AllocateMesh(mesh, -1, -1);
        return;
    }
    if (!AllocateMesh(mesh, int(vertexCount), int(triangleCount))) return;

    constexpr double FullTurn = 6.2832;
    // Rings are delta apart in angle from the bottom pole, and ring R + 1 sits at a quarter of
    // FullTurn, on the equator. With R = 1, delta is FullTurn / 8: one ring below the equator, one
    // on it, and one mirrored above.
    const double delta = FullTurn / (4 * r + 4);
    auto setPosition = [&](int index, double x, double y, double z) {
        float* p = mesh.vertices[size_t(index)].position;
        p[0] = float(x), p[1] = float(y), p[2] = float(z);
    };

    setPosition(0, 0.0, -radius, 0.0);
    for (int m = 1; m <= 2 * r + 1; ++m) {
        double y, rho;
        // The lower half is measured from the bottom pole and the upper half, k steps, from the
        // equator, so the halves mirror each other.
        if (m <= r + 1) {
            y = -radius * SameCos(m * delta);
            rho = radius * SameSin(m * delta);
        } else {
            const int k = m - r - 1;
            y = radius * SameSin(k * delta);
            rho = radius * SameCos(k * delta);
        }
        for (int j = 0; j < s; ++j) {
            const double phi = j * FullTurn / s;
            // Ring m, column j lands at index 1 + (m - 1) S + j, with phi turning from +z towards
            // +x.
            setPosition(1 + (m - 1) * s + j, rho * SameSin(phi), y, rho * SameCos(phi));
        }
    }
    const int topPole = (2 * r + 1) * s + 1;
    setPosition(topPole, 0.0, radius, 0.0);

    // The texture wraps three times round and runs on across the seam.
    const float ds = 3.0f / s;
    const float dt = 3.0f / (2 * r + 3);
    auto ringVertex = [&](int ring, int c) { return 1 + (ring - 1) * s + c; };
    int t = 0;
    auto addTriangle = [&](int a, float sa, float ta, int b, float sb, float tb, int c, float sc, float tc) {
        MeshTriangle& tri = mesh.triangles[size_t(t++)];
        tri.corners[0] = a, tri.corners[1] = b, tri.corners[2] = c;
        tri.texCoords[0][0] = sa, tri.texCoords[0][1] = ta;
        tri.texCoords[1][0] = sb, tri.texCoords[1][1] = tb;
        tri.texCoords[2][0] = sc, tri.texCoords[2][1] = tc;
    };

    for (int c = 0; c < s; ++c) {
        const int next = (c + 1) % s;
        // Every bottom-fan triangle puts the pole at s = 0.5. On the last column, next wraps to
        // column 0, while its s continues to S x ds = 3.
        addTriangle(0, 0.5f, 0.0f, ringVertex(1, next), (c + 1) * ds, dt, ringVertex(1, c), c * ds, dt);
    }
    for (int b = 0; b < 2 * r; ++b) {
        const float tl = (b + 1) * dt;
        const float tu = (b + 2) * dt;
        for (int c = 0; c < s; ++c) {
            const int next = (c + 1) % s;
            const int l0 = ringVertex(b + 1, c), l1 = ringVertex(b + 1, next);
            const int u0 = ringVertex(b + 2, c), u1 = ringVertex(b + 2, next);
            // Each quad between rings b + 1 and b + 2 splits into two triangles sharing l1 and u0.
            addTriangle(l0, c * ds, tl, l1, (c + 1) * ds, tl, u0, c * ds, tu);
            addTriangle(l1, (c + 1) * ds, tl, u1, (c + 1) * ds, tu, u0, c * ds, tu);
        }
    }
    const float tt = (2 * r + 1) * dt;
    for (int c = 0; c < s; ++c) {
        const int next = (c + 1) % s;
        addTriangle(ringVertex(2 * r + 1, c), c * ds, tt, ringVertex(2 * r + 1, next), (c + 1) * ds, tt, topPole, 0.5f,
                    1.0f);
    }

    for (MeshVertex& v : mesh.vertices) {
        for (float& channel : v.colour) channel = 1.0f;
    }
    // Runs last because it reads the finished positions and corner indices.
    ComputeNormals(mesh);
}

void ComputeNormals(Mesh& mesh)
{
    // The face normal is the unit cross product (p1 - p0) x (p2 - p0), so its sign follows the
    // order of the corners.
    for (MeshTriangle& tri : mesh.triangles) {
        const float* p0 = mesh.vertices[size_t(tri.corners[0])].position;
        const float* p1 = mesh.vertices[size_t(tri.corners[1])].position;
        const float* p2 = mesh.vertices[size_t(tri.corners[2])].position;
        const float a[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
        const float b[3] = {p2[0] - p0[0], p2[1] - p0[1], p2[2] - p0[2]};
        tri.faceNormal[0] = a[1] * b[2] - a[2] * b[1];
        tri.faceNormal[1] = a[2] * b[0] - a[0] * b[2];
        tri.faceNormal[2] = a[0] * b[1] - a[1] * b[0];
        Normalise(tri.faceNormal);
    }
    for (MeshVertex& v : mesh.vertices) v.normal[0] = v.normal[1] = v.normal[2] = 0.0f;
    // Each face adds its unit normal to all three corners, so faces count equally whatever their
    // area. A pole vertex, for example, sums S faces.
    for (const MeshTriangle& tri : mesh.triangles) {
        for (int corner : tri.corners) {
            float* n = mesh.vertices[size_t(corner)].normal;
            for (int i = 0; i < 3; ++i) n[i] += tri.faceNormal[i];
        }
    }
    for (MeshVertex& v : mesh.vertices) Normalise(v.normal);
}
