#pragma once
// A small always-on-top window of radio and push buttons, drawn with Dear
// ImGui on SDL2, centred on the desktop's usable area. Its layout is given at
// 96 dpi and scaled with the display's DPI (twice the size at 192 dpi).
#include <functional>
#include <string>

struct ChooserControl {
    int id;
    const char* label;
    int x, y, width, height; // in the client area, pixels at 96 dpi
    bool radio;              // a radio button (else a push button)
    bool bold;
};

struct ChooserLayout {
    const char* title;
    int outerWidth, outerHeight; // pixels at 96 dpi, the window manager's frame included
    const ChooserControl* controls;
    int controlCount;
};

// The keys the chooser answers to.
enum class ChooserKey { Up, Down, Tab, ShiftTab, Space, Enter, Escape };

struct ChooserCallbacks {
    std::function<void(int id)> onClick;
    std::function<void(ChooserKey)> onKey;
    std::function<int()> checkedId; // the radio button shown checked
    std::function<int()> focusedId; // the control with the keyboard focus
    std::function<bool()> finished; // asked after every event
};

enum class ChooserEnd {
    Done,   // finished() said so after a click or a key
    Closed, // closed by the window manager or a quit request
    Failed, // no window could be made (reason in *error)
};

// Shows the window and reports clicks and keys until finished() returns true.
// The window is gone when this returns.
ChooserEnd RunChooser(const ChooserLayout& layout, const ChooserCallbacks& callbacks, std::string* error);
