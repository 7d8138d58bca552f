#pragma once
// The arithmetic of the GL layer over OpenGL ES that needs no GL: the matrix
// operations of the fixed-function stage and of GLU, in single precision and
// in the order the desktop driver (Mesa) does them, so that a vertex lands on
// the same pixel either way; primitives ES lacks (quads, quad strips,
// polygons) as triangles, and polygon edges as lines; the fog factor.
#include <cstdint>
#include <vector>

namespace gles {

// Column-major 4 x 4, as glLoadMatrixf and glGetFloatv give it.
struct Matrix {
    float m[16];
};

Matrix IdentityMatrix();
// a * b, each element summed over k in order 0..3 in single precision.
Matrix Multiply(const Matrix& a, const Matrix& b);
// The current matrix times translate(x, y, z), computed on the last column only.
void Translate(Matrix& current, float x, float y, float z);
// The current matrix times scale(x, y, z).
void Scale(Matrix& current, float x, float y, float z);
// The rotation glRotatef multiplies on: an axis along x, y or z alone is
// built directly (its sign flips the turn), any other is normalised first;
// an axis shorter than 1e-4 leaves the matrix as it is.
Matrix RotationMatrix(float degrees, float x, float y, float z, bool* none = nullptr);
void Rotate(Matrix& current, float degrees, float x, float y, float z);
// glOrtho's matrix from single-precision bounds.
Matrix OrthoMatrix(float left, float right, float bottom, float top, float nearValue, float farValue);
// GLU's perspective matrix (computed in double, multiplied on as floats);
// false where GLU does nothing (zero depth range, angle or aspect).
bool PerspectiveMatrix(double fovY, double aspect, double zNear, double zFar, Matrix& out);
// GLU's look-at: the rotation (in floats) then the translation by -eye.
void LookAt(Matrix& current, double eyeX, double eyeY, double eyeZ, double centreX, double centreY, double centreZ,
            double upX, double upY, double upZ);

// The primitive kinds the layer handles, with GL's values.
enum Primitive : unsigned {
    Points = 0x0000,
    Lines = 0x0001,
    LineLoop = 0x0002,
    LineStrip = 0x0003,
    Triangles = 0x0004,
    TriangleStrip = 0x0005,
    TriangleFan = 0x0006,
    Quads = 0x0007,
    QuadStrip = 0x0008,
    Polygon = 0x0009,
};

// Whether ES draws `mode` as it is.
bool NativePrimitive(unsigned mode);
// The triangles of quads, quad strips and polygons as indices into the
// vertices given (incomplete primitives at the end are dropped, as GL drops
// them). A quad a b c d becomes a b d and b c d: both end on its last
// vertex, the one flat shading takes, and the diagonal is the desktop
// driver's.
void FilledTriangles(unsigned mode, int count, std::vector<uint32_t>& indices);
// The edges polygon mode GL_LINE draws for a filled primitive, as pairs of
// indices: every side of every triangle, quad and polygon, but not the
// diagonals that cut quads and polygons into triangles.
void PolygonEdges(unsigned mode, int count, std::vector<uint32_t>& indices);

// The fog modes and the factor GL's fixed-function fog gives at fog
// coordinate c (clamped to 0..1): 1 keeps the fragment's colour.
enum FogMode : unsigned { FogLinear = 0x2601, FogExp = 0x0800, FogExp2 = 0x0801 };
float FogFactor(unsigned mode, float c, float density, float start, float end);

} // namespace gles
