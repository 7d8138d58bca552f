/*
 * Checks that FindOnPath returns the first executable of a name along PATH, passing over a file
 * without execute permission and a folder of that name. Each case sets PATH only around its lookup
 * and puts the saved value back right after, so later cases and tests see the original search
 * path.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/child_process.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

// The first executable of that name along PATH: a plain file without
// execute permission or a folder of that name earlier on PATH is passed over.
TEST(FfmpegLookup, FindOnPathFindsOnlyExecutables)
{
    TempFolder scratch;
    const fs::path root = scratch.path();
    // "empty" holds no encoder, so a PATH ending there finds nothing.
    for (const char* folder : {"plain", "folder", "tool", "empty"}) fs::create_directories(root / folder);
    std::ofstream(root / "plain" / "encoder") << "#!/bin/sh\n";
    // Owner read and write only, with no execute bit, so this earlier PATH entry must be skipped.
    fs::permissions(root / "plain" / "encoder", fs::perms::owner_read | fs::perms::owner_write);
    fs::create_directories(root / "folder" / "encoder");
    std::ofstream(root / "tool" / "encoder") << "#!/bin/sh\n";
    fs::permissions(root / "tool" / "encoder", fs::perms::owner_all);
    const std::string plain = (root / "plain").string(), folder = (root / "folder").string(),
                      tool = (root / "tool").string(), empty = (root / "empty").string();

    // getenv gives null when PATH is unset; an empty string is then restored.
    const char* saved = std::getenv("PATH");
    const std::string savedPath = saved ? saved : "";
    const struct {
        std::string path, name, found;
    } cases[] = {
        {savedPath, "sh", "*"}, // found somewhere on the system's PATH
        {savedPath, "vexilor-no-such-program", ""},
        {plain + ":" + folder + ":" + tool, "encoder", tool + "/encoder"},
        {plain + ":" + folder + ":" + empty, "encoder", ""},
        {tool + ":" + plain, "encoder", tool + "/encoder"},
    };
    for (const auto& c : cases) {
        setenv("PATH", c.path.c_str(), 1);
        const std::string found = FindOnPath(c.name);
        setenv("PATH", savedPath.c_str(), 1);
        // "*" marks a case whose location differs by system, so only a non-empty result is
        // checked.
        if (c.found == "*") {
            EXPECT_FALSE(found.empty()) << c.name;
        } else {
            EXPECT_EQ(found, c.found) << c.name << " on " << c.path;
        }
    }
}
