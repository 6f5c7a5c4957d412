/*
 * Holds the pointer through which the preview reaches OpenGL and GLU, aimed at the system's
 * functions from the start. PreviewGL() reads it afresh on each call, so an installed table takes
 * effect from the next call.
 */
#include "PreviewGL.h"

namespace {

// Entries match the struct's fields by position, so both lists must keep the same order.
const PreviewGLTable kSystemTable = {
    glEnable, glDisable, glLightModeli, glLightfv, glLightf, glShadeModel, glPolygonMode,
    glFrontFace, glClear, glFlush, glGetError,
    glMatrixMode, glLoadIdentity, glOrtho, glPushMatrix, glPopMatrix, glTranslatef,
    glTranslated, glRotatef, glScaled, glMultMatrixf,
    glBegin, glEnd, glVertex3f, glVertex3dv, glNormal3f, glNormal3dv, glColor3f,
    glNewList, glEndList, glCallList, glDeleteLists,
    gluLookAt, gluNewQuadric, gluDeleteQuadric, gluDisk, gluCylinder,
    gluNewTess, gluDeleteTess, gluTessCallback, gluTessProperty, gluTessBeginPolygon,
    gluTessBeginContour, gluTessVertex, gluTessEndContour, gluTessEndPolygon, gluErrorString,
};

const PreviewGLTable* gTable = &kSystemTable;

}  // namespace

const PreviewGLTable& SystemPreviewGL()
{
    return kSystemTable;
}

const PreviewGLTable& PreviewGL()
{
    return *gTable;
}

const PreviewGLTable* InstallPreviewGL(const PreviewGLTable* table)
{
    const PreviewGLTable* previous = gTable;
    gTable = table ? table : &kSystemTable;
    return previous;
}
