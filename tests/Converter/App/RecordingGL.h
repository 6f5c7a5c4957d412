#ifndef RECORDINGGL_H
#define RECORDINGGL_H

// A table of the preview's OpenGL calls that records each call with its arguments instead
// of drawing. The tessellator is the system's GLU (it needs no rendering context), so its
// primitives are real; a test can make it report an error at the end of a polygon.
// Quadrics are stand-ins.

#include "PreviewGL.h"

#include <string>
#include <vector>

struct GLCall {
    std::string name;
    std::vector<double> args;

    bool Is(const char* n) const { return name == n; }
    // Exact comparison with no tolerance: an argument passed as the float 0.1f is recorded as 0.1f
    // widened, which does not equal the double 0.1.
    bool operator==(const GLCall& o) const { return name == o.name && args == o.args; }
};

// Gives a failed comparison readable text, such as Translated(1, 2, 3). The stream's default
// precision is six digits, so two calls that differ further down can print alike.
inline std::ostream& operator<<(std::ostream& out, const GLCall& c)
{
    out << c.name << "(";
    for (size_t i = 0; i < c.args.size(); ++i)
        out << (i ? ", " : "") << c.args[i];
    return out << ")";
}

namespace RecordingGL {

inline std::vector<GLCall>& Log()
{
    static std::vector<GLCall> log;
    return log;
}

// The error the tessellator reports at the end of each polygon; 0: none.
inline GLenum& InjectedTessError()
{
    static GLenum error = 0;
    return error;
}

// One slot for all tessellators: the last error callback registered wins. TessEndPolygon calls it
// for an injected error.
inline PreviewTessCallback& TessErrorCallback()
{
    static PreviewTessCallback callback = nullptr;
    return callback;
}

inline void Note(const char* name, std::vector<double> args = {})
{
    Log().push_back({name, std::move(args)});
}

// Integer arguments need the explicit double(): inside braces, converting an integer variable to
// double is narrowing and does not compile. Float to double is not, so floats go in bare.
inline void APIENTRY Enable(GLenum c) { Note("Enable", {double(c)}); }
inline void APIENTRY Disable(GLenum c) { Note("Disable", {double(c)}); }
inline void APIENTRY LightModeli(GLenum n, GLint v) { Note("LightModeli", {double(n), double(v)}); }
inline void APIENTRY Lightfv(GLenum l, GLenum n, const GLfloat* v)
{
    // A spot direction has three floats; for other names four are read, so the caller's array must
    // hold four.
    const int count = (n == GL_SPOT_DIRECTION) ? 3 : 4;
    std::vector<double> args = {double(l), double(n)};
    for (int i = 0; i < count; ++i)
        args.push_back(v[i]);
    Note("Lightfv", args);
}
inline void APIENTRY Lightf(GLenum l, GLenum n, GLfloat v) { Note("Lightf", {double(l), double(n), v}); }
inline void APIENTRY ShadeModel(GLenum m) { Note("ShadeModel", {double(m)}); }
inline void APIENTRY PolygonMode(GLenum f, GLenum m) { Note("PolygonMode", {double(f), double(m)}); }
inline void APIENTRY FrontFace(GLenum m) { Note("FrontFace", {double(m)}); }
inline void APIENTRY Clear(GLbitfield m) { Note("Clear", {double(m)}); }
inline void APIENTRY Flush() { Note("Flush"); }
inline GLenum APIENTRY GetError() { return GL_NO_ERROR; }
inline void APIENTRY MatrixMode(GLenum m) { Note("MatrixMode", {double(m)}); }
inline void APIENTRY LoadIdentity() { Note("LoadIdentity"); }
inline void APIENTRY Ortho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f)
{
    Note("Ortho", {l, r, b, t, n, f});
}
inline void APIENTRY PushMatrix() { Note("PushMatrix"); }
inline void APIENTRY PopMatrix() { Note("PopMatrix"); }
inline void APIENTRY Translatef(GLfloat x, GLfloat y, GLfloat z) { Note("Translatef", {x, y, z}); }
inline void APIENTRY Translated(GLdouble x, GLdouble y, GLdouble z) { Note("Translated", {x, y, z}); }
inline void APIENTRY Rotatef(GLfloat a, GLfloat x, GLfloat y, GLfloat z) { Note("Rotatef", {a, x, y, z}); }
inline void APIENTRY Scaled(GLdouble x, GLdouble y, GLdouble z) { Note("Scaled", {x, y, z}); }
inline void APIENTRY MultMatrixf(const GLfloat* m) { Note("MultMatrixf", std::vector<double>(m, m + 16)); }
inline void APIENTRY Begin(GLenum m) { Note("Begin", {double(m)}); }
inline void APIENTRY End() { Note("End"); }
// The float and double forms share one name, so a test need not know which was used; the same
// holds for Normal.
inline void APIENTRY Vertex3f(GLfloat x, GLfloat y, GLfloat z) { Note("Vertex", {x, y, z}); }
inline void APIENTRY Vertex3dv(const GLdouble* v) { Note("Vertex", {v[0], v[1], v[2]}); }
inline void APIENTRY Normal3f(GLfloat x, GLfloat y, GLfloat z) { Note("Normal", {x, y, z}); }
inline void APIENTRY Normal3dv(const GLdouble* v) { Note("Normal", {v[0], v[1], v[2]}); }
inline void APIENTRY Color3f(GLfloat r, GLfloat g, GLfloat b) { Note("Color3f", {r, g, b}); }
inline void APIENTRY NewList(GLuint l, GLenum m) { Note("NewList", {double(l), double(m)}); }
inline void APIENTRY EndList() { Note("EndList"); }
// Replays nothing: the list's own calls stand in the log once, between NewList and EndList, where
// they were made.
inline void APIENTRY CallList(GLuint l) { Note("CallList", {double(l)}); }
inline void APIENTRY DeleteLists(GLuint l, GLsizei r) { Note("DeleteLists", {double(l), double(r)}); }
inline void APIENTRY LookAt(GLdouble ex, GLdouble ey, GLdouble ez, GLdouble cx, GLdouble cy,
                            GLdouble cz, GLdouble ux, GLdouble uy, GLdouble uz)
{
    Note("LookAt", {ex, ey, ez, cx, cy, cz, ux, uy, uz});
}

// Quadrics are told apart by number: the first made in a list is 1, the second 2.
inline GLUquadric* Quadric(int n)
{
    // Only the addresses of these two bytes matter, as distinct non-null handles; n must be 1 or
    // 2.
    static char quadrics[2];
    return reinterpret_cast<GLUquadric*>(&quadrics[n - 1]);
}
inline double QuadricNumber(GLUquadric* q)
{
    return q == Quadric(1) ? 1 : q == Quadric(2) ? 2 : 0;
}
inline GLUquadric* APIENTRY NewQuadric()
{
    static int made = 0;
    Note("NewQuadric");
    // Numbers alternate 1, 2, 1, 2, and the count runs on from one scope to the next, so quadrics
    // have to be made in pairs for the first of a pair to be 1.
    return Quadric(1 + (made++ % 2));
}
inline void APIENTRY DeleteQuadric(GLUquadric* q) { Note("DeleteQuadric", {QuadricNumber(q)}); }
inline void APIENTRY Disk(GLUquadric* q, GLdouble i, GLdouble o, GLint s, GLint l)
{
    Note("Disk", {QuadricNumber(q), i, o, double(s), double(l)});
}
inline void APIENTRY Cylinder(GLUquadric* q, GLdouble b, GLdouble t, GLdouble h, GLint s, GLint st)
{
    Note("Cylinder", {QuadricNumber(q), b, t, h, double(s), double(st)});
}

inline GLUtesselator* APIENTRY NewTess()
{
    Note("NewTess");
    return gluNewTess();
}
inline void APIENTRY DeleteTess(GLUtesselator* t)
{
    Note("DeleteTess");
    gluDeleteTess(t);
}
inline void APIENTRY TessCallback(GLUtesselator* t, GLenum which, PreviewTessCallback fn)
{
    if (which == GLU_TESS_ERROR)
        TessErrorCallback() = fn;
    gluTessCallback(t, which, fn);
}
inline void APIENTRY TessProperty(GLUtesselator* t, GLenum which, GLdouble value)
{
    Note("TessProperty", {double(which), value});
    gluTessProperty(t, which, value);
}
inline void APIENTRY TessBeginPolygon(GLUtesselator* t, GLvoid* data) { gluTessBeginPolygon(t, data); }
inline void APIENTRY TessBeginContour(GLUtesselator* t) { gluTessBeginContour(t); }
inline void APIENTRY TessVertex(GLUtesselator* t, GLdouble* location, GLvoid* data)
{
    gluTessVertex(t, location, data);
}
inline void APIENTRY TessEndContour(GLUtesselator* t) { gluTessEndContour(t); }
inline void APIENTRY TessEndPolygon(GLUtesselator* t)
{
    gluTessEndPolygon(t);
    // The injected error comes after GLU has finished, so the polygon's real primitives have
    // already been emitted. The callback is stored under a general type and is cast back to the
    // signature GLU uses for errors.
    if (InjectedTessError() && TessErrorCallback())
        reinterpret_cast<void(CALLBACK*)(GLenum)>(TessErrorCallback())(InjectedTessError());
}
inline const GLubyte* APIENTRY ErrorString(GLenum e) { return gluErrorString(e); }

inline const PreviewGLTable& Table()
{
    // Filled by position, so the order must match the fields of PreviewGLTable; swapping two
    // entries of one signature, such as Enable and Disable, still compiles.
    static const PreviewGLTable table = {
        Enable, Disable, LightModeli, Lightfv, Lightf, ShadeModel, PolygonMode, FrontFace, Clear,
        Flush, GetError,
        MatrixMode, LoadIdentity, Ortho, PushMatrix, PopMatrix, Translatef, Translated, Rotatef,
        Scaled, MultMatrixf,
        Begin, End, Vertex3f, Vertex3dv, Normal3f, Normal3dv, Color3f,
        NewList, EndList, CallList, DeleteLists,
        LookAt, NewQuadric, DeleteQuadric, Disk, Cylinder,
        NewTess, DeleteTess, TessCallback, TessProperty, TessBeginPolygon, TessBeginContour,
        TessVertex, TessEndContour, TessEndPolygon, ErrorString,
    };
    return table;
}

}  // namespace RecordingGL

// Records for one scope.
class RecordingGLScope {
public:
    RecordingGLScope() : fPrevious(InstallPreviewGL(&RecordingGL::Table()))
    {
        RecordingGL::Log().clear();
        RecordingGL::InjectedTessError() = 0;
    }
    // Leaves the log alone, so it can still be read after the scope ends, until the next scope
    // clears it.
    ~RecordingGLScope()
    {
        InstallPreviewGL(fPrevious);
        RecordingGL::InjectedTessError() = 0;
    }
    RecordingGLScope(const RecordingGLScope&) = delete;
    RecordingGLScope& operator=(const RecordingGLScope&) = delete;

private:
    const PreviewGLTable* fPrevious;
};

#endif
