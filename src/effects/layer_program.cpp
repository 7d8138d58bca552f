#include "effects/layer_program.h"

#include "platform/gl.h"
#include "platform/shader_program.h"

namespace {
// The position as the fixed-function stage transforms it (ftransform is
// invariant with it), the colour as given (GL clamps it the same way for
// both), the texture coordinate through the texture matrix as that stage does.
const char* const VertexSource = "#version 110\n"
                                 "void main()\n"
                                 "{\n"
                                 "    gl_Position = ftransform();\n"
                                 "    gl_FrontColor = gl_Color;\n"
                                 "    gl_TexCoord[0] = gl_TextureMatrix[0] * gl_MultiTexCoord0;\n"
                                 "}\n";
// GL_MODULATE. Every layer has q = 1, so the plain lookup equals the projective one.
const char* const TexturedSource = "#version 110\n"
                                   "uniform sampler2D picture;\n"
                                   "void main()\n"
                                   "{\n"
                                   "    gl_FragColor = texture2D(picture, gl_TexCoord[0].st) * gl_Color;\n"
                                   "}\n";
const char* const UntexturedSource = "#version 110\n"
                                     "void main()\n"
                                     "{\n"
                                     "    gl_FragColor = gl_Color;\n"
                                     "}\n";

bool used = true;
bool tried = false;
GLuint textured = 0;
GLuint untextured = 0;
bool bound = false;
int quadCount = 0;

GLint Integer(GLenum what)
{
    GLint value = 0;
    glGetIntegerv(what, &value);
    return value;
}

// The state under which the shader's picture is the fixed-function one.
bool StateAllowsTheProgram(bool texturing)
{
    if (Integer(GL_CURRENT_PROGRAM) != 0 || Integer(GL_ACTIVE_TEXTURE) != GL_TEXTURE0) return false;
    // Exponential fog at eye depth 0 has factor 1; linear fog need not.
    if (glIsEnabled(GL_FOG)) {
        const GLint mode = Integer(GL_FOG_MODE);
        if (mode != GL_EXP && mode != GL_EXP2) return false;
        if (Integer(GL_FOG_COORDINATE_SOURCE) != GL_FRAGMENT_DEPTH) return false;
    }
    if (!texturing) return true;
    GLint mode = 0;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    // Texture 0 is incomplete: the fixed-function stage then draws untextured.
    return mode == GL_MODULATE && Integer(GL_TEXTURE_BINDING_2D) != 0 && !glIsEnabled(GL_TEXTURE_GEN_S) &&
           !glIsEnabled(GL_TEXTURE_GEN_T) && !glIsEnabled(GL_TEXTURE_GEN_R) && !glIsEnabled(GL_TEXTURE_GEN_Q);
}
}

bool BindLayerProgram()
{
    if (!used) return false;
    if (!tried) {
        tried = true;
        textured = BuildShaderProgram(VertexSource, TexturedSource);
        untextured = textured ? BuildShaderProgram(VertexSource, UntexturedSource) : 0;
    }
    const bool texturing = glIsEnabled(GL_TEXTURE_2D);
    const GLuint program = texturing ? textured : untextured;
    if (!program || !StateAllowsTheProgram(texturing)) return false;
    glUseProgram(program);
    bound = true;
    ++quadCount;
    return true;
}

void UnbindLayerProgram()
{
    if (!bound) return;
    glUseProgram(0);
    bound = false;
}

void SetLayerProgramUsed(bool use)
{
    used = use;
}

void ResetLayerProgram()
{
    tried = false;
    textured = untextured = 0;
    bound = false;
}

int LayerProgramQuadCount()
{
    return quadCount;
}
