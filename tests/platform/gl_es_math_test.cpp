/*
 * Checks the gles fixed-function helpers against hand-worked results: building and composing
 * matrices, turning quads, strips and polygons into triangle or edge index lists, and fog factors.
 * Matrices are column-major, so element k * 4 + row is column k, row row, and points are compared
 * after dividing by w. Sample gives repeatable full matrices, so in-place operations can be
 * compared bit for bit with explicit products. The index-list cases reuse one vector, so each call
 * has to replace its contents rather than append to them.
 */
#include "platform/gl_es/fixed_function_math.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <vector>

namespace {
using gles::Matrix;

// m * (x, y, z, w) in double precision.
void Transform(const Matrix& m, const double in[4], double out[4])
{
    for (int row = 0; row < 4; ++row) {
        out[row] = 0.0;
        for (int k = 0; k < 4; ++k) out[row] += double(m.m[k * 4 + row]) * in[k];
    }
}

Matrix Sample(int seed)
{
    Matrix m;
    // Entries lie in [-3, 3] and vary with both seed and index, which gives full, non-special
    // matrices that are the same on every run.
    for (int i = 0; i < 16; ++i) m.m[i] = float(std::sin(seed * 7.1 + i * 1.3) * 3.0);
    return m;
}

void ExpectPoint(const Matrix& m, std::initializer_list<double> point, std::initializer_list<double> expected,
                 double tolerance = 1e-5)
{
    double in[4], out[4];
    // point and expected must each hold four values.
    std::copy(point.begin(), point.end(), in);
    Transform(m, in, out);
    const double* want = expected.begin();
    // Dividing by w checks where the point lands after projection; expected must carry w = 1,
    // because out[3] / out[3] is 1.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(out[i] / out[3], want[i], tolerance) << "component " << i;
}

// The matrix operations the layer does in place give exactly the product
// with the operation's own matrix (zeros aside, whose sign may differ): the
// driver computes both alike.
void ExpectSameMatrix(const Matrix& a, const Matrix& b, int seed)
{
    // EXPECT_EQ on floats is exact, and -0.0 compares equal to 0.0, which is why zeros of
    // differing sign pass.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(a.m[i], b.m[i]) << "element " << i << ", sample " << seed;
}

TEST(GlEsMatrices, TranslateAndScaleAreProductsWithTheirMatrices)
{
    for (int seed = 0; seed < 6; ++seed) {
        const Matrix m = Sample(seed);
        const float x = 1.5f + float(seed), y = -0.25f * float(seed), z = 3.0f;
        Matrix t = gles::IdentityMatrix();
        // With column-major storage the translation sits in the fourth column, elements 12 to 14.
        t.m[12] = x;
        t.m[13] = y;
        t.m[14] = z;
        Matrix translated = m;
        gles::Translate(translated, x, y, z);
        // Translate must post-multiply (m * t), so on a point the translation acts before m.
        ExpectSameMatrix(translated, gles::Multiply(m, t), seed);

        Matrix s = gles::IdentityMatrix();
        // Scale factors go on the diagonal at 0, 5 and 10; y is zero for seed 0, so a degenerate
        // scale is covered too.
        s.m[0] = x;
        s.m[5] = y;
        s.m[10] = z;
        Matrix scaled = m;
        gles::Scale(scaled, x, y, z);
        ExpectSameMatrix(scaled, gles::Multiply(m, s), seed);
    }
}

TEST(GlEsMatrices, MultiplyComposesTransforms)
{
    const Matrix a = Sample(1), b = Sample(2);
    const Matrix ab = gles::Multiply(a, b);
    const double p[4] = {0.5, -2.0, 1.25, 1.0};
    double bp[4], abp[4], direct[4];
    Transform(b, p, bp);
    Transform(a, bp, abp);
    Transform(ab, p, direct);
    // Checks that (a * b) p equals a (b p), which fixes the operand order of Multiply; 1e-3 allows
    // for float rounding in ab, whose entries reach 3.
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(direct[i], abp[i], 1e-3) << i;
}

// Each axis alone (either sign) and a general axis, against the rotation
// formula: counterclockwise about the axis looking down it.
TEST(GlEsMatrices, RotationsTurnAboutTheirAxis)
{
    const struct {
        float x, y, z;
        std::initializer_list<double> from, to;
    } cases[] = {
        {1.0f, 0.0f, 0.0f, {0, 1, 0, 1}, {0, 0, 1, 1}}, {-2.0f, 0.0f, 0.0f, {0, 1, 0, 1}, {0, 0, -1, 1}},
        {0.0f, 1.0f, 0.0f, {0, 0, 1, 1}, {1, 0, 0, 1}}, {0.0f, -1.0f, 0.0f, {0, 0, 1, 1}, {-1, 0, 0, 1}},
        {0.0f, 0.0f, 3.0f, {1, 0, 0, 1}, {0, 1, 0, 1}}, {0.0f, 0.0f, -1.0f, {1, 0, 0, 1}, {0, -1, 0, 1}},
        {1.0f, 1.0f, 1.0f, {1, 0, 0, 1}, {0, 1, 0, 1}},
    };
    for (const auto& c : cases) {
        // A third of a turn about (1, 1, 1) takes x to y; a quarter turn otherwise.
        const bool diagonal = c.x != 0.0f && c.y != 0.0f;
        // The axis need not be unit length, since -2 and 3 still give quarter turns; a negative
        // axis reverses the sense, so y goes to -z.
        const Matrix r = gles::RotationMatrix(diagonal ? 120.0f : 90.0f, c.x, c.y, c.z);
        ExpectPoint(r, c.from, c.to);
    }
    bool none = false;
    // An axis of length about 1.4e-5 sets the flag instead of being normalised.
    gles::RotationMatrix(45.0f, 1e-5f, 1e-5f, 0.0f, &none);
    EXPECT_TRUE(none) << "an axis too short to have a direction leaves the matrix";
    Matrix m = Sample(3);
    const Matrix before = m;
    gles::Rotate(m, 45.0f, 0.0f, 0.0f, 0.0f);
    // memcmp compares bits, so even a flipped zero sign would fail: a zero axis must leave m
    // untouched.
    EXPECT_EQ(0, std::memcmp(m.m, before.m, sizeof m.m));
}

TEST(GlEsMatrices, OrthoPerspectiveAndLookAtPlaceTheirLandmarks)
{
    // Left 0, right 640, bottom 480, top 0 puts the origin at the top left, so (0, 0) maps to NDC
    // (-1, 1).
    const Matrix ortho = gles::OrthoMatrix(0.0f, 640.0f, 480.0f, 0.0f, -1.0f, 1.0f);
    ExpectPoint(ortho, {0, 0, 0, 1}, {-1, 1, 0, 1});
    ExpectPoint(ortho, {640, 480, 0, 1}, {1, -1, 0, 1});

    Matrix perspective;
    ASSERT_TRUE(gles::PerspectiveMatrix(90.0, 2.0, 1.0, 100.0, perspective));
    // A fovy of 90 gives a half-height of tan 45 = 1 at near = 1, and aspect 2 gives a half-width
    // of 2, so (2, 1, -1) is the top-right near corner; the near and far planes map to z = -1 and
    // +1.
    ExpectPoint(perspective, {0, 0, -1, 1}, {0, 0, -1, 1});
    ExpectPoint(perspective, {0, 0, -100, 1}, {0, 0, 1, 1}, 1e-4);
    ExpectPoint(perspective, {2, 1, -1, 1}, {1, 1, -1, 1});
    EXPECT_FALSE(gles::PerspectiveMatrix(90.0, 1.0, 5.0, 5.0, perspective));
    EXPECT_FALSE(gles::PerspectiveMatrix(0.0, 1.0, 1.0, 5.0, perspective));

    Matrix view = gles::IdentityMatrix();
    gles::LookAt(view, 1.0, 2.0, 3.0, 1.0, 2.0, -7.0, 0.0, 1.0, 0.0);
    // The view looks down -z: the eye goes to the origin, and the centre, 10 ahead, goes to z =
    // -10.
    ExpectPoint(view, {1, 2, 3, 1}, {0, 0, 0, 1});
    ExpectPoint(view, {1, 2, -7, 1}, {0, 0, -10, 1});
    ExpectPoint(view, {1, 3, 3, 1}, {0, 1, 0, 1});
    Matrix side = gles::IdentityMatrix();
    gles::LookAt(side, 0.0, 0.0, 0.0, 5.0, 0.0, 0.0, 0.0, 1.0, 0.0);
    ExpectPoint(side, {5, 0, 0, 1}, {0, 0, -5, 1});
    // Looking along +x with y up, side = forward × up = (0, 0, 1), so world +z becomes view +x.
    ExpectPoint(side, {0, 0, 1, 1}, {1, 0, 0, 1});
}

TEST(GlEsPrimitives, QuadsStripsAndPolygonsBecomeTriangles)
{
    const struct {
        unsigned mode;
        int count;
        std::vector<uint32_t> triangles;
    } cases[] = {
        {gles::Quads, 8, {0, 1, 3, 1, 2, 3, 4, 5, 7, 5, 6, 7}},
        {gles::Quads, 7, {0, 1, 3, 1, 2, 3}}, // the unfinished quad is dropped
        {gles::QuadStrip, 6, {0, 1, 3, 2, 0, 3, 2, 3, 5, 4, 2, 5}},
        {gles::Polygon, 5, {0, 1, 2, 0, 2, 3, 0, 3, 4}},
        {gles::Polygon, 2, {}},
        {gles::TriangleStrip, 5, {0, 1, 2, 2, 1, 3, 2, 3, 4}},
        {gles::TriangleFan, 4, {0, 1, 2, 0, 2, 3}},
    };
    std::vector<uint32_t> indices;
    for (const auto& c : cases) {
        // A quad (a, b, c, d) becomes (a, b, d) and (b, c, d), and a quad-strip quad takes its
        // vertices as 0, 1, 3, 2; polygons fan from vertex 0, and strip triangles at odd positions
        // swap their first two vertices to keep the winding.
        gles::FilledTriangles(c.mode, c.count, indices);
        EXPECT_EQ(indices, c.triangles) << "mode " << c.mode << ", " << c.count << " vertices";
    }
    // Flat shading takes a quad's last vertex: both its triangles end on it.
    gles::FilledTriangles(gles::Quads, 4, indices);
    EXPECT_EQ(indices[2], 3u);
    EXPECT_EQ(indices[5], 3u);
    // Of these only Quads is reported as needing conversion.
    EXPECT_FALSE(gles::NativePrimitive(gles::Quads));
    EXPECT_TRUE(gles::NativePrimitive(gles::TriangleFan));
    EXPECT_TRUE(gles::NativePrimitive(gles::LineLoop));
}

TEST(GlEsPrimitives, PolygonModeLineDrawsSidesNotDiagonals)
{
    const struct {
        unsigned mode;
        int count;
        std::vector<uint32_t> edges;
    } cases[] = {
        {gles::Quads, 4, {0, 1, 1, 2, 2, 3, 3, 0}},
        {gles::Triangles, 4, {0, 1, 1, 2, 2, 0}},
        {gles::TriangleStrip, 4, {0, 1, 1, 2, 2, 0, 1, 2, 2, 3, 3, 1}},
        {gles::TriangleFan, 4, {0, 1, 1, 2, 2, 0, 0, 2, 2, 3, 3, 0}},
        {gles::QuadStrip, 4, {0, 1, 1, 3, 3, 2, 2, 0}},
        {gles::Polygon, 4, {0, 1, 1, 2, 2, 3, 3, 0}},
    };
    std::vector<uint32_t> indices;
    for (const auto& c : cases) {
        // Quads, quad strips and polygons outline only their sides, while strips and fans outline
        // each triangle, shared edge 1-2 or 0-2 included; with Triangles the fourth vertex starts
        // no triangle and is dropped.
        gles::PolygonEdges(c.mode, c.count, indices);
        EXPECT_EQ(indices, c.edges) << "mode " << c.mode;
    }
}

TEST(GlEsFog, FactorsFollowTheFixedFunctionFormulas)
{
    const struct {
        unsigned mode;
        float c, density, start, end, factor;
    } cases[] = {
        {gles::FogExp, 0.0f, 0.025f, 0.0f, 1.0f, 1.0f},
        {gles::FogExp, 40.0f, 0.025f, 0.0f, 1.0f, float(std::exp(-1.0))},
        {gles::FogExp2, 20.0f, 0.05f, 0.0f, 1.0f, float(std::exp(-1.0))},
        {gles::FogLinear, 2.5f, 1.0f, 0.0f, 5.0f, 0.5f},
        {gles::FogLinear, 9.0f, 1.0f, 0.0f, 5.0f, 0.0f},  // clamped below
        {gles::FogLinear, -3.0f, 1.0f, 0.0f, 5.0f, 1.0f}, // clamped above
    };
    // Exp is exp(-density c), where 0.025 × 40 = 1 gives e^-1; Exp2 squares that product (0.05 ×
    // 20 = 1); Linear is (end - c) / (end - start), where 2.5 gives 0.5, clamped to [0, 1].
    for (const auto& c : cases)
        EXPECT_NEAR(gles::FogFactor(c.mode, c.c, c.density, c.start, c.end), c.factor, 1e-6)
            << "mode " << c.mode << " at " << c.c;
}

} // namespace
