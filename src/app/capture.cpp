/*
 * Both entry points write one line to stderr and return 1, the failure exit code.
 */
#include "app/capture.h"

#include <cstdio>

int RunCapture(const CaptureOptions&)
{
    std::fputs("vexilor: --capture is not built yet\n", stderr);
    return 1;
}

int WriteContactSheet(const ContactSheetOptions&)
{
    std::fputs("vexilor: --contact-sheet is not built yet\n", stderr);
    return 1;
}
