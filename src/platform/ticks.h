#pragma once
#include <cstdint>

// Milliseconds of a monotonic clock, wrapping at 32 bits like the system tick counter.
uint32_t TickMilliseconds();
