#ifndef HV_GLVIEW_H
#define HV_GLVIEW_H

#include "FWPoint.h"
#include "FWView.h"

#include <cstdint>

class HV_GLView;

namespace Engine3D {
class GL_Context;
}

// The procedures that the code showing a preview installs on the view. h and v are the
// window's content coordinates in framework units; flags is GL_ModifierFlags' word.
typedef void (*GLViewDrawProc)(HV_GLView* view);
typedef bool (*GLViewMouseDownProc)(HV_GLView* view, uint16_t flags, int32_t h, int32_t v);
// phase: kMouseEnteredPhase, kMouseMovedPhase or kMouseLeftPhase.
typedef void (*GLViewMouseProc)(HV_GLView* view, uint16_t flags, int32_t h, int32_t v,
                                int32_t phase);

// The view on which the converter shows its OpenGL preview. It owns a GL context,
// created on first preparation, whose child window covers the view. It draws nothing of
// its own: without a draw procedure it is a grey rectangle. Only the FWView record is
// stored; the context and the procedures are run-time state.
class HV_GLView : public FWView {
public:
    enum : int32_t { kMouseEnteredPhase = 1, kMouseMovedPhase = 2, kMouseLeftPhase = 4 };

    HV_GLView();
    ~HV_GLView() override;

    bool MouseDown(FWEvent& event) override;
    bool MouseEntered() override;
    bool AdjustCursor() override;
    bool ResetCursor() override;
    void Draw(FWDrawContext* context) override;
    void ClassName(FWStr<255>* name) const override;
    void EditSettings() override;

    void SetDrawProc(GLViewDrawProc proc) { fDrawProc = proc; }
    void SetMouseDownProc(GLViewMouseDownProc proc) { fMouseDownProc = proc; }
    void SetMouseProc(GLViewMouseProc proc) { fMouseProc = proc; }
    GLViewDrawProc GetDrawProc() const { return fDrawProc; }
    GLViewMouseDownProc GetMouseDownProc() const { return fMouseDownProc; }
    GLViewMouseProc GetMouseProc() const { return fMouseProc; }

    // Makes the context current and fitted to the view's rectangle, creating it first
    // when the view has none. False when anything failed (nothing is raised): a view
    // whose context could not be made tries again on the next call.
    bool PrepareContext();
    // Shows the drawn frame; does nothing without a context. A swap failure
    // (GL_ExceptionX, "SwapBuffers failed") reaches the caller.
    void SwapBuffers();

    Engine3D::GL_Context* GetContext() const { return fContext; }
    FWPoint GetLastMousePoint() const { return fLastMouse; }

private:
    // Tells the mouse procedure where the mouse is (the window's content coordinates).
    void ReportMouse(int32_t phase, bool onlyWhenMoved);

    Engine3D::GL_Context* fContext;
    GLViewDrawProc fDrawProc;
    GLViewMouseDownProc fMouseDownProc;
    GLViewMouseProc fMouseProc;
    FWPoint fLastMouse;
};

// Registers the "HV_GLView" view factory, so that a window's stored interface can hold
// the view. A static library drops objects that only hold self-registering statics, so
// programs call this once at start-up (with FWRegisterFrameworkViews); a second call does
// nothing.
void HV_GLViewRegisterFactory();

// Puts the view's settings dialog (the interface editor's OpenGLDlg) into the framework's
// table of settings dialogs, so that EditSettings opens it; called once at start-up by a
// program that has the editor, beside FWInstallSettingsDialogs.
void HV_GLViewInstallSettingsDialog();

#endif
