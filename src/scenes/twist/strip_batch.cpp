#include "scenes/twist/strip_batch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "base/same_math.h"
#include "scenes/box_faces.h"
#include "scenes/twist/strip_scissor.h"

namespace {

// One vertex on its way through the clipper: clip position, texture
// coordinates, fog coordinate.
struct ClipVertex {
    float v[7];
};

// A convex polygon: a quad gains at most one corner per clipping plane, and
// five planes at most cut it.
struct Polygon {
    static constexpr int Capacity = 12;
    ClipVertex corners[Capacity];
    int count = 0;
};

struct StripMatrices {
    float modelProjection[16];
    float eyeZ[4]; // row 2 of the modelview: eye z = eyeZ . (x, y, z, 1)
    float eye[3];  // the eye in the boxes' coordinates
};

// What holds for every strip of a frame.
struct FrameView {
    bool eyeKnown = false; // the modelview can be inverted
    // Boxes farther than this from the eye can't reach the visible part of
    // the near plane (0 when the modelview doesn't keep distances).
    float nearReach = 0.0f;
    double eye[3] = {0, 0, 0};
};

// a * b, column-major, summed in the order the driver's matrix code uses.
void Multiply(const float* a, const float* b, float* product)
{
    for (int col = 0; col < 4; ++col) {
        for (int row = 0; row < 4; ++row) {
            product[col * 4 + row] = a[row] * b[col * 4] + a[4 + row] * b[col * 4 + 1] + a[8 + row] * b[col * 4 + 2] +
                                     a[12 + row] * b[col * 4 + 3];
        }
    }
}

// The matrix glRotatef(degrees, 0, 1, 0) multiplies onto the current one.
void RotationAboutY(float degrees, float* m)
{
    const float radians = float(double(degrees) * 3.14159265358979323846 / 180.0);
    const float s = SameSin(radians);
    const float c = SameCos(radians);
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    m[0] = c;
    m[10] = c;
    m[8] = s;
    m[2] = -s;
}

// Inverse of a column-major 4 x 4 matrix by cofactors; false when singular.
bool Invert(const float* m, double* inverse)
{
    double a[16];
    for (int i = 0; i < 16; ++i) a[i] = m[i];
    double inv[16];
    inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
             a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
    inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
             a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
    inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
             a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
    inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
              a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
    inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
             a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
    inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
             a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
    inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
             a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
    inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
              a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
    inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] +
             a[13] * a[2] * a[7] - a[13] * a[3] * a[6];
    inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
             a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
    inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
              a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
    inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
              a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
    inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] -
             a[9] * a[2] * a[7] + a[9] * a[3] * a[6];
    inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] +
             a[8] * a[2] * a[7] - a[8] * a[3] * a[6];
    inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] -
              a[8] * a[1] * a[7] + a[8] * a[3] * a[5];
    inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
              a[8] * a[2] * a[5];
    const double det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
    if (det == 0.0 || !std::isfinite(det)) return false;
    for (int i = 0; i < 16; ++i) inverse[i] = inv[i] / det;
    return true;
}

// A rotation and a translation only: distances in the boxes' coordinates are
// distances in eye space.
bool KeepsDistances(const float* m)
{
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const double dot =
                double(m[i * 4]) * m[j * 4] + double(m[i * 4 + 1]) * m[j * 4 + 1] + double(m[i * 4 + 2]) * m[j * 4 + 2];
            if (std::fabs(dot - (i == j ? 1.0 : 0.0)) > 1e-4) return false;
        }
    }
    return m[3] == 0.0f && m[7] == 0.0f && m[11] == 0.0f && m[15] == 1.0f;
}

FrameView MakeFrameView(const TwistView& view)
{
    FrameView frame;
    double inverse[16];
    if (!Invert(view.modelview, inverse) || inverse[15] == 0.0) return frame;
    frame.eyeKnown = true;
    for (int i = 0; i < 3; ++i) frame.eye[i] = inverse[12 + i] / inverse[15];
    double unproject[16];
    if (!KeepsDistances(view.modelview) || !Invert(view.projection, unproject)) return frame;
    // The farthest corner of the near plane's visible rectangle.
    double reach = 0.0;
    for (double x : {-1.0, 1.0}) {
        for (double y : {-1.0, 1.0}) {
            double p[4];
            for (int row = 0; row < 4; ++row)
                p[row] = unproject[row] * x + unproject[4 + row] * y - unproject[8 + row] + unproject[12 + row];
            if (!(p[3] > 0.0 || p[3] < 0.0)) return frame;
            reach = std::max(reach, std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) / std::fabs(p[3]));
        }
    }
    if (std::isfinite(reach)) frame.nearReach = float(reach * 1.001 + 1e-4);
    return frame;
}

StripMatrices StripTransform(const TwistView& view, const FrameView& frame, int strip, float phase)
{
    float rotation[16], modelview[16];
    RotationAboutY(StripTwistDegrees(strip, phase), rotation);
    Multiply(view.modelview, rotation, modelview);
    StripMatrices m;
    Multiply(view.projection, modelview, m.modelProjection);
    for (int i = 0; i < 4; ++i) m.eyeZ[i] = modelview[i * 4 + 2];
    // The eye turned back by the strip's turn (the rotation's transpose).
    const double c = rotation[0], s = rotation[8];
    m.eye[0] = float(c * frame.eye[0] - s * frame.eye[2]);
    m.eye[1] = float(frame.eye[1]);
    m.eye[2] = float(s * frame.eye[0] + c * frame.eye[2]);
    return m;
}

// Keeps the part of `in` where distance(vertex) >= 0; the new corners take
// every attribute interpolated along the cut edge, as the driver clips.
template <typename Distance>
void ClipPolygon(const Polygon& in, Polygon& out, Distance distance)
{
    out.count = 0;
    for (int i = 0; i < in.count; ++i) {
        const ClipVertex& a = in.corners[i];
        const ClipVertex& b = in.corners[(i + 1) % in.count];
        const float da = distance(a);
        const float db = distance(b);
        // Rounding can make a sliver look non-convex; never write past the end.
        if (out.count + 2 > Polygon::Capacity) break;
        if (da >= 0.0f) out.corners[out.count++] = a;
        if ((da >= 0.0f) != (db >= 0.0f)) {
            const float t = da / (da - db);
            ClipVertex& cut = out.corners[out.count++];
            for (int k = 0; k < 7; ++k) cut.v[k] = a.v[k] + t * (b.v[k] - a.v[k]);
        }
    }
}

void Add(const ClipVertex& vertex, StripVertices& vertices)
{
    const float* v = vertex.v;
    vertices.positions.insert(vertices.positions.end(), v, v + 4);
    vertices.texCoords.insert(vertices.texCoords.end(), v + 4, v + 6);
    vertices.fogCoords.push_back(v[6]);
}

// A convex polygon as a fan of triangles.
void Emit(const Polygon& polygon, StripVertices& vertices)
{
    for (int i = 1; i + 1 < polygon.count; ++i) {
        Add(polygon.corners[0], vertices);
        Add(polygon.corners[i], vertices);
        Add(polygon.corners[i + 1], vertices);
    }
}

// The part of `polygon` between the clip-space planes y = low * w and y = high * w.
bool ClipToStrip(const Polygon& polygon, float low, float high, Polygon& inside)
{
    Polygon above;
    ClipPolygon(polygon, above, [low](const ClipVertex& c) { return c.v[1] - low * c.v[3]; });
    if (above.count < 3) return false;
    ClipPolygon(above, inside, [high](const ClipVertex& c) { return high * c.v[3] - c.v[1]; });
    return inside.count >= 3;
}

// Whether any of the polygon lies in front of the near plane and between the
// left and right planes: a face the driver would clip away entirely costs a
// scissor change for nothing.
bool ShowsInFrustum(const Polygon& polygon)
{
    Polygon front, right, inside;
    ClipPolygon(polygon, front, [](const ClipVertex& c) { return c.v[2] + c.v[3]; });
    if (front.count < 3) return false;
    ClipPolygon(front, right, [](const ClipVertex& c) { return c.v[3] - c.v[0]; });
    if (right.count < 3) return false;
    ClipPolygon(right, inside, [](const ClipVertex& c) { return c.v[3] + c.v[0]; });
    return inside.count >= 3;
}

// Adds the faces of `box` that show in strip `strip`, whose rows lie
// between the clip-space planes y = low * w and y = high * w.
void AddBox(const TwistBox& box, int strip, const StripMatrices& m, const FrameView& frame, float low, float high,
            StripBatch& batch)
{
    // Corner c has the sign +1 on axis k when bit k of c is set.
    ClipVertex corners[8];
    bool allInFront = true;
    for (int c = 0; c < 8; ++c) {
        const float p[3] = {
            box.centre[0] + ((c & 1) ? box.half[0] : -box.half[0]),
            box.centre[1] + ((c & 2) ? box.half[1] : -box.half[1]),
            box.centre[2] + ((c & 4) ? box.half[2] : -box.half[2]),
        };
        float* v = corners[c].v;
        for (int row = 0; row < 4; ++row) {
            const float* mp = m.modelProjection;
            v[row] = mp[row] * p[0] + mp[4 + row] * p[1] + mp[8 + row] * p[2] + mp[12 + row];
        }
        v[6] = std::fabs(m.eyeZ[0] * p[0] + m.eyeZ[1] * p[1] + m.eyeZ[2] * p[2] + m.eyeZ[3]);
        if (!(v[2] + v[3] > 0.0f && v[3] > 0.0f)) allInFront = false;
    }
    if (allInFront) {
        // The box's picture lies within its corners' span of rows.
        float minY = corners[0].v[1] / corners[0].v[3], maxY = minY;
        for (const ClipVertex& c : corners) {
            minY = std::min(minY, c.v[1] / c.v[3]);
            maxY = std::max(maxY, c.v[1] / c.v[3]);
        }
        if (maxY < low || minY > high) return;
    }

    // Faces turned away from the eye lie behind the box's front unless the
    // near plane cuts into the box where it can be seen.
    bool cull = false;
    if (frame.eyeKnown) {
        float outside = 0.0f;
        for (int k = 0; k < 3; ++k) outside = std::max(outside, std::fabs(m.eye[k] - box.centre[k]) - box.half[k]);
        cull = allInFront || (frame.nearReach > 0.0f && outside > frame.nearReach);
    }

    for (const auto& face : BoxFaces) {
        Polygon quad;
        quad.count = 4;
        bool nearCut = false;
        for (int k = 0; k < 4; ++k) {
            const int c = (face[k][0] > 0 ? 1 : 0) | (face[k][1] > 0 ? 2 : 0) | (face[k][2] > 0 ? 4 : 0);
            quad.corners[k] = corners[c];
            // Corners 1 and 2 take s0 + S, corners 2 and 3 take T (s0 is 0 here).
            quad.corners[k].v[4] = (k == 1 || k == 2) ? box.repeatS : 0.0f;
            quad.corners[k].v[5] = (k == 2 || k == 3) ? box.repeatT : 0.0f;
            nearCut = nearCut || !(quad.corners[k].v[2] + quad.corners[k].v[3] > 0.0f);
        }
        if (cull) {
            // The face's plane is where all four corners share a sign.
            int axis = 0;
            while (axis < 2 && !(face[0][axis] == face[1][axis] && face[1][axis] == face[2][axis])) ++axis;
            const float side = float(face[0][axis]) * (m.eye[axis] - box.centre[axis]);
            if (!(side > box.half[axis])) continue;
        }
        Polygon inside;
        if (!ClipToStrip(quad, low, high, inside)) continue;
        if (!nearCut) {
            Emit(inside, batch.triangles);
            continue;
        }
        if (!ShowsInFrustum(inside)) continue;
        if (batch.nearCutRuns.empty() || batch.nearCutRuns.back().strip != strip ||
            batch.nearCutRuns.back().texture != box.texture)
            batch.nearCutRuns.push_back({box.texture, batch.nearCut.count(), 0, strip});
        for (int k = 0; k < 4; ++k) Add(quad.corners[k], batch.nearCut);
        batch.nearCutRuns.back().count += 4;
    }
}

} // namespace

void StripVertices::clear()
{
    positions.clear();
    texCoords.clear();
    fogCoords.clear();
}

void BuildStripBatch(const TwistBox* boxes, int boxCount, const TwistView& view, float phase, int height,
                     StripBatch& batch)
{
    batch.triangles.clear();
    batch.runs.clear();
    batch.nearCut.clear();
    batch.nearCutRuns.clear();
    if (view.viewportHeight <= 0) return;

    const FrameView frame = MakeFrameView(view);
    std::vector<StripMatrices> strips(StripCount);
    std::vector<float> lows(StripCount), highs(StripCount);
    for (int i = 1; i <= StripCount; ++i) {
        strips[size_t(i - 1)] = StripTransform(view, frame, i, phase);
        // The scissor rows [y, y + h) as normalised device y.
        const ScissorBox box = StripScissorBox(i, 1, height);
        lows[size_t(i - 1)] = float(2.0 * (box.y - view.viewportY) / view.viewportHeight - 1.0);
        highs[size_t(i - 1)] = float(2.0 * (box.y + box.height - view.viewportY) / view.viewportHeight - 1.0);
    }

    // One run per texture; within it strips in order, boxes in table order.
    for (int first = 0; first < boxCount; ++first) {
        bool seen = false;
        for (int earlier = 0; earlier < first; ++earlier) seen = seen || boxes[earlier].texture == boxes[first].texture;
        if (seen) continue;
        const int start = batch.triangles.count();
        for (int i = 0; i < StripCount; ++i) {
            for (int b = first; b < boxCount; ++b) {
                if (boxes[b].texture != boxes[first].texture) continue;
                AddBox(boxes[b], i + 1, strips[size_t(i)], frame, lows[size_t(i)], highs[size_t(i)], batch);
            }
        }
        const int count = batch.triangles.count() - start;
        if (count > 0) batch.runs.push_back({boxes[first].texture, start, count, 0});
    }
}
