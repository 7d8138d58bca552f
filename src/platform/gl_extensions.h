#pragma once
// What the current GL context offers beyond OpenGL 1.1.

// Whether the extension string names `name` as a whole word.
bool HasGlExtension(const char* name);
// Whether the context's version is at least major.minor.
bool GlVersionAtLeast(int major, int minor);
