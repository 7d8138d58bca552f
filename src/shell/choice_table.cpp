#include "shell/choice_table.h"

const Choice ChoiceTable[ChoiceCount] = {
    {1, 101, "640x480", 640, 480, true},
    {2, 102, "800x600", 800, 600, true},
    {3, 103, "960x720", 960, 720, true},
    {4, 104, "1024x768 (default)", 1024, 768, true},
    {5, 105, "1152x864", 1152, 864, true},
    {6, 106, "1280x960", 1280, 960, true},
    {7, 107, "1280x1024", 1280, 1024, true},
    {8, 108, "windowed", 800, 600, false},
};

const ChooserControl ChooserControls[ChooserControlCount] = {
    {101, ChoiceTable[0].label, 10, 10, 150, 20, true, false},
    {102, ChoiceTable[1].label, 10, 30, 150, 20, true, false},
    {103, ChoiceTable[2].label, 10, 50, 150, 20, true, false},
    {104, ChoiceTable[3].label, 10, 70, 150, 20, true, false},
    {105, ChoiceTable[4].label, 10, 90, 150, 20, true, false},
    {106, ChoiceTable[5].label, 10, 110, 150, 20, true, false},
    {107, ChoiceTable[6].label, 10, 130, 150, 20, true, false},
    {108, ChoiceTable[7].label, 10, 150, 150, 20, true, false},
    {OkButtonId, "Ok, let's go!", 10, 176, 140, 24, false, true},
    {CancelButtonId, "Cancel", 10, 206, 140, 24, false, false},
};

Choice ChoiceFor(int selection)
{
    if (selection >= 1 && selection <= ChoiceCount) return ChoiceTable[selection - 1];
    return Choice{selection, 0, "", 1024, 768, true};
}

void HandleChooserCommand(ChooserState* state, int controlId)
{
    if (controlId == OkButtonId || controlId == CancelButtonId) {
        state->outcome = controlId == OkButtonId ? ChooserOutcome::Go : ChooserOutcome::Cancel;
        if (state->selection == 0) state->selection = 1;
    } else if (controlId >= FirstChoiceId && controlId < FirstChoiceId + ChoiceCount) {
        state->selection = controlId - 100;
    }
}

void ApplyChoice(DisplayMode* mode, int selection)
{
    const Choice choice = ChoiceFor(selection);
    mode->fullscreen = choice.fullscreen;
    mode->width = choice.width;
    mode->height = choice.height;
}
