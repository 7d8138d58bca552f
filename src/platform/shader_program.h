#pragma once
// A GLSL program from a vertex and a fragment shader, for the few drawing
// paths that replace a fixed-function stage with a cheaper one of their own.

// Compiles and links the two; 0 where the driver has no GLSL (before
// OpenGL 2.0) or refuses either shader, with the errors that left cleared, so
// that the caller falls back to its plain path.
unsigned BuildShaderProgram(const char* vertexSource, const char* fragmentSource);
