// The GL layer's textures and pixels: what the fixed-function stage needs to
// know of each texture (is it complete), the formats ES lacks (BGRA, the
// component counts of GL 1.0), proxy textures, reading a texture back
// through a framebuffer, and pixel buffers kept on the CPU.
#define VEXILOR_GL_ES_LAYER 1
#include <cstring>

#include "platform/gl_es/layer_state.h"

namespace gles {
namespace {

int Components(GLenum format)
{
    switch (format) {
    case GL_RGBA:
    case GL_BGRA: return 4;
    case GL_RGB:
    case GL_BGR: return 3;
    case GL_LUMINANCE_ALPHA: return 2;
    default: return 1;
    }
}

size_t RowBytes(int width, int components, int alignment)
{
    const size_t bytes = size_t(width) * size_t(components);
    const size_t a = alignment > 0 ? size_t(alignment) : 1;
    // Rounds the packed row up to a multiple of the alignment: width 5 of RGB is 15 bytes, padded
    // to 16 at alignment 4; a zero or negative alignment counts as 1.
    return (bytes + a - 1) / a * a;
}

// Pixels given blue first, as ES takes them (red first), rows packed tight.
std::vector<uint8_t> RedFirst(const void* pixels, int width, int height, GLenum format)
{
    const int n = Components(format);
    // Source rows step by the app's unpack alignment while the output rows are packed tight, which
    // is why both callers upload the result with alignment 1.
    const size_t row = RowBytes(width, n, L().unpackAlignment);
    std::vector<uint8_t> out(size_t(width) * size_t(height) * size_t(n));
    const auto* in = static_cast<const uint8_t*>(pixels);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* s = in + row * size_t(y) + size_t(x) * size_t(n);
            uint8_t* d = &out[(size_t(y) * size_t(width) + size_t(x)) * size_t(n)];
            // Bytes 0 and 2 of each pixel trade places; with four components alpha stays last.
            d[0] = s[2];
            d[1] = s[1];
            d[2] = s[0];
            if (n == 4) d[3] = s[3];
        }
    }
    return out;
}

GLenum UnsizedFor(GLint internalFormat, GLenum format)
{
    // The GL 1.0 component counts 1 to 4 become the matching unsized format, GL_RGB and GL_RGBA
    // pass as they are, and 0 tells the caller to keep its own value, as for sized formats.
    switch (internalFormat) {
    case 1: return GL_LUMINANCE;
    case 2: return GL_LUMINANCE_ALPHA;
    case 3: return GL_RGB;
    case 4: return GL_RGBA;
    default: break;
    }
    if (internalFormat == GL_RGB || internalFormat == GL_RGBA) return GLenum(internalFormat);
    (void)format;
    return 0;
}

TextureFacts* BoundFacts()
{
    Layer& l = L();
    // Facts are kept for unit 0 only; on other units the callers skip the bookkeeping.
    if (l.activeUnit != GL_TEXTURE0) return nullptr;
    return &l.textures[l.a.boundTexture];
}

// Runs `read` with no pixel buffer bound in ES and tight rows, so that ES
// writes into the layer's memory.
template <typename Read>
void ReadIntoMemory(Read read)
{
    // vexilor_es_glBindBuffer keeps the app's pack buffers out of ES, so no ES pack binding is
    // restored here; only the pack alignment goes back to the app's value.
    glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    read();
    glPixelStorei(GL_PACK_ALIGNMENT, L().packAlignment);
}
} // namespace
} // namespace gles

using namespace gles;

void vexilor_es_glActiveTexture(GLenum unit)
{
    // The unit is tracked so that binding and size bookkeeping follow unit 0 only.
    L().activeUnit = unit;
    glActiveTexture(unit);
}

void vexilor_es_glBindTexture(GLenum target, GLuint texture)
{
    Layer& l = L();
    // While a display list is being compiled, a 2D binding is recorded into the list instead of
    // happening now, and other targets are dropped.
    if (l.compiling) {
        if (target == GL_TEXTURE_2D) RecordListTextureBinding(texture);
        return;
    }
    if (target == GL_TEXTURE_2D && l.activeUnit == GL_TEXTURE0) l.a.boundTexture = texture;
    glBindTexture(target, texture);
}

void vexilor_es_glDeleteTextures(GLsizei n, const GLuint* textures)
{
    Layer& l = L();
    for (GLsizei i = 0; i < n; ++i) {
        // Name 0 has no facts; deleting the tracked texture leaves the tracked binding at 0.
        if (textures[i] == 0) continue;
        l.textures.erase(textures[i]);
        if (l.a.boundTexture == textures[i]) l.a.boundTexture = 0;
    }
    glDeleteTextures(n, textures);
}

void vexilor_es_glTexParameteri(GLenum target, GLenum name, GLint value)
{
    // The minification filter is remembered per texture for the completeness check.
    if (name == GL_TEXTURE_MIN_FILTER && target == GL_TEXTURE_2D)
        if (TextureFacts* facts = BoundFacts()) facts->minFilter = GLenum(value);
    // ES has no GL_CLAMP wrap mode, so clamp-to-edge takes its place.
    if ((name == GL_TEXTURE_WRAP_S || name == GL_TEXTURE_WRAP_T) && value == GL_CLAMP) value = GL_CLAMP_TO_EDGE;
    glTexParameteri(target, name, value);
}

void vexilor_es_glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height,
                             GLint border, GLenum format, GLenum type, const void* pixels)
{
    Layer& l = L();
    if (target == GL_PROXY_TEXTURE_2D) {
        // A proxy creates nothing: the size is kept when it is within GL_MAX_TEXTURE_SIZE with no
        // border, else 0 x 0, and glGetTexLevelParameteriv reports it back for
        // GL_PROXY_TEXTURE_2D.
        GLint most = 0;
        glGetIntegerv(GL_MAX_TEXTURE_SIZE, &most);
        const bool fits = width >= 0 && height >= 0 && width <= most && height <= most && border == 0;
        l.proxyWidth = fits ? width : 0;
        l.proxyHeight = fits ? height : 0;
        return;
    }
    const bool blueFirst = format == GL_BGRA || format == GL_BGR;
    const GLenum esFormat = format == GL_BGRA ? GL_RGBA : format == GL_BGR ? GL_RGB : format;
    GLint esInternal = internalFormat;
    // Internal 3 with GL_BGR gives GL_RGB and then esFormat GL_RGB; internal GL_RGBA with format
    // GL_RGB ends as GL_RGB, so that the two match.
    if (const GLenum unsized = UnsizedFor(internalFormat, format)) esInternal = GLint(unsized);
    // Unsized, ES takes the format itself as the internal format.
    if (esInternal == GL_RGB || esInternal == GL_RGBA) esInternal = GLint(esFormat);
    // Only level 0's size is recorded; other levels are derived from it by shifting when asked.
    if (level == 0 && target == GL_TEXTURE_2D) {
        if (TextureFacts* facts = BoundFacts()) {
            facts->width = width;
            facts->height = height;
        }
    }
    // Only unsigned-byte data is swizzled on the CPU; the converted copy has tight rows, so the
    // upload uses unpack alignment 1 and the app's value is set back after it.
    if (blueFirst && pixels && type == GL_UNSIGNED_BYTE) {
        const std::vector<uint8_t> converted = RedFirst(pixels, width, height, format);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(target, level, esInternal, width, height, border, esFormat, type, converted.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, l.unpackAlignment);
        return;
    }
    glTexImage2D(target, level, esInternal, width, height, border, esFormat, type, pixels);
}

void vexilor_es_glTexSubImage2D(GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height,
                                GLenum format, GLenum type, const void* pixels)
{
    // The same swizzle as in glTexImage2D for unsigned-byte BGR(A), with ES given the red-first
    // format.
    if ((format == GL_BGRA || format == GL_BGR) && pixels && type == GL_UNSIGNED_BYTE) {
        const std::vector<uint8_t> converted = RedFirst(pixels, width, height, format);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(target, level, x, y, width, height, format == GL_BGRA ? GL_RGBA : GL_RGB, type,
                        converted.data());
        glPixelStorei(GL_UNPACK_ALIGNMENT, L().unpackAlignment);
        return;
    }
    glTexSubImage2D(target, level, x, y, width, height, format, type, pixels);
}

void vexilor_es_glCopyTexImage2D(GLenum target, GLint level, GLenum internalFormat, GLint x, GLint y, GLsizei width,
                                 GLsizei height, GLint border)
{
    // A component count such as 4 becomes GL_RGBA; the format argument is not consulted.
    if (const GLenum unsized = UnsizedFor(GLint(internalFormat), GL_RGBA)) internalFormat = unsized;
    if (level == 0 && target == GL_TEXTURE_2D) {
        if (TextureFacts* facts = BoundFacts()) {
            facts->width = width;
            facts->height = height;
        }
    }
    glCopyTexImage2D(target, level, internalFormat, x, y, width, height, border);
}

void vexilor_es_glGetTexImage(GLenum target, GLint level, GLenum format, GLenum type, void* pixels)
{
    Layer& l = L();
    // Only unsigned-byte reads of the 2D texture on unit 0 with a recorded size are served;
    // otherwise `pixels` is left untouched.
    if (target != GL_TEXTURE_2D || type != GL_UNSIGNED_BYTE || l.activeUnit != GL_TEXTURE0) return;
    auto found = l.textures.find(l.a.boundTexture);
    if (found == l.textures.end() || found->second.width <= 0 || found->second.height <= 0) return;
    // Mip sizes come from shifting level 0's: 256 x 64 at level 7 is 2 x 0, so nothing is read.
    const int width = found->second.width >> level;
    const int height = found->second.height >> level;
    if (width <= 0 || height <= 0) return;

    // ES reads textures only through a framebuffer.
    GLint readFramebuffer = 0;
    // The app's read framebuffer is saved and rebound afterwards; the layer's own framebuffer is
    // generated once and reused.
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &readFramebuffer);
    if (!l.readFramebuffer) glGenFramebuffers(1, &l.readFramebuffer);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, l.readFramebuffer);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, l.a.boundTexture, level);
    std::vector<uint8_t> rgba(size_t(width) * size_t(height) * 4);
    // If the attachment is incomplete, `rgba` stays zeroed and zeros are written out.
    if (glCheckFramebufferStatus(GL_READ_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE)
        ReadIntoMemory([&] { glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data()); });
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(readFramebuffer));

    const int n = Components(format);
    // Output rows follow the app's pack alignment, as glGetTexImage would lay them out.
    const size_t row = RowBytes(width, n, l.packAlignment);
    auto* out = static_cast<uint8_t*>(pixels);
    const bool blueFirst = format == GL_BGRA || format == GL_BGR;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* s = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            uint8_t* d = out + row * size_t(y) + size_t(x) * size_t(n);
            // Three or four components take red, green, blue and alpha, with red and blue swapped
            // for BGR(A); fewer components take only red, into the first byte.
            if (n >= 3) {
                d[0] = blueFirst ? s[2] : s[0];
                d[1] = s[1];
                d[2] = blueFirst ? s[0] : s[2];
                if (n == 4) d[3] = s[3];
            } else {
                d[0] = s[0];
            }
        }
    }
}

void vexilor_es_glGetTexLevelParameteriv(GLenum target, GLint level, GLenum name, GLint* value)
{
    Layer& l = L();
    int width = 0, height = 0;
    if (target == GL_PROXY_TEXTURE_2D) {
        width = l.proxyWidth;
        height = l.proxyHeight;
    } else if (target == GL_TEXTURE_2D && l.activeUnit == GL_TEXTURE0) {
        auto found = l.textures.find(l.a.boundTexture);
        if (found != l.textures.end()) {
            width = found->second.width;
            height = found->second.height;
        }
    }
    // Levels shift the level-0 size, so 100 at level 2 is 25; names other than width and height
    // leave *value as it was.
    width = level > 0 ? width >> level : width;
    height = level > 0 ? height >> level : height;
    if (name == GL_TEXTURE_WIDTH) *value = width;
    if (name == GL_TEXTURE_HEIGHT) *value = height;
}

void vexilor_es_glBindBuffer(GLenum target, GLuint buffer)
{
    // Pixel buffers live in the layer: ES keeps none bound for reading.
    if (target == GL_PIXEL_PACK_BUFFER) {
        // ES is not told; glReadPixels below consults packBuffer to send reads into its CPU store.
        L().packBuffer = buffer;
        return;
    }
    // The array buffer binding is noted before forwarding, so the layer knows what is bound for
    // drawing.
    if (target == GL_ARRAY_BUFFER) L().bound.arrayBuffer = buffer;
    glBindBuffer(target, buffer);
}

void vexilor_es_glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage)
{
    Layer& l = L();
    if (target == GL_PIXEL_PACK_BUFFER) {
        // With no pack buffer bound or a negative size nothing happens; otherwise the store
        // becomes `size` zeroed bytes, filled from `data` when given.
        if (!l.packBuffer || size < 0) return;
        std::vector<uint8_t>& store = l.packStores[l.packBuffer];
        store.assign(size_t(size), 0);
        if (data) std::memcpy(store.data(), data, size_t(size));
        return;
    }
    glBufferData(target, size, data, usage);
}

void vexilor_es_glDeleteBuffers(GLsizei n, const GLuint* buffers)
{
    Layer& l = L();
    for (GLsizei i = 0; i < n; ++i) {
        // Stores are erased for every name given, including names that never had one.
        l.packStores.erase(buffers[i]);
        if (l.packBuffer == buffers[i]) l.packBuffer = 0;
    }
    // The layer binds and points at its own buffers again.
    l.bound = BoundForDrawing{};
    glDeleteBuffers(n, buffers);
}

void* vexilor_es_glMapBuffer(GLenum target, GLenum access)
{
    (void)access;
    Layer& l = L();
    if (target != GL_PIXEL_PACK_BUFFER || !l.packBuffer) return nullptr;
    std::vector<uint8_t>& store = l.packStores[l.packBuffer];
    // The CPU store itself is handed out, so the access mode does not matter; an empty store, as
    // before any glBufferData, maps to null.
    return store.empty() ? nullptr : store.data();
}

GLboolean vexilor_es_glUnmapBuffer(GLenum target)
{
    // There is nothing to write back; the result is true whenever a pack buffer is bound.
    return target == GL_PIXEL_PACK_BUFFER && L().packBuffer ? GL_TRUE : GL_FALSE;
}

void vexilor_es_glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels)
{
    Layer& l = L();
    if (!l.packBuffer) {
        glReadPixels(x, y, width, height, format, type, pixels);
        return;
    }
    // Into the pixel buffer's store, at the offset `pixels` stands for.
    if (format != GL_RGBA || type != GL_UNSIGNED_BYTE || width <= 0 || height <= 0) return;
    std::vector<uint8_t>& store = l.packStores[l.packBuffer];
    const size_t offset = reinterpret_cast<size_t>(pixels);
    const size_t row = RowBytes(width, 4, l.packAlignment);
    // The last row needs no padding: width 3 at alignment 8 has 16-byte rows, so height 2 needs 16
    // + 12 = 28 bytes.
    const size_t bytes = row * size_t(height - 1) + size_t(width) * 4;
    // Checking the offset first keeps size - offset from wrapping.
    if (offset > store.size() || store.size() - offset < bytes) return;
    glReadPixels(x, y, width, height, format, type, store.data() + offset);
}
