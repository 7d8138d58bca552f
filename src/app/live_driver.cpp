#include "app/live_driver.h"

#include <cstdio>

int RunLiveShow(const LiveOptions&)
{
    std::fputs("vexilor: the live show is not built yet; use --render-frame\n", stderr);
    return 1;
}
