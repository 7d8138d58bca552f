#pragma once
// The corners of an axis-aligned box as the textured box draws them: six faces
// of four corners, each given as signs of the half extents, with texture
// coordinates (s0, 0), (s0 + S, 0), (s0 + S, T), (s0, T) in corner order.
// Seen from outside, every face runs clockwise.

constexpr signed char BoxFaces[6][4][3] = {
    {{+1, +1, -1}, {-1, +1, -1}, {-1, -1, -1}, {+1, -1, -1}}, {{-1, +1, +1}, {+1, +1, +1}, {+1, -1, +1}, {-1, -1, +1}},
    {{-1, +1, -1}, {-1, +1, +1}, {-1, -1, +1}, {-1, -1, -1}}, {{+1, +1, +1}, {+1, +1, -1}, {+1, -1, -1}, {+1, -1, +1}},
    {{-1, -1, -1}, {-1, -1, +1}, {+1, -1, +1}, {+1, -1, -1}}, {{-1, +1, +1}, {-1, +1, -1}, {+1, +1, -1}, {+1, +1, +1}},
};
