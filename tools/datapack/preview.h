#pragma once
#include <string>

// Writes contact_sheet.png (all 28 pictures as the 4:3 screen shows them) and
// loudness.png (20 ms left-channel peaks of the decoded song with the segment
// bounds marked) into outDir, and prints the loudness of every segment.
bool WritePreview(const std::string& dataDir, const std::string& outDir, std::string* error);
