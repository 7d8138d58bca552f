#pragma once

// Seconds between two refreshes of the first display (1/60 when the display
// does not say). The video subsystem must be up.
double PrimaryDisplayRefreshSeconds();
