#pragma once
// Standard output and error for a program that has no console of its own.
// vexilor.exe is a windowed program, so a double click opens no console; run
// from a command prompt, it writes --help, --version and its messages there.
// Elsewhere the standard streams are always connected and this does nothing.
#include <cstdio>

void UseParentConsole();

// Whether `stream` goes to a terminal (where a line may be redrawn in place).
bool IsTerminal(std::FILE* stream);
