/*
 * Sends a mesh to GL in immediate mode under its own placement: one GL_TRIANGLES batch giving each
 * corner its texture coordinate plus its vertex's colour, normal and position.
 */
#include "effects/mesh.h"
#include "platform/gl.h"

void DrawMesh(const Mesh& mesh)
{
    glPushMatrix();
    // These multiply onto the current matrix, so vertices are scaled first, then turned about z, y
    // and x in that order, then moved by the translation.
    glTranslatef(mesh.translation[0], mesh.translation[1], mesh.translation[2]);
    glRotatef(mesh.rotation[0], 1.0f, 0.0f, 0.0f);
    glRotatef(mesh.rotation[1], 0.0f, 1.0f, 0.0f);
    glRotatef(mesh.rotation[2], 0.0f, 0.0f, 1.0f);
    glScalef(mesh.scale[0], mesh.scale[1], mesh.scale[2]);
    // An untextured mesh sends no coordinates and leaves whatever texture is already bound.
    if (mesh.textured) glBindTexture(GL_TEXTURE_2D, mesh.texture);

    glBegin(GL_TRIANGLES);
    for (const MeshTriangle& tri : mesh.triangles) {
        for (int corner = 0; corner < 3; ++corner) {
            const MeshVertex& v = mesh.vertices[size_t(tri.corners[corner])];
            if (mesh.textured) glTexCoord2fv(tri.texCoords[corner]);
            glColor4fv(v.colour);
            glNormal3fv(v.normal);
            glVertex3fv(v.position);
        }
    }
    glEnd();
    glPopMatrix();
}
