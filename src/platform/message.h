#pragma once
// Messages the user must see: a modal box when a window system exists (and
// boxes are enabled), and always one line on stderr.
#include <string>

// `detail` (which file, and the system's reason) goes on the stderr line
// only, after the text: the box keeps the show's own words.
void ShowMessage(const std::string& text, const std::string& caption, const std::string& detail = "");

// Offline and headless runs, and tests, turn the boxes off: stderr only.
void SetMessageBoxesEnabled(bool enabled);

// How many messages have been shown in this run, and the text of the last
// one (empty before the first).
int MessagesShown();
const std::string& LastMessage();
