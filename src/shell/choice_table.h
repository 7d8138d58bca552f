#pragma once
// The resolution chooser as plain data and a state machine: its nine rows,
// the two push buttons, and what a click or a key does. No window system here.
#include "platform/chooser.h"
#include "shell/show_state.h"

constexpr int ChoiceCount = 9;
constexpr int DefaultSelection = 4;    // "1024x768 (default)"
constexpr int WindowedSelection = 8;   // "windowed"
constexpr int FitDesktopSelection = 9; // "fit the desktop"
constexpr int OkButtonId = 100;
constexpr int CancelButtonId = 120;
constexpr int FirstChoiceId = 101; // radio button k has id 100 + k

struct Choice {
    int selection;
    int controlId;
    const char* label;
    int width; // 0 x 0 for "fit the desktop": the size comes from the desktop
    int height;
    bool fullscreen;
};
extern const Choice ChoiceTable[ChoiceCount];

// The row for a selection, with its size on a desktop of this size (the
// largest 4:3 size that fits, for "fit the desktop"); anything outside 1..9
// is 1024 x 768 full screen.
Choice ChoiceFor(int selection, int desktopWidth, int desktopHeight);

enum class ChooserOutcome { Choosing = 0, Go = 1, Cancel = 2 };

struct ChooserState {
    int selection = 0; // 0: nothing chosen; 1..9: the radio button picked last
    ChooserOutcome outcome = ChooserOutcome::Choosing;
    int focusId = FirstChoiceId; // the control with the keyboard focus
};

// The chooser as it opens: the remembered row picked (1..9), else the
// default row, with the focus on it.
ChooserState OpenChooser(int remembered);

// A click on the control with this id.
void HandleChooserCommand(ChooserState* state, int controlId);

// A key: Up/Down and Tab/Shift+Tab move the focus through the rows and the
// buttons, Space picks the focused row (or presses the focused button), Enter
// presses the focused button or, from a row, "Ok, let's go!", and Esc is "Cancel".
void HandleChooserKey(ChooserState* state, ChooserKey key);

// The chosen size and full-screen flag into DisplayMode (its desktop size
// already measured).
void ApplyChoice(DisplayMode* mode, int selection);

// The chooser window at 96 dpi: its title, outer size and where its controls
// sit. Wide enough for a window manager to show the whole title.
constexpr const char* ChooserTitle = "Select your resolution";
constexpr int ChooserOuterWidth = 300;
constexpr int ChooserOuterHeight = 286;
constexpr int ChooserControlCount = ChoiceCount + 2;
extern const ChooserControl ChooserControls[ChooserControlCount];
constexpr ChooserLayout ChooserWindow{ChooserTitle, ChooserOuterWidth, ChooserOuterHeight, ChooserControls,
                                      ChooserControlCount};
