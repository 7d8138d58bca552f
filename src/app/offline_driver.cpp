/*
 * OfflineShow draws nothing. start fails and writes an error text when given a place for it, both
 * render calls return empty pixel vectors, drawOnly does nothing, and the size reads 0 by 0.
 */
#include "app/offline_driver.h"

#include "platform/offscreen_context.h"

OfflineShow::OfflineShow() = default;
OfflineShow::~OfflineShow() = default;

bool OfflineShow::start(const OfflineOptions&, std::string* error)
{
    if (error) *error = "offline rendering is not built yet";
    return false;
}

std::vector<uint8_t> OfflineShow::renderAt(double) { return {}; }
std::vector<uint8_t> OfflineShow::renderNext(double) { return {}; }
void OfflineShow::drawOnly(double) {}
int OfflineShow::width() const { return 0; }
int OfflineShow::height() const { return 0; }
