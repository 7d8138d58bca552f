/*
 * Holds the resolution chooser's rows and controls as fixed tables, and runs its choice and focus
 * logic. OpenChooser builds the starting state from a remembered row. HandleChooserKey moves the
 * focus through ChooserControls in table order, or turns a key into a HandleChooserCommand, which
 * records the selection and the outcome. ApplyChoice then looks up the picked row through
 * ChoiceFor and writes its size and full-screen flag into the DisplayMode.
 */
#include "shell/choice_table.h"

#include "base/picture_fit.h"

namespace {
// The column of rows and buttons, centred in the chooser.
constexpr int RowWidth = 150;
// (300 - 150) / 2 = 75, which centres the column.
constexpr int ColumnX = (ChooserOuterWidth - RowWidth) / 2;
constexpr int ButtonWidth = 140;
// 10 + 20 × 9 + 6 = 196: Ok sits at y 196 and Cancel 30 below it, at 226.
constexpr int ButtonsY = 10 + 20 * ChoiceCount + 6;

// Position of the control in ChooserControls. An unknown id maps to 0, the first row.
int ControlIndex(int id)
{
    for (int i = 0; i < ChooserControlCount; ++i)
        if (ChooserControls[i].id == id) return i;
    return 0;
}
}

const Choice ChoiceTable[ChoiceCount] = {
    {1, 101, "640x480", 640, 480, true},     {2, 102, "800x600", 800, 600, true},
    {3, 103, "960x720", 960, 720, true},     {4, 104, "1024x768 (default)", 1024, 768, true},
    {5, 105, "1152x864", 1152, 864, true},   {6, 106, "1280x960", 1280, 960, true},
    {7, 107, "1280x1024", 1280, 1024, true}, {8, 108, "windowed", 800, 600, false},
    {9, 109, "fit the desktop", 0, 0, true},
};

// Row k at y = 10 + 20 (k - 1), the two buttons below the last row.
const ChooserControl ChooserControls[ChooserControlCount] = {
    {101, ChoiceTable[0].label, ColumnX, 10, RowWidth, 20, true, false},
    {102, ChoiceTable[1].label, ColumnX, 30, RowWidth, 20, true, false},
    {103, ChoiceTable[2].label, ColumnX, 50, RowWidth, 20, true, false},
    {104, ChoiceTable[3].label, ColumnX, 70, RowWidth, 20, true, false},
    {105, ChoiceTable[4].label, ColumnX, 90, RowWidth, 20, true, false},
    {106, ChoiceTable[5].label, ColumnX, 110, RowWidth, 20, true, false},
    {107, ChoiceTable[6].label, ColumnX, 130, RowWidth, 20, true, false},
    {108, ChoiceTable[7].label, ColumnX, 150, RowWidth, 20, true, false},
    {109, ChoiceTable[8].label, ColumnX, 170, RowWidth, 20, true, false},
    {OkButtonId, "Ok, let's go!", ColumnX, ButtonsY, ButtonWidth, 24, false, true},
    {CancelButtonId, "Cancel", ColumnX, ButtonsY + 30, ButtonWidth, 24, false, false},
};

Choice ChoiceFor(int selection, int desktopWidth, int desktopHeight)
{
    // An out-of-range selection gets no label and control id 0, but a usable 1024 × 768
    // full-screen size.
    if (selection < 1 || selection > ChoiceCount) return Choice{selection, 0, "", 1024, 768, true};
    Choice choice = ChoiceTable[selection - 1];
    if (selection == FitDesktopSelection) {
        // FitAspect gives the desktop's largest 4:3 rectangle. A non-positive result falls back to
        // 640 × 480.
        const PictureRect fit = FitAspect(desktopWidth, desktopHeight, 4, 3);
        // A desktop too small to measure gets the smallest row's size.
        choice.width = fit.width > 0 ? fit.width : ChoiceTable[0].width;
        choice.height = fit.height > 0 ? fit.height : ChoiceTable[0].height;
    }
    return choice;
}

ChooserState OpenChooser(int remembered)
{
    ChooserState state;
    // 0, meaning nothing remembered, or any out-of-range number gives row 4, whose control id is
    // 104 and takes the focus.
    state.selection = remembered >= 1 && remembered <= ChoiceCount ? remembered : DefaultSelection;
    state.focusId = FirstChoiceId + state.selection - 1;
    return state;
}

void HandleChooserCommand(ChooserState* state, int controlId)
{
    if (controlId == OkButtonId || controlId == CancelButtonId) {
        state->outcome = controlId == OkButtonId ? ChooserOutcome::Go : ChooserOutcome::Cancel;
        // A button pressed with nothing chosen counts as row 1, so Go never leaves the selection
        // at 0.
        if (state->selection == 0) state->selection = 1;
        state->focusId = controlId;
    } else if (controlId >= FirstChoiceId && controlId < FirstChoiceId + ChoiceCount) {
        // Ids are 100 + k, so this gives the row number k.
        state->selection = controlId - 100;
        state->focusId = controlId;
    }
}

void HandleChooserKey(ChooserState* state, ChooserKey key)
{
    const int focus = ControlIndex(state->focusId);
    switch (key) {
    case ChooserKey::Up:
    case ChooserKey::ShiftTab:
        // Wraps around: Up from the first row (index 0) lands on Cancel (index 10).
        state->focusId = ChooserControls[(focus + ChooserControlCount - 1) % ChooserControlCount].id;
        break;
    case ChooserKey::Down:
    case ChooserKey::Tab: state->focusId = ChooserControls[(focus + 1) % ChooserControlCount].id; break;
    // On a row, Space picks it; on a button, Space presses it.
    case ChooserKey::Space: HandleChooserCommand(state, state->focusId); break;
    case ChooserKey::Enter:
        // The focused button, as in any dialog; from a row, the default button.
        HandleChooserCommand(state, state->focusId == CancelButtonId ? CancelButtonId : OkButtonId);
        break;
    case ChooserKey::Escape: HandleChooserCommand(state, CancelButtonId); break;
    }
}

void ApplyChoice(DisplayMode* mode, int selection)
{
    // Reads the desktop size already measured into mode.
    const Choice choice = ChoiceFor(selection, mode->desktopWidth, mode->desktopHeight);
    mode->fullscreen = choice.fullscreen;
    mode->width = choice.width;
    mode->height = choice.height;
}
