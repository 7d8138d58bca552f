/*
 * Checks two parts of the environment reading: ParseSwitch, which turns one value into On, Off or
 * Unknown, and ReadEnvironment, which asks a lookup function for each variable and appends any
 * warnings to a string. The lookup here is a lambda over a one-entry map, so each row shows the
 * effect of a single variable on its own. A last run with nothing set gives the baseline that
 * every row is measured against.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/environment.h"

TEST(Environment, OnOffValuesAndTheWarningForAnythingElse)
{
    // On and Off words match in any case ("TRUE", "On", "No"), and an empty value counts as Off.
    // Anything else is Unknown, including a padded " 1" and the short "y".
    const struct {
        const char* value;
        Switch setting;
    } cases[] = {
        {"1", Switch::On},       {"true", Switch::On},        {"TRUE", Switch::On},   {"yes", Switch::On},
        {"On", Switch::On},      {"0", Switch::Off},          {"false", Switch::Off}, {"No", Switch::Off},
        {"off", Switch::Off},    {"", Switch::Off},           {"2", Switch::Unknown}, {"y", Switch::Unknown},
        {" 1", Switch::Unknown}, {"enable", Switch::Unknown},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseSwitch(c.value), c.setting) << '"' << c.value << '"';

    // Each variable read with a value: what it sets, and the one warning line when it means nothing.
    const struct {
        // VEXILOR_LAYERS is not an on/off switch. "plain" turns on both allLayers and plainLayers,
        // "all" turns on only allLayers, and its words are case-sensitive because "ALL" warns.
        const char* name;
        const char* value;
        bool Environment::*field; // null for a variable that is not on/off
        bool on;
        bool warned;
    } variables[] = {
        {"VEXILOR_CHECK_GL", "0", &Environment::checkGl, false, false},
        {"VEXILOR_CHECK_GL", "1", &Environment::checkGl, true, false},
        {"VEXILOR_CHECK_GL", "maybe", &Environment::checkGl, false, true},
        {"VEXILOR_REPORT_MODE", "yes", &Environment::reportMode, true, false},
        {"VEXILOR_REPORT_MODE", "false", &Environment::reportMode, false, false},
        {"VEXILOR_NO_MESSAGE_BOXES", "1", &Environment::noMessageBoxes, true, false},
        {"VEXILOR_NO_MESSAGE_BOXES", "x", &Environment::noMessageBoxes, false, true},
        {"VEXILOR_LAYERS", "all", &Environment::allLayers, true, false},
        {"VEXILOR_LAYERS", "all", &Environment::plainLayers, false, false},
        {"VEXILOR_LAYERS", "plain", &Environment::allLayers, true, false},
        {"VEXILOR_LAYERS", "plain", &Environment::plainLayers, true, false},
        {"VEXILOR_LAYERS", "ALL", &Environment::allLayers, false, true},
        {"VEXILOR_LAYERS", "none", &Environment::allLayers, false, true},
        {"VEXILOR_FLIGHTS", "batched", nullptr, false, false},
        {"VEXILOR_FLIGHTS", "warp", nullptr, false, true},
    };
    for (const auto& v : variables) {
        const std::map<std::string, std::string> set = {{v.name, v.value}};
        std::string warnings;
        const Environment environment = ReadEnvironment(
            [&](const char* name) {
                const auto it = set.find(name);
                return it == set.end() ? nullptr : it->second.c_str();
            },
            &warnings);
        if (v.field) {
            EXPECT_EQ(environment.*v.field, v.on) << v.name << "=" << v.value;
        }
        if (!v.warned) {
            EXPECT_EQ(warnings, "") << v.name << "=" << v.value;
            continue;
        }
        // One line, naming the variable and the value.
        EXPECT_EQ(warnings.find('\n'), warnings.size() - 1) << warnings;
        EXPECT_NE(warnings.find(std::string(v.name) + " is \"" + v.value + "\""), std::string::npos) << warnings;
    }

    // Nothing set: everything off, no warnings.
    std::string warnings;
    const Environment none = ReadEnvironment([](const char*) -> const char* { return nullptr; }, &warnings);
    EXPECT_EQ(warnings, "");
    EXPECT_FALSE(none.checkGl || none.reportMode || none.noMessageBoxes || none.allLayers || none.plainLayers);
    EXPECT_EQ(none.flights, "");
}
