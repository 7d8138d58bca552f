#include "scenes/twist/strip_scissor.h"

#include <cmath>

#include "base/same_math.h"

ScissorBox StripScissorBox(int i, int width, int height)
{
    ScissorBox box;
    box.x = 0;
    // Double precision keeps the products that are whole numbers whole
    // (single precision puts 23 strips of a 1024-row window a row too high).
    box.y = static_cast<int>(std::ceil(double(height) / StripCount * (StripCount - i)));
    box.width = width;
    box.height = height / StripCount + 1;
    return box;
}

float StripTwistDegrees(int i, float phase)
{
    return 360.0f * SameSin(phase + (TwistRange / StripCount) * i);
}
