#pragma once
// The GL layer's own state: what OpenGL keeps and ES does not (the
// fixed-function state, matrix stacks, client arrays, the display lists,
// texture facts the fixed-function stage asks about), shared by the layer's
// files. Only the layer (VEXILOR_GL_ES_LAYER) includes this.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/gl_es/fixed_function_math.h"
#include "platform/gl_es/gl_es.h"

namespace gles {

// One vertex as the layer's shaders take it.
struct Vertex {
    float position[4];
    float colour[4];
    float texCoord[4];
    float fog;
};

// What glPushAttrib saves of the layer's state, by group.
struct LayerAttributes {
    // GL_CURRENT_BIT
    float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float texCoord[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    float normal[3] = {0.0f, 0.0f, 1.0f};
    // GL_ENABLE_BIT (the capabilities ES lacks)
    bool fog = false;
    bool lighting = false;
    bool texture2D = false;
    bool texGen[4] = {false, false, false, false};
    bool alphaTest = false;
    bool logicOp = false;
    // GL_FOG_BIT
    GLenum fogMode = GL_EXP;
    float fogDensity = 1.0f;
    float fogStart = 0.0f;
    float fogEnd = 1.0f;
    float fogColour[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    GLenum fogSource = GL_FRAGMENT_DEPTH;
    // GL_LIGHTING_BIT
    GLenum shadeModel = GL_SMOOTH;
    // GL_POLYGON_BIT
    GLenum polygonFront = GL_FILL;
    GLenum polygonBack = GL_FILL;
    // GL_TEXTURE_BIT
    GLenum envMode = GL_MODULATE;
    GLuint boundTexture = 0; // unit 0's GL_TEXTURE_2D
    // GL_TRANSFORM_BIT
    GLenum matrixMode = GL_MODELVIEW;
};

struct ClientArray {
    bool enabled = false;
    GLint size = 4;
    GLsizei stride = 0;
    const void* pointer = nullptr;
};

struct ClientState {
    ClientArray vertex, texCoord, fogCoord;
};

struct TextureFacts {
    int width = 0;
    int height = 0;
    GLenum minFilter = GL_NEAREST_MIPMAP_LINEAR;
};

// A display list: its vertices (as drawn, every primitive in triangles or
// lines) in a buffer of its own, and the commands that replay it.
struct ListCommand {
    enum Kind { Draw, BindTexture, SetColour, SetTexCoord } kind = Draw;
    GLenum mode = 0; // Draw: GL_TRIANGLES, GL_LINES, ... as ES takes it
    int first = 0;
    int count = 0;
    bool ownColour = false;   // the vertices carry the colour the list gave them
    bool ownTexCoord = false; // ... and the texture coordinates
    GLuint texture = 0;
    float value[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // The vertices as given, for a replay under polygon mode GL_LINE.
    GLenum givenMode = 0;
    std::vector<Vertex> given;
};

struct DisplayList {
    std::vector<ListCommand> commands;
    std::vector<Vertex> vertices;
    GLuint buffer = 0;
};

// The ES state a glPushAttrib saves, read back from ES itself.
struct RealAttributes {
    GLboolean blend, depthTest, scissorTest, cullFace, stencilTest, dither;
    GLint blendSrcRgb, blendDstRgb, blendSrcAlpha, blendDstAlpha;
    GLint viewport[4];
    GLint scissorBox[4];
    GLfloat clearColour[4];
    GLboolean colourMask[4];
    GLint depthFunc;
    GLboolean depthMask;
    GLfloat depthClear;
    GLint frontFace, cullMode;
    GLint activeUnit;
};

// A uniform's value as last given to ES, so that an unchanged one is not sent again.
struct UniformCache {
    float value[16];
    bool known = false;
};

struct Program {
    GLuint name = 0;
    GLint mvp = -1, modelview = -1, textureMatrix = -1, eyeZ = -1, fogParams = -1, fogColour = -1;
    UniformCache sent[6];
};

// What the layer last set in ES for drawing, to skip calls that change nothing.
struct BoundForDrawing {
    GLuint program = 0;
    bool vertexArrayBound = false;
    GLuint arrayBuffer = 0;
    bool pointersKnown = false;
    GLuint pointerBuffer = 0;
    bool currentColour = false, currentTexCoord = false;
};

struct Layer {
    LayerAttributes a;
    ClientState client;
    std::vector<Matrix> stacks[3]; // modelview, projection, texture; the top is the current one
    GLuint userProgram = 0;
    GLenum activeUnit = GL_TEXTURE0;
    GLint packAlignment = 4;
    GLint unpackAlignment = 4;
    std::map<GLuint, TextureFacts> textures;
    int proxyWidth = 0;
    int proxyHeight = 0;

    // Immediate mode.
    bool inBegin = false;
    GLenum beginMode = 0;
    std::vector<Vertex> vertices;
    std::vector<uint8_t> vertexOwnsColour, vertexOwnsTexCoord;

    // Display lists.
    GLuint nextList = 1;
    std::map<GLuint, DisplayList> lists;
    GLuint compiling = 0; // the list being recorded, 0 when none
    DisplayList recording;
    bool listSetColour = false, listSetTexCoord = false;
    float colourBeforeList[4] = {}, texCoordBeforeList[4] = {};

    // Pixel buffers, kept on the CPU (ES 3 has no glMapBuffer, WebGL no mapping at all).
    GLuint packBuffer = 0;
    std::map<GLuint, std::vector<uint8_t>> packStores;

    // ES objects of the layer's own, made on first use in this context.
    GLuint vertexArray = 0;
    GLuint streamBuffer = 0;
    BoundForDrawing bound;
    GLuint readFramebuffer = 0;
    std::map<uint32_t, Program> programs;

    std::string version, extensions;
    std::vector<LayerAttributes> attributeStack;
    std::vector<GLbitfield> attributeMasks;
    std::vector<RealAttributes> realStack;
    std::vector<ClientState> clientStack;
    std::vector<GLint> clientAlignmentStack;
};

Layer& L();
Matrix& Current();
const Matrix& Top(int stack);

// Draws `count` vertices of a GL primitive with the current fixed-function
// state; colour and texture coordinates come from the vertices, or, where
// the flags say so, from the current values.
void DrawVertices(GLenum mode, const Vertex* vertices, int count, bool currentColour = false,
                  bool currentTexCoord = false);
// Records a texture binding into the list being compiled.
void RecordListTextureBinding(GLuint texture);
// Whether texture unit 0 draws textured: GL_TEXTURE_2D on and its texture complete.
bool Texturing();

} // namespace gles
