#ifndef PREVIEWGL_H
#define PREVIEWGL_H

// Every OpenGL and GLU call of the model preview goes through one table: the program uses
// the system's functions; a test installs a table of its own that records the calls (and
// may forward them), so that what the preview sends can be checked call by call.

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <GL/gl.h>
#include <GL/glu.h>

using PreviewTessCallback = void(CALLBACK*)();

struct PreviewGLTable {
    // state
    void(APIENTRY* Enable)(GLenum cap);
    void(APIENTRY* Disable)(GLenum cap);
    void(APIENTRY* LightModeli)(GLenum name, GLint value);
    void(APIENTRY* Lightfv)(GLenum light, GLenum name, const GLfloat* values);
    void(APIENTRY* Lightf)(GLenum light, GLenum name, GLfloat value);
    void(APIENTRY* ShadeModel)(GLenum mode);
    void(APIENTRY* PolygonMode)(GLenum face, GLenum mode);
    void(APIENTRY* FrontFace)(GLenum mode);
    void(APIENTRY* Clear)(GLbitfield mask);
    void(APIENTRY* Flush)();
    GLenum(APIENTRY* GetError)();
    // matrices
    void(APIENTRY* MatrixMode)(GLenum mode);
    void(APIENTRY* LoadIdentity)();
    void(APIENTRY* Ortho)(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top,
                          GLdouble nearValue, GLdouble farValue);
    void(APIENTRY* PushMatrix)();
    void(APIENTRY* PopMatrix)();
    void(APIENTRY* Translatef)(GLfloat x, GLfloat y, GLfloat z);
    void(APIENTRY* Translated)(GLdouble x, GLdouble y, GLdouble z);
    void(APIENTRY* Rotatef)(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
    void(APIENTRY* Scaled)(GLdouble x, GLdouble y, GLdouble z);
    void(APIENTRY* MultMatrixf)(const GLfloat* m);
    // primitives
    void(APIENTRY* Begin)(GLenum mode);
    void(APIENTRY* End)();
    void(APIENTRY* Vertex3f)(GLfloat x, GLfloat y, GLfloat z);
    void(APIENTRY* Vertex3dv)(const GLdouble* v);
    void(APIENTRY* Normal3f)(GLfloat x, GLfloat y, GLfloat z);
    void(APIENTRY* Normal3dv)(const GLdouble* v);
    void(APIENTRY* Color3f)(GLfloat r, GLfloat g, GLfloat b);
    // display lists
    void(APIENTRY* NewList)(GLuint list, GLenum mode);
    void(APIENTRY* EndList)();
    void(APIENTRY* CallList)(GLuint list);
    void(APIENTRY* DeleteLists)(GLuint list, GLsizei range);
    // GLU
    void(APIENTRY* LookAt)(GLdouble eyeX, GLdouble eyeY, GLdouble eyeZ, GLdouble centreX,
                           GLdouble centreY, GLdouble centreZ, GLdouble upX, GLdouble upY,
                           GLdouble upZ);
    GLUquadric*(APIENTRY* NewQuadric)();
    void(APIENTRY* DeleteQuadric)(GLUquadric* quadric);
    void(APIENTRY* Disk)(GLUquadric* quadric, GLdouble inner, GLdouble outer, GLint slices,
                         GLint loops);
    void(APIENTRY* Cylinder)(GLUquadric* quadric, GLdouble base, GLdouble top, GLdouble height,
                             GLint slices, GLint stacks);
    GLUtesselator*(APIENTRY* NewTess)();
    void(APIENTRY* DeleteTess)(GLUtesselator* tess);
    void(APIENTRY* TessCallback)(GLUtesselator* tess, GLenum which, PreviewTessCallback fn);
    void(APIENTRY* TessProperty)(GLUtesselator* tess, GLenum which, GLdouble value);
    void(APIENTRY* TessBeginPolygon)(GLUtesselator* tess, GLvoid* data);
    void(APIENTRY* TessBeginContour)(GLUtesselator* tess);
    void(APIENTRY* TessVertex)(GLUtesselator* tess, GLdouble* location, GLvoid* data);
    void(APIENTRY* TessEndContour)(GLUtesselator* tess);
    void(APIENTRY* TessEndPolygon)(GLUtesselator* tess);
    const GLubyte*(APIENTRY* ErrorString)(GLenum error);
};

// The system's functions.
const PreviewGLTable& SystemPreviewGL();
// The table in use.
const PreviewGLTable& PreviewGL();
// Installs a table (null: the system's again); answers the one it replaces. The caller
// keeps ownership.
const PreviewGLTable* InstallPreviewGL(const PreviewGLTable* table);

#endif
