/*
 * Hosts an OpenGL surface inside a framework view and passes drawing and mouse events to installed
 * procedures. Draw only dispatches, so a draw procedure has to call PrepareContext itself before
 * it issues GL calls. The enter, move and leave handlers all go through ReportMouse, which shares
 * fLastMouse with MouseDown to hold back reports of an unmoved mouse.
 */
#include "HV_GLView.h"

#include "FWDisplay.h"
#include "FWDrawContext.h"
#include "FWEvent.h"
#include "FWForeColorSaver.h"
#include "FWSettingsDialogs.h"
#include "FWWindow.h"
#include "GL_Context.h"
#include "GL_ContextUtil.h"
#include "ObjectFactory.h"
#include "Win32_FWUtils.h"

namespace {

// Marks that no point has been reported, so the next move report goes out even when the mouse has
// stayed where it was.
const int16_t kNoMousePoint = -32000;

int32_t ToPixels(int32_t value, float scale)
{
    return static_cast<int32_t>(static_cast<float>(static_cast<float>(value) * scale));
}

} // namespace

HV_GLView::HV_GLView()
    : fContext(nullptr),
      fDrawProc(nullptr),
      fMouseDownProc(nullptr),
      fMouseProc(nullptr),
      fLastMouse(kNoMousePoint, kNoMousePoint)
{
}

HV_GLView::~HV_GLView() { delete fContext; }

bool HV_GLView::PrepareContext()
{
    FWWindow* window = Window();
    if (!window)
        return false;
    try {
        const FWRect rect = Rect();
        if (!fContext)
            fContext = Engine3D::GL_Context::Create(window, rect);
        fContext->MakeCurrent();
        // GL_WindowToGL turns the y axis round, so the bottom left corner is the one converted: it
        // becomes the origin of the GL rectangle.
        int32_t x = rect.left;
        int32_t y = rect.bottom;
        Engine3D::GL_WindowToGL(window, x, y);
        const float scale = FWGetDisplayScale();
        fContext->SetBounds(x, y, ToPixels(rect.Width(), scale), ToPixels(rect.Height(), scale));
        return true;
    } catch (...) {
        // The view stays usable: without a context it tries again on the next call.
        return false;
    }
}

void HV_GLView::SwapBuffers()
{
    if (fContext)
        fContext->SwapBuffers();
}

void HV_GLView::Draw(FWDrawContext* context)
{
    // A procedure replaces the grey fill completely, and the framework's drawing context is then
    // not used.
    if (fDrawProc) {
        fDrawProc(this);
        return;
    }
    FWForeColorSaver saver(context);
    context->SetForeColorRGB(127, 127, 127);
    const FWRect rect = Rect();
    context->PaintRect(&rect);
}

bool HV_GLView::MouseDown(FWEvent& event)
{
    if (fMouseDownProc) {
        // A procedure that answers true asks for one more report of the hit.
        if (fMouseDownProc(this, Engine3D::GL_ModifierFlags(event.modifiers), event.local.h,
                           event.local.v))
            ReportHit(this);
    }
    ReportHit(this);
    fLastMouse.Set(kNoMousePoint, kNoMousePoint);
    return true;
}

void HV_GLView::ReportMouse(int32_t phase, bool onlyWhenMoved)
{
    FWWindow* window = Window();
    if (!fMouseProc || !window)
        return;
    FWPoint where;
    window->GetMouse(where);
    // Equal points are dropped for moves only; entering and leaving are reported even at the same
    // point.
    if (onlyWhenMoved && where == fLastMouse)
        return;
    const uint16_t flags = Engine3D::GL_ModifierFlags(FWGetModifierKeys());
    fMouseProc(this, flags, where.h, where.v, phase);
    // A leave report keeps the earlier point, so coming back counts as a move only if the position
    // differs or an enter report has replaced it.
    if (phase != kMouseLeftPhase)
        fLastMouse = where;
}

bool HV_GLView::MouseEntered()
{
    ReportMouse(kMouseEnteredPhase, false);
    return true;
}

bool HV_GLView::AdjustCursor()
{
    ReportMouse(kMouseMovedPhase, true);
    return true;
}

bool HV_GLView::ResetCursor()
{
    ReportMouse(kMouseLeftPhase, false);
    return true;
}

void HV_GLView::ClassName(FWStr<255>* name) const { *name = "HV_GLView"; }

// The settings dialog that the interface editor's table holds for the class
// (HV_GLViewInstallSettingsDialog); nothing without the editor.
void HV_GLView::EditSettings() { FWRunSettingsDialog("HV_GLView", *this); }

void HV_GLViewRegisterFactory()
{
    // The local static is constructed on the first call only, which is why a repeated call
    // registers nothing more.
    static SubClassFactory<FWView, HV_GLView> factory("HV_GLView");
}
