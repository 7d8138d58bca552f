#include "sequencer/seeking.h"

std::vector<double> PrimingTimes(double)
{
    return {};
}
