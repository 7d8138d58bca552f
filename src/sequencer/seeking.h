#pragma once
// Starting the show at time T: the earlier moments at which a frame must be
// drawn (off screen, discarded) so that the persistent state (projection,
// fog, Camera.fovY, FlightLayout, beatImage, the block scene) is what a viewer
// who watched from the start would have at T.
#include <vector>

std::vector<double> PrimingTimes(double t);
