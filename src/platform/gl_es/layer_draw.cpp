// The GL layer's drawing: immediate mode batched into one buffer upload per
// glEnd, client arrays copied into a buffer, the display list replayed from
// a buffer built once, all through a small family of shaders that compute
// what the fixed-function stage computes for the state at hand.
#define VEXILOR_GL_ES_LAYER 1
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/gl_es/layer_state.h"

namespace gles {

namespace {

// Fixed attribute locations. ProgramFor binds each shader input to these numbers before linking,
// so every program in the family shares them and PointAttributes can leave the vertex array's
// pointers alone when the program changes.
enum Attribute : GLuint { PositionAttribute = 0, ColourAttribute = 1, TexCoordAttribute = 2, FogAttribute = 3 };

// What picks a shader of the family.
enum ProgramBits : uint32_t {
    // Each distinct combination of these bits is compiled once and cached in the layer's programs
    // under its bits. StateBits sets at most one fog bit. Flat is not a #define: it chooses the
    // flat or smooth qualifier for the colour varying.
    Textured = 1u << 0,
    Replace = 1u << 1,
    GenS = 1u << 2,
    GenT = 1u << 3,
    FogLinearBit = 1u << 4,
    FogExpBit = 1u << 5,
    FogExp2Bit = 1u << 6,
    FogFromCoordinate = 1u << 7,
    Flat = 1u << 8,
};

// Vertex shader shared by the family, preceded by the #define header and COLOUR_OUT. eyeZ is the
// modelview's third row (m[2], m[6], m[10], m[14]), so dot(eyeZ, position) is eye-space z and its
// absolute value is the fog distance. For example, a modelview translating by z = -5 puts a vertex
// at the origin at distance 5. Generated coordinates pass through the texture matrix too.
const char* const VertexBody = R"(
uniform mat4 mvp;
uniform mat4 modelview;
uniform mat4 textureMatrix;
uniform vec4 eyeZ;
in vec4 position;
in vec4 colour;
in vec4 texCoord;
in float fogCoord;
COLOUR_OUT vec4 vColour;
out vec2 vTexCoord;
out float vFog;
void main()
{
    gl_Position = mvp[0] * position.x + mvp[1] * position.y + mvp[2] * position.z + mvp[3] * position.w;
    // The fixed-function stage clamps the colour it passes on.
    vColour = clamp(colour, 0.0, 1.0);
#ifdef TEXTURED
    vec4 coordinate = texCoord;
#if defined(GEN_S) || defined(GEN_T)
    // Eye-linear generation with the initial planes: s = x, t = y in eye space.
    vec4 eye = modelview * position;
#endif
#ifdef GEN_S
    coordinate.s = eye.x;
#endif
#ifdef GEN_T
    coordinate.t = eye.y;
#endif
    coordinate = textureMatrix * coordinate;
    vTexCoord = coordinate.st;
#else
    vTexCoord = vec2(0.0);
#endif
#ifdef FOG_FROM_COORDINATE
    vFog = abs(fogCoord);
#else
    vFog = abs(dot(eyeZ, position));
#endif
}
)";

const char* const FragmentBody = R"(
uniform sampler2D picture;
uniform vec4 fogParams; // -1 / (end - start), end / (end - start), density / ln 2, density / sqrt(ln 2)
uniform vec4 fogColour;
COLOUR_IN vec4 vColour;
in vec2 vTexCoord;
in float vFog;
out vec4 fragColour;
void main()
{
    vec4 c = vColour;
#ifdef TEXTURED
    vec4 texel = texture(picture, vTexCoord);
#ifdef REPLACE
    c = texel;
#else
    c = texel * c;
#endif
#endif
#if defined(FOG_LINEAR) || defined(FOG_EXP) || defined(FOG_EXP2)
#if defined(FOG_LINEAR)
    float f = vFog * fogParams.x + fogParams.y;
#elif defined(FOG_EXP)
    float f = exp2(-(fogParams.z * vFog));
#else
    float d = fogParams.w * vFog;
    float f = exp2(-(d * d));
#endif
    f = clamp(f, 0.0, 1.0);
    c.rgb = mix(fogColour.rgb, c.rgb, f);
#endif
    fragColour = c;
}
)";

// Only the bits that become #defines; Flat is handled in ProgramFor. The #version line must be the
// first line of the source, so this header always leads it.
std::string Header(uint32_t bits)
{
    std::string h = "#version 300 es\nprecision highp float;\n";
    if (bits & Textured) h += "#define TEXTURED 1\n";
    if (bits & Replace) h += "#define REPLACE 1\n";
    if (bits & GenS) h += "#define GEN_S 1\n";
    if (bits & GenT) h += "#define GEN_T 1\n";
    if (bits & FogLinearBit) h += "#define FOG_LINEAR 1\n";
    if (bits & FogExpBit) h += "#define FOG_EXP 1\n";
    if (bits & FogExp2Bit) h += "#define FOG_EXP2 1\n";
    if (bits & FogFromCoordinate) h += "#define FOG_FROM_COORDINATE 1\n";
    return h;
}

// A failed compile is reported on stderr with up to 1023 characters of log, and the shader is
// returned anyway. The link then fails and ProgramFor reports that as well.
GLuint Compile(GLenum type, const std::string& source)
{
    const GLuint shader = glCreateShader(type);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[1024] = {};
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        std::fprintf(stderr, "vexilor: the GL layer's shader does not compile: %s\n", log);
    }
    return shader;
}

// Builds a program at the first draw that needs its bits and keeps it in the layer, so each
// combination is compiled once per context, even one whose link failed. Uniforms a variant never
// reads, such as textureMatrix without TEXTURED, may get location -1, which SendUniform skips.
Program& ProgramFor(uint32_t bits)
{
    Layer& l = L();
    auto found = l.programs.find(bits);
    if (found != l.programs.end()) return found->second;
    const std::string header = Header(bits);
    const bool flat = bits & Flat;
    // The qualifier macro differs between the stages: the vertex shader writes vColour and the
    // fragment shader reads it, and both must agree on flat.
    const std::string vertex = header + "#define COLOUR_OUT " + (flat ? "flat out" : "out") + "\n" + VertexBody;
    const std::string fragment = header + "#define COLOUR_IN " + (flat ? "flat in" : "in") + "\n" + FragmentBody;
    const GLuint vs = Compile(GL_VERTEX_SHADER, vertex);
    const GLuint fs = Compile(GL_FRAGMENT_SHADER, fragment);
    Program p;
    p.name = glCreateProgram();
    glAttachShader(p.name, vs);
    glAttachShader(p.name, fs);
    glBindAttribLocation(p.name, PositionAttribute, "position");
    glBindAttribLocation(p.name, ColourAttribute, "colour");
    glBindAttribLocation(p.name, TexCoordAttribute, "texCoord");
    glBindAttribLocation(p.name, FogAttribute, "fogCoord");
    glLinkProgram(p.name);
    // Deleting after the link only flags the shaders; ES frees them together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = GL_FALSE;
    glGetProgramiv(p.name, GL_LINK_STATUS, &linked);
    if (!linked) {
        char log[1024] = {};
        glGetProgramInfoLog(p.name, sizeof log, nullptr, log);
        std::fprintf(stderr, "vexilor: the GL layer's shader does not link: %s\n", log);
    }
    p.mvp = glGetUniformLocation(p.name, "mvp");
    p.modelview = glGetUniformLocation(p.name, "modelview");
    p.textureMatrix = glGetUniformLocation(p.name, "textureMatrix");
    p.eyeZ = glGetUniformLocation(p.name, "eyeZ");
    p.fogParams = glGetUniformLocation(p.name, "fogParams");
    p.fogColour = glGetUniformLocation(p.name, "fogColour");
    return l.programs.emplace(bits, p).first->second;
}

// Example: GL_TEXTURE_2D on with a usable texture, GL_MODULATE, no generation, fog off and smooth
// shading gives just Textured (1). Switching to GL_REPLACE with linear fog gives 1 | 2 | 16 = 19.
uint32_t StateBits(bool flat2D)
{
    const LayerAttributes& a = L().a;
    uint32_t bits = 0;
    if (Texturing()) {
        bits |= Textured;
        if (a.envMode == GL_REPLACE) bits |= Replace;
        if (a.texGen[0]) bits |= GenS;
        if (a.texGen[1]) bits |= GenT;
    }
    // Exponential fog at eye depth 0 has factor 1 and leaves every colour as
    // it is: a flat layer drawn at that depth skips its arithmetic.
    const bool fogNoOp = flat2D && (a.fogMode == GL_EXP || a.fogMode == GL_EXP2) && a.fogSource != GL_FOG_COORDINATE;
    if (a.fog && !fogNoOp) {
        // Any mode that is neither GL_LINEAR nor GL_EXP2 is drawn as GL_EXP.
        bits |= a.fogMode == GL_LINEAR ? FogLinearBit : a.fogMode == GL_EXP2 ? FogExp2Bit : FogExpBit;
        if (a.fogSource == GL_FOG_COORDINATE) bits |= FogFromCoordinate;
    }
    if (a.shadeModel == GL_FLAT) bits |= Flat;
    return bits;
}

// Binds the program for the current state with its uniforms, and the
// layer's vertex array object. flat2D: every vertex lies at eye depth 0.
// Sends a uniform unless ES has that value already.
template <typename Send>
void SendUniform(Program& p, int slot, GLint location, const float* value, int count, Send send)
{
    // An inactive uniform has nothing to send and nothing to cache.
    if (location < 0) return;
    // Each program keeps its own cache, because uniform values belong to a program; Prepare
    // assigns slots 0 to 5, one per uniform. The comparison is on bytes, so 0.0 against -0.0
    // counts as a change and costs one extra send.
    UniformCache& cache = p.sent[slot];
    if (cache.known && std::memcmp(cache.value, value, sizeof(float) * size_t(count)) == 0) return;
    std::memcpy(cache.value, value, sizeof(float) * size_t(count));
    cache.known = true;
    send();
}

// glUseProgram must come before the glUniform calls, which write to the program in use. mvp is
// Top(1) times Top(0), multiplied on the CPU in single precision; the modelview uniform and eyeZ
// both come from Top(0).
void Prepare(bool flat2D = false)
{
    Layer& l = L();
    Program& p = ProgramFor(StateBits(flat2D));
    if (l.bound.program != p.name) {
        glUseProgram(p.name);
        l.bound.program = p.name;
    }
    const Matrix mvp = Multiply(Top(1), Top(0));
    SendUniform(p, 0, p.mvp, mvp.m, 16, [&] { glUniformMatrix4fv(p.mvp, 1, GL_FALSE, mvp.m); });
    SendUniform(p, 1, p.modelview, Top(0).m, 16, [&] { glUniformMatrix4fv(p.modelview, 1, GL_FALSE, Top(0).m); });
    SendUniform(p, 2, p.textureMatrix, Top(2).m, 16,
                [&] { glUniformMatrix4fv(p.textureMatrix, 1, GL_FALSE, Top(2).m); });
    const float* m = Top(0).m;
    const float eyeZ[4] = {m[2], m[6], m[10], m[14]};
    SendUniform(p, 3, p.eyeZ, eyeZ, 4, [&] { glUniform4fv(p.eyeZ, 1, eyeZ); });
    const LayerAttributes& a = l.a;
    // As the desktop driver prepares them: 2^x in place of e^x.
    const float scale = a.fogEnd == a.fogStart ? 1.0f : -1.0f / (a.fogEnd - a.fogStart);
    // Example: density 0.5 gives fogParams.z = 0.7213 and .w = 0.6006. Both products are formed in
    // double and rounded once to float.
    const double log2e = 1.4426950408889634;
    const double oneOverSqrtLn2 = 1.201122408786449815;
    const float fog[4] = {scale, a.fogEnd * -scale, float(double(a.fogDensity) * log2e),
                          float(double(a.fogDensity) * oneOverSqrtLn2)};
    SendUniform(p, 4, p.fogParams, fog, 4, [&] { glUniform4fv(p.fogParams, 1, fog); });
    SendUniform(p, 5, p.fogColour, a.fogColour, 4, [&] { glUniform4fv(p.fogColour, 1, a.fogColour); });
    // One vertex array object per layer, made at the first draw. It holds the pointers
    // PointAttributes sets; the bound flag saves binding it again.
    if (!l.vertexArray) glGenVertexArrays(1, &l.vertexArray);
    if (!l.bound.vertexArrayBound) {
        glBindVertexArray(l.vertexArray);
        l.bound.vertexArrayBound = true;
    }
}

// Skips the bind when the layer's record already shows this buffer bound. The record must be
// cleared wherever that may stop being true, as glEndList does after deleting a list's buffer.
void BindArrayBuffer(GLuint buffer)
{
    Layer& l = L();
    if (l.bound.arrayBuffer == buffer) return;
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    l.bound.arrayBuffer = buffer;
}

// Points the attributes at the vertices in the bound array buffer; colour
// and texture coordinates from the current values where the flags say so.
void PointAttributes(bool currentColour, bool currentTexCoord)
{
    Layer& l = L();
    const LayerAttributes& a = l.a;
    BoundForDrawing& b = l.bound;
    if (!b.pointersKnown || b.pointerBuffer != b.arrayBuffer || b.currentColour != currentColour ||
        b.currentTexCoord != currentTexCoord) {
        const GLsizei stride = sizeof(Vertex);
        auto at = [](size_t offset) { return reinterpret_cast<const void*>(offset); };
        glEnableVertexAttribArray(PositionAttribute);
        glVertexAttribPointer(PositionAttribute, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, position)));
        if (currentColour) {
            glDisableVertexAttribArray(ColourAttribute);
        } else {
            glEnableVertexAttribArray(ColourAttribute);
            glVertexAttribPointer(ColourAttribute, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, colour)));
        }
        if (currentTexCoord) {
            glDisableVertexAttribArray(TexCoordAttribute);
        } else {
            glEnableVertexAttribArray(TexCoordAttribute);
            glVertexAttribPointer(TexCoordAttribute, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, texCoord)));
        }
        // The fog attribute is always read from the vertex; vertices given no fog coordinate carry
        // 0 from InitialVertex.
        glEnableVertexAttribArray(FogAttribute);
        glVertexAttribPointer(FogAttribute, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(Vertex, fog)));
        b.pointersKnown = true;
        b.pointerBuffer = b.arrayBuffer;
        b.currentColour = currentColour;
        b.currentTexCoord = currentTexCoord;
    }
    // A disabled array reads the attribute's current value. That value is not cached here, so it
    // is sent on every call.
    if (currentColour) glVertexAttrib4fv(ColourAttribute, a.colour);
    if (currentTexCoord) glVertexAttrib4fv(TexCoordAttribute, a.texCoord);
}

// Only both faces in GL_LINE turn filled primitives into edges; one face alone still fills.
bool LinesForPolygons()
{
    const LayerAttributes& a = L().a;
    return a.polygonFront == GL_LINE && a.polygonBack == GL_LINE;
}

// GL_TRIANGLES through GL_POLYGON are 4 to 9 (triangles, strips, fans, quads, quad strips and
// polygons), the primitives polygon mode applies to.
bool Polygonal(GLenum mode)
{
    return mode >= GL_TRIANGLES && mode <= GL_POLYGON;
}

// The vertices ES draws for a GL primitive: as given where ES has it, else
// expanded through the index conversion; the mode ES draws them with.
GLenum Expand(GLenum mode, const Vertex* vertices, int count, std::vector<Vertex>& out)
{
    static std::vector<uint32_t> indices;
    if (Polygonal(mode) && LinesForPolygons()) {
        PolygonEdges(mode, count, indices);
    } else if (!NativePrimitive(mode)) {
        FilledTriangles(mode, count, indices);
    } else {
        out.assign(vertices, vertices + count);
        return mode;
    }
    out.resize(indices.size());
    for (size_t i = 0; i < indices.size(); ++i) out[i] = vertices[indices[i]];
    return Polygonal(mode) && LinesForPolygons() ? GL_LINES : GL_TRIANGLES;
}

// Fills what every vertex takes from the current state; the caller sets the position and may
// overwrite the texture and fog coordinates.
void InitialVertex(Vertex& v)
{
    const LayerAttributes& a = L().a;
    std::memcpy(v.colour, a.colour, sizeof v.colour);
    std::memcpy(v.texCoord, a.texCoord, sizeof v.texCoord);
    v.fog = 0.0f;
}

// Outside glBegin/glEnd a vertex is dropped. While compiling, records for each vertex whether the
// list had set a colour or texture coordinate before it; once set, these flags stay set to the end
// of the list.
void AddVertex(float x, float y, float z)
{
    Layer& l = L();
    if (!l.inBegin) return;
    Vertex v;
    v.position[0] = x;
    v.position[1] = y;
    v.position[2] = z;
    v.position[3] = 1.0f;
    InitialVertex(v);
    l.vertices.push_back(v);
    if (l.compiling) {
        l.vertexOwnsColour.push_back(l.listSetColour);
        l.vertexOwnsTexCoord.push_back(l.listSetTexCoord);
    }
}

// Every vertex, or none, with the flag.
bool All(const std::vector<uint8_t>& flags)
{
    for (uint8_t f : flags)
        if (!f) return false;
    return true;
}

// Appends to the list being compiled; glEndList later moves it into the layer's lists.
void RecordCommand(ListCommand command)
{
    L().recording.commands.push_back(std::move(command));
}

} // namespace

// GL_TEXTURE_2D enabled is not enough: the bound texture must be one the layer holds facts for,
// with nonzero size and a GL_NEAREST or GL_LINEAR min filter. Any other min filter draws
// untextured.
bool Texturing()
{
    const Layer& l = L();
    if (!l.a.texture2D) return false;
    auto found = l.textures.find(l.a.boundTexture);
    if (found == l.textures.end()) return false;
    const TextureFacts& t = found->second;
    return t.width > 0 && t.height > 0 && (t.minFilter == GL_NEAREST || t.minFilter == GL_LINEAR);
}

// Expands, uploads, then draws; each call replaces the stream buffer's whole contents with
// glBufferData. flat2D holds when the modelview's third row has zero x, y and translation terms
// and every vertex has z = 0, which makes eye z 0 whatever m[10] is. A 2D picture moved and scaled
// in x and y qualifies.
void DrawVertices(GLenum mode, const Vertex* vertices, int count, bool currentColour, bool currentTexCoord)
{
    // A count of zero or less draws nothing.
    if (count <= 0) return;
    Layer& l = L();
    static std::vector<Vertex> expanded;
    const GLenum drawMode = Expand(mode, vertices, count, expanded);
    if (expanded.empty()) return;
    // The picture layers: z = 0 and a modelview that keeps it there.
    const float* m = Top(0).m;
    bool flat2D = m[2] == 0.0f && m[6] == 0.0f && m[14] == 0.0f;
    for (size_t i = 0; flat2D && i < expanded.size(); ++i) flat2D = expanded[i].position[2] == 0.0f;
    Prepare(flat2D);
    if (!l.streamBuffer) glGenBuffers(1, &l.streamBuffer);
    BindArrayBuffer(l.streamBuffer);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(expanded.size() * sizeof(Vertex)), expanded.data(), GL_STREAM_DRAW);
    PointAttributes(currentColour, currentTexCoord);
    glDrawArrays(drawMode, 0, GLsizei(expanded.size()));
}

} // namespace gles

using namespace gles;

// A nested glBegin is ignored and the first primitive is kept.
void vexilor_es_glBegin(GLenum mode)
{
    Layer& l = L();
    if (l.inBegin) return;
    l.inBegin = true;
    l.beginMode = mode;
    l.vertices.clear();
    l.vertexOwnsColour.clear();
    l.vertexOwnsTexCoord.clear();
}

// An unmatched glEnd does nothing. Outside a list, the primitive is drawn at once with each
// vertex's own colour and texture coordinate.
void vexilor_es_glEnd()
{
    Layer& l = L();
    if (!l.inBegin) return;
    l.inBegin = false;
    if (!l.compiling) {
        DrawVertices(l.beginMode, l.vertices.data(), int(l.vertices.size()));
        return;
    }
    // Recorded: vertices that took no colour (or texture coordinate) from
    // the list take the one current when the list is called.
    ListCommand draw;
    draw.kind = ListCommand::Draw;
    // ownColour holds only if every vertex had a colour set within the list. If any vertex did
    // not, the whole draw takes the colour current at glCallList and the recorded colours are not
    // used; the same holds for texture coordinates.
    draw.ownColour = All(l.vertexOwnsColour);
    draw.ownTexCoord = All(l.vertexOwnsTexCoord);
    draw.givenMode = l.beginMode;
    // The vertices as given are kept so glCallList can redraw them as edges when polygon mode is
    // GL_LINE at call time. The buffer holds them filled, expanded now regardless of polygon mode.
    draw.given = l.vertices;
    std::vector<Vertex> expanded;
    std::vector<uint32_t> indices;
    if (NativePrimitive(l.beginMode)) {
        expanded = l.vertices;
        draw.mode = l.beginMode;
    } else {
        FilledTriangles(l.beginMode, int(l.vertices.size()), indices);
        for (uint32_t i : indices) expanded.push_back(l.vertices[i]);
        draw.mode = GL_TRIANGLES;
    }
    // Offset of this draw in the list's buffer. For example, a quad recorded after a draw of six
    // vertices starts at 6 and adds six more.
    draw.first = int(l.recording.vertices.size());
    draw.count = int(expanded.size());
    l.recording.vertices.insert(l.recording.vertices.end(), expanded.begin(), expanded.end());
    // A draw that expands to nothing, such as an incomplete quad, is not recorded; it added no
    // vertices either.
    if (draw.count > 0) RecordCommand(std::move(draw));
}

void vexilor_es_glVertex2f(GLfloat x, GLfloat y)
{
    AddVertex(x, y, 0.0f);
}

void vexilor_es_glVertex3f(GLfloat x, GLfloat y, GLfloat z)
{
    AddVertex(x, y, z);
}

void vexilor_es_glVertex3fv(const GLfloat* v)
{
    AddVertex(v[0], v[1], v[2]);
}

// Always updates the current colour. While compiling, a colour set inside glBegin goes into the
// following vertices, and one set outside it is recorded as a SetColour command; glEndList
// restores the colour from before glNewList.
void vexilor_es_glColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    Layer& l = L();
    l.a.colour[0] = r;
    l.a.colour[1] = g;
    l.a.colour[2] = b;
    l.a.colour[3] = a;
    if (l.compiling) {
        l.listSetColour = true;
        if (!l.inBegin) {
            ListCommand set;
            set.kind = ListCommand::SetColour;
            std::memcpy(set.value, l.a.colour, sizeof set.value);
            RecordCommand(std::move(set));
        }
    }
}

void vexilor_es_glColor3f(GLfloat r, GLfloat g, GLfloat b)
{
    vexilor_es_glColor4f(r, g, b, 1.0f);
}

void vexilor_es_glColor4fv(const GLfloat* v)
{
    vexilor_es_glColor4f(v[0], v[1], v[2], v[3]);
}

// Sets r to 0 and q to 1; while compiling it is recorded the same way as glColor4f.
void vexilor_es_glTexCoord2f(GLfloat s, GLfloat t)
{
    Layer& l = L();
    l.a.texCoord[0] = s;
    l.a.texCoord[1] = t;
    l.a.texCoord[2] = 0.0f;
    l.a.texCoord[3] = 1.0f;
    if (l.compiling) {
        l.listSetTexCoord = true;
        if (!l.inBegin) {
            ListCommand set;
            set.kind = ListCommand::SetTexCoord;
            std::memcpy(set.value, l.a.texCoord, sizeof set.value);
            RecordCommand(std::move(set));
        }
    }
}

void vexilor_es_glTexCoord2fv(const GLfloat* v)
{
    vexilor_es_glTexCoord2f(v[0], v[1]);
}

void vexilor_es_glNormal3fv(const GLfloat* v)
{
    // Kept for glGet; lighting is never on in the show.
    std::memcpy(L().a.normal, v, sizeof L().a.normal);
}

// Names run on from nextList and are never reused: if nextList is 1, asking for 3 and then 2 lists
// gives 1 and then 4. A range of 0 or less gives 0, which glNewList refuses.
GLuint vexilor_es_glGenLists(GLsizei range)
{
    Layer& l = L();
    if (range <= 0) return 0;
    const GLuint first = l.nextList;
    l.nextList += GLuint(range);
    return first;
}

void vexilor_es_glNewList(GLuint list, GLenum mode)
{
    Layer& l = L();
    // Refused for name 0, while another list is compiling, and inside glBegin.
    if (list == 0 || l.compiling || l.inBegin) return;
    // GL_COMPILE_AND_EXECUTE is recorded as GL_COMPILE: the show only compiles.
    (void)mode;
    l.compiling = list;
    l.recording = DisplayList{};
    // Compiled, not executed: the current values stay as they are.
    std::memcpy(l.colourBeforeList, l.a.colour, sizeof l.colourBeforeList);
    std::memcpy(l.texCoordBeforeList, l.a.texCoord, sizeof l.texCoordBeforeList);
    l.listSetColour = false;
    l.listSetTexCoord = false;
}

// Each compiled list gets one static buffer holding all its vertices, uploaded here; a list with
// no vertices gets none.
void vexilor_es_glEndList()
{
    Layer& l = L();
    if (!l.compiling) return;
    DisplayList list = std::move(l.recording);
    l.recording = DisplayList{};
    std::memcpy(l.a.colour, l.colourBeforeList, sizeof l.colourBeforeList);
    std::memcpy(l.a.texCoord, l.texCoordBeforeList, sizeof l.texCoordBeforeList);
    if (!list.vertices.empty()) {
        glGenBuffers(1, &list.buffer);
        BindArrayBuffer(list.buffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(list.vertices.size() * sizeof(Vertex)), list.vertices.data(),
                     GL_STATIC_DRAW);
    }
    // Recompiling a name frees the old list's buffer. ES unbinds a deleted buffer, and the vertex
    // array's pointers may refer to it, so the record of what is bound is cleared to force fresh
    // binds and pointers.
    auto old = l.lists.find(l.compiling);
    if (old != l.lists.end() && old->second.buffer) {
        glDeleteBuffers(1, &old->second.buffer);
        l.bound = BoundForDrawing{};
    }
    l.lists[l.compiling] = std::move(list);
    l.compiling = 0;
}

void vexilor_es_glCallList(GLuint name)
{
    Layer& l = L();
    auto found = l.lists.find(name);
    // Unknown names are ignored, and so is any call while a list is compiling, so nested calls are
    // not recorded.
    if (found == l.lists.end() || l.compiling) return;
    const DisplayList& list = found->second;
    for (const ListCommand& c : list.commands) {
        switch (c.kind) {
        // Replayed through the layer's entry point, not ES's.
        case ListCommand::BindTexture: vexilor_es_glBindTexture(GL_TEXTURE_2D, c.texture); break;
        case ListCommand::SetColour: std::memcpy(l.a.colour, c.value, sizeof c.value); break;
        case ListCommand::SetTexCoord: std::memcpy(l.a.texCoord, c.value, sizeof c.value); break;
        case ListCommand::Draw:
            // In line mode the given vertices are expanded again and streamed, because the static
            // buffer holds them as triangles.
            if (Polygonal(c.givenMode) && LinesForPolygons()) {
                DrawVertices(c.givenMode, c.given.data(), int(c.given.size()), !c.ownColour, !c.ownTexCoord);
                break;
            }
            // Otherwise drawn straight from the list's buffer at the recorded offset. The current
            // colour or texture coordinate is supplied wherever the draw does not own it.
            Prepare();
            BindArrayBuffer(list.buffer);
            PointAttributes(!c.ownColour, !c.ownTexCoord);
            glDrawArrays(c.mode, c.first, c.count);
            break;
        }
    }
    // The current values the list's last vertices leave.
    for (auto c = list.commands.rbegin(); c != list.commands.rend(); ++c) {
        // Only the last Draw that has vertices counts. A value that draw does not own stays as the
        // replayed commands left it.
        if (c->kind != ListCommand::Draw || c->given.empty()) continue;
        if (c->ownTexCoord) std::memcpy(l.a.texCoord, c->given.back().texCoord, sizeof l.a.texCoord);
        if (c->ownColour) std::memcpy(l.a.colour, c->given.back().colour, sizeof l.a.colour);
        break;
    }
}

// Appends a BindTexture command to the list being recorded; glCallList replays it on
// GL_TEXTURE_2D.
void gles::RecordListTextureBinding(GLuint texture)
{
    ListCommand bind;
    bind.kind = ListCommand::BindTexture;
    bind.texture = texture;
    RecordCommand(std::move(bind));
}

// Only the vertex, texture coordinate and fog coordinate arrays are tracked; any other array is
// ignored.
void vexilor_es_glEnableClientState(GLenum array)
{
    ClientState& c = L().client;
    if (array == GL_VERTEX_ARRAY) c.vertex.enabled = true;
    if (array == GL_TEXTURE_COORD_ARRAY) c.texCoord.enabled = true;
    if (array == GL_FOG_COORDINATE_ARRAY) c.fogCoord.enabled = true;
}

void vexilor_es_glDisableClientState(GLenum array)
{
    ClientState& c = L().client;
    if (array == GL_VERTEX_ARRAY) c.vertex.enabled = false;
    if (array == GL_TEXTURE_COORD_ARRAY) c.texCoord.enabled = false;
    if (array == GL_FOG_COORDINATE_ARRAY) c.fogCoord.enabled = false;
}

void vexilor_es_glVertexPointer(GLint size, GLenum type, GLsizei stride, const void* pointer)
{
    // Accepts only float arrays of 2 to 4 components; anything else is ignored and the previous
    // pointer stays. The enabled flag carries over.
    if (type != GL_FLOAT || size < 2 || size > 4) return;
    L().client.vertex = {L().client.vertex.enabled, size, stride, pointer};
}

void vexilor_es_glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const void* pointer)
{
    if (type != GL_FLOAT || size < 1 || size > 4) return;
    L().client.texCoord = {L().client.texCoord.enabled, size, stride, pointer};
}

// Fog coordinates are single floats.
void vexilor_es_glFogCoordPointer(GLenum type, GLsizei stride, const void* pointer)
{
    if (type != GL_FLOAT) return;
    L().client.fogCoord = {L().client.fogCoord.enabled, 1, stride, pointer};
}

// Reads the arrays on the CPU into Vertex records, then draws them as immediate mode does. Without
// an enabled vertex array that has a pointer, nothing is drawn.
void vexilor_es_glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    Layer& l = L();
    const ClientState& c = l.client;
    if (!c.vertex.enabled || !c.vertex.pointer || first < 0 || count <= 0) return;
    static std::vector<Vertex> gathered;
    gathered.resize(size_t(count));
    auto element = [](const ClientArray& array, GLint i) {
        // A stride of 0 means tightly packed: a 3-component array steps 12 bytes, so element 2
        // starts at byte 24.
        const size_t stride = array.stride ? size_t(array.stride) : sizeof(float) * size_t(array.size);
        return reinterpret_cast<const float*>(static_cast<const uint8_t*>(array.pointer) + stride * size_t(i));
    };
    for (GLsizei k = 0; k < count; ++k) {
        Vertex& v = gathered[size_t(k)];
        InitialVertex(v);
        const float* p = element(c.vertex, first + k);
        v.position[0] = p[0];
        v.position[1] = p[1];
        // Missing components take GL's defaults: z 0 and w 1 for positions; t and r 0 and q 1 for
        // texture coordinates.
        v.position[2] = c.vertex.size > 2 ? p[2] : 0.0f;
        v.position[3] = c.vertex.size > 3 ? p[3] : 1.0f;
        if (c.texCoord.enabled && c.texCoord.pointer) {
            const float* t = element(c.texCoord, first + k);
            v.texCoord[0] = t[0];
            v.texCoord[1] = c.texCoord.size > 1 ? t[1] : 0.0f;
            v.texCoord[2] = c.texCoord.size > 2 ? t[2] : 0.0f;
            v.texCoord[3] = c.texCoord.size > 3 ? t[3] : 1.0f;
        }
        if (c.fogCoord.enabled && c.fogCoord.pointer) v.fog = *element(c.fogCoord, first + k);
    }
    // Colour is always the current one, from InitialVertex; so are the texture coordinates when no
    // enabled array supplies them.
    DrawVertices(mode, gathered.data(), count);
}
