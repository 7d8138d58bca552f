#pragma once
// A small always-on-top window of radio and push buttons, drawn with Dear
// ImGui on SDL2, centred on the desktop's usable area.
#include <functional>
#include <string>

struct ChooserControl {
    int id;
    const char* label;
    int x, y, width, height; // in the client area, pixels
    bool radio;              // a radio button (else a push button)
    bool bold;
};

enum class ChooserEnd {
    Done,   // finished() said so after a click
    Closed, // closed by the window manager or a quit request
    Failed, // no window could be made (reason in *error)
};

// Shows the window and calls onClick(id) for every click on a control until
// finished() returns true. The window is gone when this returns.
ChooserEnd RunChooser(const char* title, int outerWidth, int outerHeight, const ChooserControl* controls,
                      int controlCount, const std::function<void(int)>& onClick,
                      const std::function<bool()>& finished, std::string* error);
