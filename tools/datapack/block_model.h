#pragma once
#include <string>

// Writes the block model: an MD2 file ("IDP2", version 8) holding one key frame
// of a bevelled cube 70 units across, drawn through triangle strips and fans.
bool WriteBlockModel(const std::string& path);
