/*
 * Builds a framebuffer object with colour in a renderbuffer or a texture, and optionally a
 * depth-stencil renderbuffer. The framebuffer stays bound after return, while the caller's 2D
 * texture binding is put back. The colourTexture flag set here tells DeleteFramebufferObject which
 * delete call frees the colour name.
 */
#include "platform/framebuffer_object.h"

#include "platform/gl.h"

bool CreateFramebufferObject(FramebufferObject& target, int width, int height, unsigned parts)
{
    glGenFramebuffers(1, &target.framebuffer);
    // Attachment calls act on whatever is bound to GL_FRAMEBUFFER, so this binding must come
    // before them.
    glBindFramebuffer(GL_FRAMEBUFFER, target.framebuffer);
    if (parts & ColourInTexture) {
        // Stored blue-green-red-alpha (given pixels in that order, Mesa's
        // software renderer keeps them so), the order its fast paths read
        // and write; filtered linearly and clamped for a scaled present.
        GLint boundTexture = 0;
        // The caller's texture is saved and rebound at the end, so building the colour texture
        // disturbs no texture in use.
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
        // This is set as soon as the colour name is a texture, so a later delete uses
        // glDeleteTextures for it.
        target.colourTexture = true;
        glGenTextures(1, &target.colour);
        glBindTexture(GL_TEXTURE_2D, target.colour);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        // A null pointer reserves the storage and uploads nothing; its contents stay undefined
        // until drawn.
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        glBindTexture(GL_TEXTURE_2D, GLuint(boundTexture));
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, target.colour, 0);
    } else {
        glGenRenderbuffers(1, &target.colour);
        glBindRenderbuffer(GL_RENDERBUFFER, target.colour);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, target.colour);
    }
    if (parts & WithDepth) {
        glGenRenderbuffers(1, &target.depthStencil);
        glBindRenderbuffer(GL_RENDERBUFFER, target.depthStencil);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, target.depthStencil);
    }
    // Completeness is checked only once every attachment is in place. On failure nothing is freed
    // here.
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void DeleteFramebufferObject(FramebufferObject& target)
{
    if (target.framebuffer) glDeleteFramebuffers(1, &target.framebuffer);
    // colourTexture chooses between the two delete calls, and a zero name is skipped.
    if (target.colour && target.colourTexture) glDeleteTextures(1, &target.colour);
    if (target.colour && !target.colourTexture) glDeleteRenderbuffers(1, &target.colour);
    if (target.depthStencil) glDeleteRenderbuffers(1, &target.depthStencil);
    // All names are zeroed, so a second delete does nothing.
    target = FramebufferObject{};
}
