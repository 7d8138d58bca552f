/*
 * Does in software the matrix, primitive and fog work of the OpenGL 1.1 fixed pipeline, on 4×4
 * float matrices stored column by column (element m[col*4+row]). Translate, Scale, Rotate and
 * LookAt post-multiply the matrix passed in, as the fixed-function matrix calls do, so the last
 * transform applied acts first on vertices. OrthoMatrix and PerspectiveMatrix build projections.
 * FilledTriangles and PolygonEdges turn a primitive mode and vertex count into triangle or line
 * index lists. No state is shared between calls.
 */
#include "platform/gl_es/fixed_function_math.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace gles {

namespace {
constexpr double Pi = 3.14159265358979323846;

// Column-major, so row 1 of column 2 is m[9].
float& At(Matrix& matrix, int row, int col)
{
    return matrix.m[col * 4 + row];
}
}

Matrix IdentityMatrix()
{
    Matrix identity{};
    // Elements 0, 5, 10 and 15 form the diagonal.
    for (int i = 0; i < 4; ++i) identity.m[i * 5] = 1.0f;
    return identity;
}

// Returns a times b; each product column is a's columns weighted by one column of b.
Matrix Multiply(const Matrix& a, const Matrix& b)
{
    Matrix product;
    for (int row = 0; row < 4; ++row) {
        const float a0 = a.m[row], a1 = a.m[4 + row], a2 = a.m[8 + row], a3 = a.m[12 + row];
        for (int col = 0; col < 4; ++col) {
            const float* bc = &b.m[col * 4];
            product.m[col * 4 + row] = a0 * bc[0] + a1 * bc[1] + a2 * bc[2] + a3 * bc[3];
        }
    }
    return product;
}

void Translate(Matrix& current, float x, float y, float z)
{
    float* m = current.m;
    // This is current times a translation matrix. Only the fourth column changes: it gains x, y
    // and z times the first three columns.
    m[12] = m[0] * x + m[4] * y + m[8] * z + m[12];
    m[13] = m[1] * x + m[5] * y + m[9] * z + m[13];
    m[14] = m[2] * x + m[6] * y + m[10] * z + m[14];
    m[15] = m[3] * x + m[7] * y + m[11] * z + m[15];
}

// Scaling columns 0 to 2 by x, y and z equals current times a diagonal scale matrix.
void Scale(Matrix& current, float x, float y, float z)
{
    float* m = current.m;
    for (int row = 0; row < 4; ++row) {
        m[row] *= x;
        m[4 + row] *= y;
        m[8 + row] *= z;
    }
}

Matrix RotationMatrix(float degrees, float x, float y, float z, bool* none)
{
    if (none) *none = false;
    // The C library's single-precision sine and cosine, as the driver takes
    // them: they differ from the correctly rounded values now and then.
    const float radians = static_cast<float>(double(degrees) * Pi / 180.0);
    const float s = std::sin(radians);
    const float c = std::cos(radians);
    Matrix r = IdentityMatrix();
    // Rotations about a single axis skip the normalisation, so the axis length does not matter
    // there and only its sign chooses the direction. At 90 degrees about +z, c is near 0 and s is
    // 1, which sends (1,0,0) to (0,1,0).
    if (x == 0.0f && y == 0.0f && z != 0.0f) {
        At(r, 0, 0) = c;
        At(r, 1, 1) = c;
        At(r, 0, 1) = z < 0.0f ? s : -s;
        At(r, 1, 0) = z < 0.0f ? -s : s;
        return r;
    }
    if (x == 0.0f && y != 0.0f && z == 0.0f) {
        At(r, 0, 0) = c;
        At(r, 2, 2) = c;
        At(r, 0, 2) = y < 0.0f ? -s : s;
        At(r, 2, 0) = y < 0.0f ? s : -s;
        return r;
    }
    if (x != 0.0f && y == 0.0f && z == 0.0f) {
        At(r, 1, 1) = c;
        At(r, 2, 2) = c;
        At(r, 1, 2) = x < 0.0f ? s : -s;
        At(r, 2, 1) = x < 0.0f ? -s : s;
        return r;
    }
    const float mag = std::sqrt(x * x + y * y + z * z);
    // The negated test also catches a NaN length. A near-zero axis gives the identity and sets
    // `none`, so Rotate leaves the matrix alone.
    if (!(mag > 1.0e-4f)) {
        if (none) *none = true;
        return r;
    }
    x /= mag;
    y /= mag;
    z /= mag;
    const float xx = x * x, yy = y * y, zz = z * z;
    const float xy = x * y, yz = y * z, zx = z * x;
    const float xs = x * s, ys = y * s, zs = z * s;
    const float oneC = 1.0f - c;
    // This is the general axis-angle rotation for the unit axis just computed.
    At(r, 0, 0) = (oneC * xx) + c;
    At(r, 0, 1) = (oneC * xy) - zs;
    At(r, 0, 2) = (oneC * zx) + ys;
    At(r, 1, 0) = (oneC * xy) + zs;
    At(r, 1, 1) = (oneC * yy) + c;
    At(r, 1, 2) = (oneC * yz) - xs;
    At(r, 2, 0) = (oneC * zx) - ys;
    At(r, 2, 1) = (oneC * yz) + xs;
    At(r, 2, 2) = (oneC * zz) + c;
    return r;
}

void Rotate(Matrix& current, float degrees, float x, float y, float z)
{
    bool none = false;
    const Matrix r = RotationMatrix(degrees, x, y, z, &none);
    // A rotation with no usable axis is skipped instead of being multiplied in as the identity.
    if (!none) current = Multiply(current, r);
}

Matrix OrthoMatrix(float left, float right, float bottom, float top, float nearValue, float farValue)
{
    Matrix o = IdentityMatrix();
    // With left 0 and right 640, x = 0 maps to -1 and x = 640 maps to 1.
    At(o, 0, 0) = 2.0f / (right - left);
    At(o, 0, 3) = -(right + left) / (right - left);
    At(o, 1, 1) = 2.0f / (top - bottom);
    At(o, 1, 3) = -(top + bottom) / (top - bottom);
    At(o, 2, 2) = -2.0f / (farValue - nearValue);
    At(o, 2, 3) = -(farValue + nearValue) / (farValue - nearValue);
    return o;
}

bool PerspectiveMatrix(double fovY, double aspect, double zNear, double zFar, Matrix& out)
{
    const double radians = fovY / 2 * Pi / 180;
    const double deltaZ = zFar - zNear;
    const double sine = std::sin(radians);
    // On false, `out` is left untouched. Equal depths, a zero field of view and a zero aspect each
    // refuse here.
    if (deltaZ == 0 || sine == 0 || aspect == 0) return false;
    const double cotangent = std::cos(radians) / sine;
    double m[16] = {};
    // A 90-degree field of view gives a cotangent of 1, so m[0] is 1/aspect.
    m[0] = cotangent / aspect;
    m[5] = cotangent;
    m[10] = -(zFar + zNear) / deltaZ;
    m[11] = -1;
    m[14] = -2 * zNear * zFar / deltaZ;
    // Everything is computed in double and only the finished elements are rounded to float.
    for (int i = 0; i < 16; ++i) out.m[i] = static_cast<float>(m[i]);
    return true;
}

namespace {
void Normalise(float v[3])
{
    const float r = static_cast<float>(std::sqrt(double(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])));
    // A zero vector is left as it is, not divided by zero.
    if (r == 0.0f) return;
    v[0] /= r;
    v[1] /= r;
    v[2] /= r;
}

void Cross(const float a[3], const float b[3], float result[3])
{
    result[0] = a[1] * b[2] - a[2] * b[1];
    result[1] = a[2] * b[0] - a[0] * b[2];
    result[2] = a[0] * b[1] - a[1] * b[0];
}
}

void LookAt(Matrix& current, double eyeX, double eyeY, double eyeZ, double centreX, double centreY, double centreZ,
            double upX, double upY, double upZ)
{
    float forward[3] = {float(centreX - eyeX), float(centreY - eyeY), float(centreZ - eyeZ)};
    float up[3] = {float(upX), float(upY), float(upZ)};
    float side[3];
    Normalise(forward);
    // Side is forward × up. Up is then remade as side × forward, so the three axes are at right
    // angles even when the given up was not.
    Cross(forward, up, side);
    Normalise(side);
    Cross(side, forward, up);
    Matrix m = IdentityMatrix();
    for (int i = 0; i < 3; ++i) {
        At(m, 0, i) = side[i];
        At(m, 1, i) = up[i];
        // The axes fill the rows, so the matrix is the inverse of the camera's rotation. The
        // translation by -eye follows, so the eye ends up at the origin.
        At(m, 2, i) = -forward[i];
    }
    current = Multiply(current, m);
    Translate(current, float(-eyeX), float(-eyeY), float(-eyeZ));
}

bool NativePrimitive(unsigned mode)
{
    // Relies on the order of the mode numbers: every mode at or below TriangleFan counts as
    // native.
    return mode <= TriangleFan;
}

// Vertices left over after the last full group are dropped, so six vertices as Quads make one
// quad. An unknown mode leaves the list empty.
void FilledTriangles(unsigned mode, int count, std::vector<uint32_t>& indices)
{
    indices.clear();
    auto triangle = [&indices](int a, int b, int c) {
        indices.push_back(uint32_t(a));
        indices.push_back(uint32_t(b));
        indices.push_back(uint32_t(c));
    };
    switch (mode) {
    case Quads:
        for (int i = 0; i + 3 < count; i += 4) {
            // As in the strip below, both triangles end on i+3, the vertex flat shading takes.
            triangle(i, i + 1, i + 3);
            triangle(i + 1, i + 2, i + 3);
        }
        break;
    case QuadStrip:
        // Quad k is 2k, 2k+1, 2k+3, 2k+2; flat shading takes 2k+3.
        for (int i = 0; i + 3 < count; i += 2) {
            triangle(i, i + 1, i + 3);
            triangle(i + 2, i, i + 3);
        }
        break;
    case Polygon:
        // A fan from vertex 0; five vertices give (0,1,2), (0,2,3) and (0,3,4).
        for (int i = 1; i + 1 < count; ++i) triangle(0, i, i + 1);
        break;
    case Triangles:
        for (int i = 0; i + 2 < count; i += 3) triangle(i, i + 1, i + 2);
        break;
    case TriangleStrip:
        for (int i = 0; i + 2 < count; ++i) {
            // Every odd triangle swaps its first two vertices, as in (2,1,3), so all triangles
            // keep the same winding.
            if (i % 2 == 0)
                triangle(i, i + 1, i + 2);
            else
                triangle(i + 1, i, i + 2);
        }
        break;
    case TriangleFan:
        for (int i = 1; i + 1 < count; ++i) triangle(0, i, i + 1);
        break;
    default: break;
    }
}

// Emits line pairs that close each triangle, quad or polygon. An edge shared by two shapes appears
// once for each.
void PolygonEdges(unsigned mode, int count, std::vector<uint32_t>& indices)
{
    indices.clear();
    auto edge = [&indices](int a, int b) {
        indices.push_back(uint32_t(a));
        indices.push_back(uint32_t(b));
    };
    auto outline = [&edge](std::initializer_list<int> corners) {
        const int* c = corners.begin();
        const int n = int(corners.size());
        for (int i = 0; i < n; ++i) edge(c[i], c[(i + 1) % n]);
    };
    switch (mode) {
    case Triangles:
        for (int i = 0; i + 2 < count; i += 3) outline({i, i + 1, i + 2});
        break;
    case TriangleStrip:
        for (int i = 0; i + 2 < count; ++i) outline({i, i + 1, i + 2});
        break;
    case TriangleFan:
        for (int i = 1; i + 1 < count; ++i) outline({0, i, i + 1});
        break;
    case Quads:
        for (int i = 0; i + 3 < count; i += 4) outline({i, i + 1, i + 2, i + 3});
        break;
    case QuadStrip:
        // The order i, i+1, i+3, i+2 walks round the quad's border instead of across its diagonal.
        for (int i = 0; i + 3 < count; i += 2) outline({i, i + 1, i + 3, i + 2});
        break;
    case Polygon:
        // Fewer than three vertices make no outline, so the list stays empty.
        if (count >= 3)
            for (int i = 0; i < count; ++i) edge(i, (i + 1) % count);
        break;
    default: break;
    }
}

// `c` is the distance or fog coordinate, and the result is the share of the fragment's own colour
// kept. Linear fog with start 10, end 50 and c 30 gives 0.5.
float FogFactor(unsigned mode, float c, float density, float start, float end)
{
    float f = 1.0f;
    switch (mode) {
    // Equal start and end give 1, so there is no fog and no division by zero.
    case FogLinear: f = end == start ? 1.0f : (end - c) / (end - start); break;
    case FogExp: f = std::exp(-density * c); break;
    case FogExp2: f = std::exp(-(density * c) * (density * c)); break;
    default: break;
    }
    // Clamped to the range 0 to 1, as linear fog runs outside it beyond start and end.
    return std::min(1.0f, std::max(0.0f, f));
}

} // namespace gles
