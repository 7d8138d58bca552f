/*
 * Draws near-cut quads so that each is clipped to its own strip's scissor box. create builds a
 * pass-through vertex shader that routes every vertex to a viewport slot taken from a per-vertex
 * float attribute. draw fills that attribute for groups of up to sixteen same-texture runs, so
 * each group needs one scissor-array upload and one draw. Without the shader, draw falls back to
 * one scissor change and one draw per run.
 */
#include "scenes/twist/strip_scissor_array.h"

#include <string>

#include "platform/gl.h"
#include "platform/gl_extensions.h"
#include "scenes/twist/strip_scissor.h"

namespace {

// The number of viewport and scissor slots one draw can use; create refuses drivers that offer
// fewer.
constexpr int Slots = 16;
constexpr GLuint SlotLocation = 1;

// The fixed-function vertex stage with identity matrices, plus the slot.
std::string ShaderSource(const char* extension)
{
    // The positions are already in clip space and the matrices are identity, so gl_Vertex passes
    // straight through; only the slot's integer part picks the viewport.
    return std::string("#version 450 compatibility\n#extension ") + extension +
           " : require\n"
           "in float stripSlot;\n"
           "void main()\n"
           "{\n"
           "    gl_Position = gl_Vertex;\n"
           "    gl_TexCoord[0] = gl_MultiTexCoord0;\n"
           "    gl_FrontColor = gl_Color;\n"
           "    gl_FogFragCoord = abs(gl_FogCoord);\n"
           "    gl_ViewportIndex = int(stripSlot);\n"
           "}\n";
}

} // namespace

bool StripScissorArray::create()
{
    program = 0;
    slotAttribute = -1;
    const char* extension = nullptr;
    if (HasGlExtension("GL_ARB_shader_viewport_layer_array"))
        extension = "GL_ARB_shader_viewport_layer_array";
    else if (HasGlExtension("GL_AMD_vertex_shader_viewport_index"))
        extension = "GL_AMD_vertex_shader_viewport_index";
    if (!extension || !HasGlExtension("GL_ARB_viewport_array")) return false;
    GLint viewports = 0;
    glGetIntegerv(GL_MAX_VIEWPORTS, &viewports);
    // The strip slots index viewports 0..15, so all sixteen must exist.
    if (viewports < Slots) return false;

    const std::string source = ShaderSource(extension);
    const char* text = source.c_str();
    const GLuint shader = glCreateShader(GL_VERTEX_SHADER);
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint compiled = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    const GLuint linked = compiled ? glCreateProgram() : 0;
    GLint ok = GL_FALSE;
    if (linked) {
        glAttachShader(linked, shader);
        // Generic attribute 0 would alias gl_Vertex.
        glBindAttribLocation(linked, SlotLocation, "stripSlot");
        glLinkProgram(linked);
        glGetProgramiv(linked, GL_LINK_STATUS, &ok);
    }
    glDeleteShader(shader);
    if (!ok) {
        if (linked) glDeleteProgram(linked);
        // A driver that refuses the shader leaves an error behind; the show goes on without it.
        while (glGetError() != GL_NO_ERROR) {}
        return false;
    }
    program = linked;
    // glGetAttribLocation gives -1 if the linked program has no active stripSlot, and ready() then
    // stays false.
    slotAttribute = glGetAttribLocation(program, "stripSlot");
    return slotAttribute >= 0;
}

void StripScissorArray::forget()
{
    program = 0;
    slotAttribute = -1;
}

void StripScissorArray::draw(const StripVertices& quads, const std::vector<StripBatch::Run>& runs, int width,
                             int height)
{
    if (runs.empty()) return;
    glEnable(GL_SCISSOR_TEST);
    GLint bound = -1;
    // Skips a bind when the texture is already bound; bound starts at -1, so the first run always
    // binds.
    auto bind = [&bound](unsigned texture) {
        if (GLint(texture) == bound) return;
        glBindTexture(GL_TEXTURE_2D, texture);
        bound = GLint(texture);
    };

    if (!ready()) {
        for (const StripBatch::Run& run : runs) {
            bind(run.texture);
            const ScissorBox box = StripScissorBox(run.strip, width, height);
            glScissor(box.x, box.y, box.width, box.height);
            glDrawArrays(GL_QUADS, run.first, run.count);
        }
        glDisable(GL_SCISSOR_TEST);
        return;
    }

    GLfloat window[Slots * 4];
    GLint windowBoxes[Slots * 4];
    for (int i = 0; i < Slots; ++i) {
        window[i * 4 + 0] = 0.0f;
        window[i * 4 + 1] = 0.0f;
        window[i * 4 + 2] = float(width);
        window[i * 4 + 3] = float(height);
        windowBoxes[i * 4 + 0] = 0;
        windowBoxes[i * 4 + 1] = 0;
        windowBoxes[i * 4 + 2] = width;
        windowBoxes[i * 4 + 3] = height;
    }
    // Slots 1..15 get the full window so a quad sent to any slot lands where slot 0, the window
    // viewport, would put it.
    glViewportArrayv(1, Slots - 1, window + 4);
    // The attribute is a client array read at draw time, so it needs an entry for every vertex,
    // and its pointer is set after the resize in case the storage moved.
    slots.resize(size_t(quads.count()));
    glUseProgram(program);
    glEnableVertexAttribArray(GLuint(slotAttribute));
    glVertexAttribPointer(GLuint(slotAttribute), 1, GL_FLOAT, GL_FALSE, 0, slots.data());

    // Up to sixteen consecutive runs of one texture share a scissor change.
    for (size_t r = 0; r < runs.size();) {
        const unsigned texture = runs[r].texture;
        const int first = runs[r].first;
        GLint boxes[Slots * 4];
        int n = 0;
        for (; r < runs.size() && n < Slots && runs[r].texture == texture; ++r, ++n) {
            const ScissorBox box = StripScissorBox(runs[r].strip, width, height);
            boxes[n * 4 + 0] = box.x;
            boxes[n * 4 + 1] = box.y;
            boxes[n * 4 + 2] = box.width;
            boxes[n * 4 + 3] = box.height;
            // Each run's vertices carry its index within the group, which matches its box in
            // boxes; for three runs of texture 7 on strips 3, 4 and 5, their vertices get 0, 1 and
            // 2.
            for (int v = runs[r].first; v < runs[r].first + runs[r].count; ++v) slots[size_t(v)] = float(n);
        }
        // The inner loop takes at least one run, because n starts at 0 and runs[r] has the group's
        // texture, so r - 1 is the group's last run.
        const int end = runs[r - 1].first + runs[r - 1].count;
        bind(texture);
        glScissorArrayv(0, n, boxes);
        // One draw spans from the group's first vertex to the end of its last run.
        glDrawArrays(GL_QUADS, first, end - first);
    }

    glDisableVertexAttribArray(GLuint(slotAttribute));
    glUseProgram(0);
    // Only slots 1..15 are put back; slot 0 keeps the last group's box.
    glScissorArrayv(1, Slots - 1, windowBoxes + 4);
    glDisable(GL_SCISSOR_TEST);
}
