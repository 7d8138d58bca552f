#pragma once
// The block model: loaded once from the data folder, drawn by key frame.
#include <string>

#include "loader/md2_model.h"

// Reads the file the show names ("Data/block1.md2", resolved inside the data
// folder). Shows "MD2 : File not found!" or "MD2 : Invalide Header!" on
// failure and returns false with the model left empty.
bool LoadMd2(Md2Model& model, const std::string& path);

// Draws key frame frameIndex with the current GL state, positions only, every
// coordinate divided by divisor. An empty model draws nothing.
void DrawMd2Frame(const Md2Model& model, int frameIndex, int divisor);
