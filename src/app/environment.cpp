/*
 * Turns the show's environment variables into an Environment, reading each through a lookup
 * function the caller supplies. On/off variables go through ParseSwitch, while VEXILOR_FLIGHTS and
 * VEXILOR_LAYERS are checked against their few accepted words. A value that fits nothing appends
 * one warning line and is treated as unset.
 */
#include "app/environment.h"

#include <algorithm>
#include <cctype>

Switch ParseSwitch(const std::string& value)
{
    std::string word = value;
    std::transform(word.begin(), word.end(), word.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Words are compared after lowercasing, so "TRUE" and "On" both count.
    for (const char* on : {"1", "true", "yes", "on"})
        if (word == on) return Switch::On;
    // The empty string counts as off, matching an unset variable, which text() also turns into "".
    for (const char* off : {"", "0", "false", "no", "off"})
        if (word == off) return Switch::Off;
    return Switch::Unknown;
}

Environment ReadEnvironment(const std::function<const char*(const char*)>& get, std::string* warnings)
{
    auto text = [&](const char* name) {
        const char* value = get(name);
        // A null from get becomes "", so an unset variable and an empty one read alike.
        return std::string(value ? value : "");
    };
    auto warn = [&](const char* name, const std::string& value, const char* expected) {
        *warnings +=
            std::string("vexilor: ") + name + " is \"" + value + "\"; expected " + expected + "; it is ignored\n";
    };
    auto onOff = [&](const char* name) {
        const std::string value = text(name);
        const Switch setting = ParseSwitch(value);
        if (setting == Switch::Unknown) warn(name, value, "1 or 0 (true or false, yes or no)");
        // Unknown yields false, so a bad value leaves the switch off.
        return setting == Switch::On;
    };
    Environment environment;
    environment.dataFolder = text("VEXILOR_DATA");
    environment.noMessageBoxes = onOff("VEXILOR_NO_MESSAGE_BOXES");
    environment.flights = text("VEXILOR_FLIGHTS");
    if (environment.flights != "" && environment.flights != "fastest" && environment.flights != "plain" &&
        environment.flights != "batched") {
        warn("VEXILOR_FLIGHTS", environment.flights, "plain, batched or fastest");
        // Clearing makes a bad value act as unset.
        environment.flights.clear();
    }
    environment.checkGl = onOff("VEXILOR_CHECK_GL");
    environment.reportMode = onOff("VEXILOR_REPORT_MODE");
    const std::string layers = text("VEXILOR_LAYERS");
    if (layers != "" && layers != "all" && layers != "plain") warn("VEXILOR_LAYERS", layers, "all, plain, or unset");
    // "plain" implies allLayers as well; any other value sets neither flag, since both comparisons
    // fail.
    environment.allLayers = layers == "all" || layers == "plain";
    environment.plainLayers = layers == "plain";
    environment.xdgConfigHome = text("XDG_CONFIG_HOME");
    environment.home = text("HOME");
    environment.appData = text("APPDATA");
    return environment;
}
