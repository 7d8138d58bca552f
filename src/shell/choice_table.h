#pragma once
// The resolution chooser as plain data and a state machine: its eight rows,
// the two push buttons, and what a click does. No window system here.
#include "platform/chooser.h"
#include "shell/show_state.h"

constexpr int ChoiceCount = 8;
constexpr int OkButtonId = 100;
constexpr int CancelButtonId = 120;
constexpr int FirstChoiceId = 101; // radio button k has id 100 + k

struct Choice {
    int selection;
    int controlId;
    const char* label;
    int width;
    int height;
    bool fullscreen;
};
extern const Choice ChoiceTable[ChoiceCount];

// The row for a selection; anything outside 1..8 is 1024 x 768 full screen.
Choice ChoiceFor(int selection);

enum class ChooserOutcome { Choosing = 0, Go = 1, Cancel = 2 };

struct ChooserState {
    int selection = 0; // 0: nothing chosen yet; 1..8: the radio button clicked last
    ChooserOutcome outcome = ChooserOutcome::Choosing;
};

// A click on the control with this id.
void HandleChooserCommand(ChooserState* state, int controlId);

// The chosen size and full-screen flag into DisplayMode.
void ApplyChoice(DisplayMode* mode, int selection);

// The chooser window: its title, outer size and where its controls sit.
constexpr const char* ChooserTitle = "Select your resolution";
constexpr int ChooserOuterWidth = 167;
constexpr int ChooserOuterHeight = 266;
constexpr int ChooserControlCount = ChoiceCount + 2;
extern const ChooserControl ChooserControls[ChooserControlCount];
