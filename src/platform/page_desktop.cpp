#include "platform/page.h"

// Linux and Windows: the show runs in its own window, with no page to tell.

bool InPage()
{
    return false;
}

void PublishShowState(const char*, double, double) {}

void ShowPictureOnPage(int, int, const std::vector<uint8_t>&) {}

void OfferDownload(const std::string&) {}
