/*
 * Answers two questions from the current context's strings: whether the extension list holds a
 * name as a whole space-separated word, and whether the leading major.minor of the version reaches
 * a given pair.
 */
#include "platform/gl_extensions.h"

#include <cstdio>
#include <cstring>

#include "platform/gl.h"

bool HasGlExtension(const char* name)
{
    const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!extensions) return false;
    const size_t length = std::strlen(name);
    for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + 1, name)) {
        // A match inside a longer name is skipped, and the search resumes one character further
        // on.
        if ((at == extensions || at[-1] == ' ') && (at[length] == ' ' || at[length] == '\0')) return true;
    }
    return false;
}

bool GlVersionAtLeast(int major, int minor)
{
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    int have[2] = {0, 0};
    if (!version || std::sscanf(version, "%d.%d", &have[0], &have[1]) != 2) return false;
    return have[0] > major || (have[0] == major && have[1] >= minor);
}
