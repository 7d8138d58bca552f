/*
 * Checks the sphere builder and the normal computation by reading back the plain arrays of a Mesh,
 * with no GL context. A Mesh from CreateMesh is filled either by BuildSphere or by AllocateMesh
 * followed by hand-set positions and corners and then ComputeNormals. The tests trace the vertex
 * and triangle layout: two poles around 2 * rings + 1 rings of segment vertices, then bottom-cap,
 * band and top-cap triangles. Sizes are checked both as the count fields and as the vector sizes,
 * which must agree.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "effects/mesh.h"
#include "platform/message.h"

namespace {

// Summed in double so the 1e-3 and 1e-5 tolerances below are not eaten by float rounding.
double Length(const float v[3])
{
    return std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
}

double Dot(const float a[3], const float b[3])
{
    return double(a[0]) * b[0] + double(a[1]) * b[1] + double(a[2]) * b[2];
}

class SphereTest : public ::testing::Test {
protected:
    // Radius 100, 40 segments, 10 rings: (2 * 10 + 1) * 40 + 2 = 842 vertices and (4 * 10 + 2) *
    // 40 = 1680 triangles.
    void SetUp() override { BuildSphere(mesh, 100.0f, 40, 10); }
    Mesh mesh = CreateMesh();
};

// A mesh starts empty at the origin, unturned and unscaled; building into it
// replaces what it held (never appends) and keeps the placement its owner set.
TEST(MeshTest, BuildingReplacesWhatTheMeshHeldAndKeepsItsPlacement)
{
    Mesh mesh = CreateMesh();
    EXPECT_FALSE(mesh.textured);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(mesh.rotation[i], 0.0f);
        EXPECT_EQ(mesh.translation[i], 0.0f);
        EXPECT_EQ(mesh.scale[i], 1.0f);
    }
    mesh.translation[1] = 5.0f;
    mesh.scale[0] = 2.0f;

    const struct {
        int segments, rings;
        int vertices, triangles; // (2 * rings + 1) * segments + 2, (4 * rings + 2) * segments
    } steps[] = {
        {0, 0, 0, 0}, // before any build
        {40, 10, 842, 1680},
        {8, 2, 42, 80},
        {3, 0, 5, 6},
    };
    // The step with zero segments builds nothing, so it checks the fresh mesh; the 3 x 0 step
    // gives one ring of three between the poles: 1 * 3 + 2 = 5 vertices and 2 * 3 = 6 triangles.
    for (const auto& step : steps) {
        if (step.segments > 0) BuildSphere(mesh, 10.0f, step.segments, step.rings);
        EXPECT_EQ(mesh.vertexCount, step.vertices) << step.segments << "x" << step.rings;
        EXPECT_EQ(mesh.triangleCount, step.triangles) << step.segments << "x" << step.rings;
        EXPECT_EQ(mesh.vertices.size(), size_t(step.vertices)) << step.segments << "x" << step.rings;
        EXPECT_EQ(mesh.triangles.size(), size_t(step.triangles)) << step.segments << "x" << step.rings;
        // Every corner must index a vertex of the current build, so a smaller rebuild cannot keep
        // corners from a larger one.
        for (const MeshTriangle& t : mesh.triangles)
            for (int corner : t.corners) ASSERT_LT(corner, mesh.vertexCount);
        EXPECT_EQ(mesh.translation[1], 5.0f);
        EXPECT_EQ(mesh.scale[0], 2.0f);
    }
}

TEST_F(SphereTest, CountsAndPoles)
{
    ASSERT_EQ(mesh.vertexCount, 842);
    ASSERT_EQ(mesh.triangleCount, 1680);
    ASSERT_EQ(mesh.vertices.size(), 842u);
    ASSERT_EQ(mesh.triangles.size(), 1680u);
    const float* bottom = mesh.vertices[0].position;
    const float* top = mesh.vertices[841].position;
    EXPECT_FLOAT_EQ(bottom[1], -100.0f);
    EXPECT_FLOAT_EQ(top[1], 100.0f);
    EXPECT_EQ(bottom[0], 0.0f);
    EXPECT_EQ(top[2], 0.0f);
    // Every vertex, poles included, lies on the radius-100 sphere and is built white.
    for (const MeshVertex& v : mesh.vertices) {
        EXPECT_NEAR(Length(v.position), 100.0, 1e-3);
        for (float c : v.colour) EXPECT_EQ(c, 1.0f);
    }
}

TEST_F(SphereTest, RingsRunFromBottomToTopAroundY)
{
    // Ring m (1..21) holds vertices 1 + (m - 1) * 40 ... + 39, between the
    // poles 0 (bottom) and 841 (top). Each ring is level, each lies higher
    // than the one before, the middle one on the equator, and each goes once
    // around Y in even steps in the same direction, starting at +z.
    const double step = 2 * 3.14159265358979 / 40;
    // Starts at the bottom pole, so ring 1 must also lie above it.
    double below = mesh.vertices[0].position[1];
    for (int ring = 1; ring <= 21; ++ring) {
        const float* first = mesh.vertices[size_t(1 + (ring - 1) * 40)].position;
        EXPECT_GT(first[1], below + 0.5) << "ring " << ring << " is not above the one before";
        below = first[1];
        EXPECT_NEAR(std::atan2(first[0], first[2]), 0.0, 1e-3) << "ring " << ring << " starts off +z";
        for (int j = 1; j < 40; ++j) {
            const float* p = mesh.vertices[size_t(1 + (ring - 1) * 40 + j)].position;
            const float* q = mesh.vertices[size_t(1 + (ring - 1) * 40 + j - 1)].position;
            EXPECT_NEAR(p[1], first[1], 1e-3) << "ring " << ring << " vertex " << j << " is not level";
            // remainder brings the angle difference into [-pi, pi], so a step that crosses atan2's
            // jump at -z still reads as 2 * pi / 40, about 0.157.
            const double turn = std::remainder(std::atan2(p[0], p[2]) - std::atan2(q[0], q[2]), 2 * 3.14159265358979);
            EXPECT_NEAR(turn, step, 1e-3) << "ring " << ring << " vertex " << j;
        }
    }
    EXPECT_LT(below, mesh.vertices[841].position[1]);
    // Vertex 401 opens ring 11, the middle of 21.
    EXPECT_NEAR(mesh.vertices[1 + 10 * 40].position[1], 0.0, 0.01) << "the middle ring is the equator";
}

TEST_F(SphereTest, TextureCoordinatesWrapThreeTimes)
{
    // s runs 3 * j / 40 around a ring and t rises by 3/23 per ring; the bottom pole sits at s =
    // 0.5, t = 0.
    const MeshTriangle& bottomCap = mesh.triangles[0];
    EXPECT_EQ(bottomCap.corners[0], 0);
    EXPECT_EQ(bottomCap.corners[1], 2);
    EXPECT_EQ(bottomCap.corners[2], 1);
    EXPECT_FLOAT_EQ(bottomCap.texCoords[0][0], 0.5f);
    EXPECT_FLOAT_EQ(bottomCap.texCoords[0][1], 0.0f);
    EXPECT_FLOAT_EQ(bottomCap.texCoords[1][0], 3.0f / 40);
    EXPECT_FLOAT_EQ(bottomCap.texCoords[1][1], 3.0f / 23);

    // The last column of the first band wraps to vertex 0 of its rings but keeps s = 3.
    const MeshTriangle& seamA = mesh.triangles[40 + 2 * 39];
    const MeshTriangle& seamB = mesh.triangles[40 + 2 * 39 + 1];
    EXPECT_EQ(seamA.corners[0], 40);
    EXPECT_EQ(seamA.corners[1], 1);
    EXPECT_EQ(seamA.corners[2], 80);
    // The wrapped vertex 1 takes s = 3 rather than 0, so this triangle spans 3 * 39 / 40 to 3
    // instead of running back across the whole texture.
    EXPECT_FLOAT_EQ(seamA.texCoords[1][0], 3.0f);
    EXPECT_FLOAT_EQ(seamA.texCoords[2][1], 6.0f / 23);
    EXPECT_EQ(seamB.corners[0], 1);
    EXPECT_EQ(seamB.corners[1], 41);
    EXPECT_EQ(seamB.corners[2], 80);

    // The top cap maps backwards from 63/23 to 1.
    const MeshTriangle& topCap = mesh.triangles[1679];
    EXPECT_EQ(topCap.corners[2], 841);
    // 63/23 is ring 21's t, 3 * 21 / 23; the pole's t is 1.
    EXPECT_FLOAT_EQ(topCap.texCoords[0][1], 63.0f / 23);
    EXPECT_FLOAT_EQ(topCap.texCoords[2][0], 0.5f);
    EXPECT_FLOAT_EQ(topCap.texCoords[2][1], 1.0f);
}

TEST_F(SphereTest, NormalsPointOutwards)
{
    for (const MeshTriangle& tri : mesh.triangles) {
        float centre[3] = {0, 0, 0};
        for (int corner : tri.corners)
            for (int i = 0; i < 3; ++i) centre[i] += mesh.vertices[size_t(corner)].position[i] / 3;
        ASSERT_NEAR(Length(tri.faceNormal), 1.0, 1e-5);
        // The face normal must point within about 25 degrees of the direction from the origin to
        // the triangle's centre, so it points out of the sphere and not in.
        ASSERT_GT(Dot(tri.faceNormal, centre) / Length(centre), 0.9);
    }
    for (const MeshVertex& v : mesh.vertices) {
        ASSERT_NEAR(Length(v.normal), 1.0, 1e-5);
        // Dividing by the radius makes this the cosine between the normal and the outward radius.
        ASSERT_GT(Dot(v.normal, v.position) / 100.0, 0.99);
    }
    EXPECT_NEAR(mesh.vertices[0].normal[1], -1.0, 1e-5);
    EXPECT_NEAR(mesh.vertices[841].normal[1], 1.0, 1e-5);
}

TEST(MeshTest, DegenerateTriangleAddsNothing)
{
    Mesh mesh = CreateMesh();
    ASSERT_TRUE(AllocateMesh(mesh, 4, 2));
    const float positions[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {5, 5, 5}};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k) mesh.vertices[size_t(i)].position[k] = positions[i][k];
    mesh.triangles[0].corners[0] = 0, mesh.triangles[0].corners[1] = 1, mesh.triangles[0].corners[2] = 2;
    // Corners 3, 3, 0 enclose no area, so this triangle has no direction to give.
    mesh.triangles[1].corners[0] = 3, mesh.triangles[1].corners[1] = 3, mesh.triangles[1].corners[2] = 0;
    ComputeNormals(mesh);
    EXPECT_EQ(Length(mesh.triangles[1].faceNormal), 0.0);
    // Vertex 3 is used only by the degenerate triangle, so its normal must stay exactly zero; a
    // NaN from normalising a zero sum would fail this equality.
    EXPECT_EQ(Length(mesh.vertices[3].normal), 0.0);
    // (1,0,0) x (0,1,0) = (0,0,1) from triangle 0 alone, so the degenerate triangle added nothing
    // to vertex 0.
    EXPECT_FLOAT_EQ(mesh.vertices[0].normal[2], 1.0f);
}

TEST(MeshTest, FailedAllocationLeavesAnEmptyMesh)
{
    // The failed allocation reports itself, and this keeps the report from waiting on a box.
    SetMessageBoxesEnabled(false);
    Mesh mesh = CreateMesh();
    BuildSphere(mesh, 10.0f, 40, 10);
    ASSERT_EQ(mesh.vertexCount, 842);
    // A refused size still empties a mesh that held a whole sphere.
    EXPECT_FALSE(AllocateMesh(mesh, -1, 10));
    EXPECT_EQ(mesh.vertexCount, 0);
    EXPECT_EQ(mesh.triangleCount, 0);
    EXPECT_TRUE(mesh.vertices.empty());
    EXPECT_TRUE(mesh.triangles.empty());

    // (2 * 1024 + 1) * 2^20 + 2 = 2,148,532,226 vertices is past 2^31 - 1, so the count cannot be
    // held in an int, and the build must leave the mesh empty.
    BuildSphere(mesh, 10.0f, 1 << 20, 1 << 10); // far more than a mesh may hold
    EXPECT_EQ(mesh.vertexCount, 0);
    EXPECT_TRUE(mesh.triangles.empty());
}

} // namespace
