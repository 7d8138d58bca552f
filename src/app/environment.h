#pragma once
// The show's own environment variables, read in one place (by main) and
// nowhere else.
#include <functional>
#include <string>

struct Environment {
    std::string dataFolder;    // VEXILOR_DATA
    bool noMessageBoxes;       // VEXILOR_NO_MESSAGE_BOXES: unattended runs, messages on stderr only
    std::string flights;       // VEXILOR_FLIGHTS: plain, batched or fastest
    bool checkGl;              // VEXILOR_CHECK_GL: report OpenGL errors after every frame
    bool reportMode;           // VEXILOR_REPORT_MODE: the live show reports its steps on stdout
    bool allLayers;            // VEXILOR_LAYERS=all or plain: draw the invisible picture layers too (speed reference)
    bool plainLayers;          // VEXILOR_LAYERS=plain: and draw every layer through the fixed-function stage
    std::string xdgConfigHome; // XDG_CONFIG_HOME and HOME (APPDATA on Windows): where the chooser keeps its last choice
    std::string home;
    std::string appData;
};

// The value of an on/off variable: 1, true, yes or on switch it on; 0,
// false, no or off (or unset, or empty) leave it off; any letter case.
enum class Switch { Off, On, Unknown };
Switch ParseSwitch(const std::string& value);

// Reads the variables through `get` (null for an unset one). A value that
// means nothing adds one line naming the variable to *warnings and leaves
// that setting as if the variable were unset.
Environment ReadEnvironment(const std::function<const char*(const char*)>& get, std::string* warnings);
