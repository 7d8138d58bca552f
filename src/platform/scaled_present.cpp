/*
 * Puts the show's picture, a showWidth x showHeight framebuffer object, into a draw framebuffer at
 * the rectangle place and clears the rest to black. BlitScaledPicture copies it with
 * glBlitFramebuffer, nearest at the same size and linear otherwise. ScaledPresenter::draw builds
 * its shader once and, when the sizes differ and both the program and the colour texture exist,
 * draws a textured quad instead; otherwise it falls back to the blit. Both paths leave the scissor
 * test off, all colour channels writable and the clear colour opaque black.
 */
#include "platform/scaled_present.h"

// Through gl.h: on Windows the framebuffer and shader calls go through fetched entry points.
#include "platform/gl.h"
#include "platform/shader_program.h"

namespace {

// The quad comes in clip coordinates and the shader ignores the matrices, so
// the show's transforms need no saving.
const char* const VertexSource = "#version 110\n"
                                 "void main()\n"
                                 "{\n"
                                 "    gl_Position = gl_Vertex;\n"
                                 "    gl_TexCoord[0] = gl_MultiTexCoord0;\n"
                                 "}\n";
// The sampler uniform keeps its default unit 0, which matches the GL_TEXTURE0 that draw() binds.
const char* const FragmentSource = "#version 110\n"
                                   "uniform sampler2D picture;\n"
                                   "void main()\n"
                                   "{\n"
                                   "    gl_FragColor = texture2D(picture, gl_TexCoord[0].st);\n"
                                   "}\n";

// The scissor test is disabled and the colour mask opened so that a clear covers every pixel and
// channel of the draw framebuffer.
void BindBoth(const FramebufferObject& picture, unsigned drawFramebuffer)
{
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, picture.framebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFramebuffer);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

// Clears what the picture leaves uncovered, one strip at a time.
void ClearBars(int width, int height, const PictureRect& place)
{
    // Left and right strips run the full height; the strips below and above span only the
    // picture's width, so no corner is cleared twice. For a 1920x1080 target with place
    // {240,0,1440,1080}, the side strips are 240 wide and the other two have zero height.
    const PictureRect bars[] = {
        {0, 0, place.x, height},
        {place.x + place.width, 0, width - place.x - place.width, height},
        {place.x, 0, place.width, place.y},
        {place.x, place.y + place.height, place.width, height - place.y - place.height},
    };
    glEnable(GL_SCISSOR_TEST);
    for (const PictureRect& bar : bars) {
        // Strips of zero or negative size, as when the picture touches that edge, are skipped.
        if (bar.width <= 0 || bar.height <= 0) continue;
        glScissor(bar.x, bar.y, bar.width, bar.height);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glDisable(GL_SCISSOR_TEST);
}

}

void BlitScaledPicture(const FramebufferObject& picture, int showWidth, int showHeight, unsigned drawFramebuffer,
                       const PictureRect& place)
{
    BindBoth(picture, drawFramebuffer);
    // The whole target is cleared, then the blit overwrites the rectangle at place.
    glClear(GL_COLOR_BUFFER_BIT);
    const bool sameSize = place.width == showWidth && place.height == showHeight;
    // The whole picture is the source. At the same size GL_NEAREST copies the pixels exactly;
    // otherwise GL_LINEAR filters them.
    glBlitFramebuffer(0, 0, showWidth, showHeight, place.x, place.y, place.x + place.width, place.y + place.height,
                      GL_COLOR_BUFFER_BIT, sameSize ? GL_NEAREST : GL_LINEAR);
}

void ScaledPresenter::draw(const FramebufferObject& picture, int showWidth, int showHeight, unsigned drawFramebuffer,
                           int width, int height, const PictureRect& place)
{
    // tried_ keeps a failed build from being retried on every frame; program_ then stays null and
    // every frame blits.
    if (!tried_) {
        tried_ = true;
        program_ = BuildShaderProgram(VertexSource, FragmentSource);
    }
    const bool sameSize = place.width == showWidth && place.height == showHeight;
    // At the same size the blit is an exact copy, so the shader is needed only for scaling.
    if (sameSize || !program_ || !picture.colourTexture) {
        BlitScaledPicture(picture, showWidth, showHeight, drawFramebuffer, place);
        return;
    }
    BindBoth(picture, drawFramebuffer);
    ClearBars(width, height, place);

    // BindBoth has set the clear colour, scissor and colour mask the caller
    // expects; what the quad changes besides is put back.
    GLint program = 0;
    // The current program is saved here and put back after the quad, since glPushAttrib does not
    // save it.
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    // These groups cover the enables, viewport, texture binding and polygon mode changed below.
    glPushAttrib(GL_ENABLE_BIT | GL_VIEWPORT_BIT | GL_TEXTURE_BIT | GL_POLYGON_BIT);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_COLOR_LOGIC_OP);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    // The viewport maps the quad's clip coordinates -1..1 onto place.
    glViewport(place.x, place.y, place.width, place.height);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, picture.colour);
    glUseProgram(program_);
    // Texture coordinate (0,0) goes to the bottom-left corner, matching the framebuffer's
    // bottom-up rows.
    glBegin(GL_QUADS);
    glTexCoord2f(0.0f, 0.0f);
    glVertex2f(-1.0f, -1.0f);
    glTexCoord2f(1.0f, 0.0f);
    glVertex2f(1.0f, -1.0f);
    glTexCoord2f(1.0f, 1.0f);
    glVertex2f(1.0f, 1.0f);
    glTexCoord2f(0.0f, 1.0f);
    glVertex2f(-1.0f, 1.0f);
    glEnd();
    glUseProgram(GLuint(program));
    glPopAttrib();
}
