#include "platform/shader_program.h"

// Through gl.h: on Windows the shader calls go through fetched entry points.
#include "platform/gl.h"
#include "platform/gl_extensions.h"

namespace {
GLuint Compile(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled) return shader;
    glDeleteShader(shader);
    return 0;
}
}

unsigned BuildShaderProgram(const char* vertexSource, const char* fragmentSource)
{
    if (!GlVersionAtLeast(2, 0)) return 0;
    const GLuint vertex = Compile(GL_VERTEX_SHADER, vertexSource);
    const GLuint fragment = vertex ? Compile(GL_FRAGMENT_SHADER, fragmentSource) : 0;
    GLuint program = fragment ? glCreateProgram() : 0;
    if (program) {
        glAttachShader(program, vertex);
        glAttachShader(program, fragment);
        glLinkProgram(program);
        GLint linked = GL_FALSE;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        if (!linked) {
            glDeleteProgram(program);
            program = 0;
        }
    }
    if (vertex) glDeleteShader(vertex);
    if (fragment) glDeleteShader(fragment);
    // A driver that refuses a shader leaves an error behind; the caller's plain path stands in.
    if (!program)
        while (glGetError() != GL_NO_ERROR) {}
    return program;
}
