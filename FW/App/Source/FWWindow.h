#ifndef FWWINDOW_H
#define FWWINDOW_H

#include "DepReference.h"
#include "Dependable.h"
#include "FWColor.h"
#include "FWEventHandler.h"
#include "FWFont.h"
#include "FWIdleProcess.h"
#include "FWList.h"
#include "FWPoint.h"
#include "FWRect.h"
#include "FWStr.h"
#include "FWViewMngr.h"

#include <cstdint>

class CWin32WDStuff;
class FWDocument;
class FWDrawContext;
class FWEvent;
class FWView;
class ImageBuffer;
struct HWND__;

// The framework's window. The framework draws the whole window itself inside one native
// child window of the frame window: a title strip with boxes, a frame, and the content,
// which holds the view tree. Content coordinates start at the content insets (25 from the
// top, 3 from the other edges, 0 for a window without a frame); global coordinates are the
// frame window's client area in framework units.
//
// Three parts: the Dependable (the window's main table, whose order the subclasses rely
// on), the event-handler part (the handler its views report to) and an idle process (the
// delayed hit of text fields). The portable operations are in this folder; the native
// window, its placement and coordinate conversions have platform bodies.
class FWWindow : public Dependable, public FWEventHandler, public FWIdleProcess {
public:
    enum WindowStyle : int32_t {
        Document = 0,
        ModalDialog = 1,
        FloatingPalette = 3,
        PopupMenuStyle = 4,
        NoFrame = 5,
        PaletteWithoutBoxes = 6   // stored as FloatingPalette, without title-strip boxes
    };

    // Resize edges and corners.
    enum : int32_t {
        kEdgeLeft = 0x01, kEdgeTop = 0x02, kEdgeRight = 0x04, kEdgeBottom = 0x08,
        kCornerTopLeft = 0x10, kCornerTopRight = 0x20,
        kCornerBottomLeft = 0x40, kCornerBottomRight = 0x80,
        kAllEdges = 0xFF
    };

    // Title-strip box keys, as the find-part operation answers them.
    enum : int32_t { kCloseBox = -1, kZoomBox = -2, kHandlerBox = -3 };
    static constexpr int32_t kMaxBoxes = 8;

    // The handler of the third title-strip box.
    class BoxHandler {
    public:
        virtual void WindowDeleted(FWWindow* window) = 0;
        virtual bool BoxClicked(FWWindow* window) = 0;

    protected:
        ~BoxHandler() = default;
    };

    // An owner object through which closing goes; deleting it deletes the window.
    class Controller {
    public:
        virtual ~Controller();
        virtual bool MayClose() = 0;
        virtual void ThirdBoxClicked() = 0;
        virtual FWEventHandler* EventHandler() = 0;
    };

    struct TitleBox {
        ImageBuffer* normal;    // the view manager's shared images, not owned
        ImageBuffer* pressed;
        int16_t spacing;
        uint8_t enabled;
        uint8_t rightAligned;
        int32_t key;
    };

    explicit FWWindow(int32_t style);

    // The main table (its order is part of the design).
    ~FWWindow() override;
    void ResolveReferences() override;
    bool Notify(Dependable* sender, int32_t message) override;
    virtual bool OpenWithDefaultRect(FWDocument* document, int16_t resourceID);
    virtual bool Open(FWDocument* document, const FWRect& bounds);
    virtual FWViewMngr& ViewMngr();
    virtual FWViewMngr& GetViewManager();
    virtual bool Moved();
    virtual bool FrameClick(FWEvent& event);
    virtual bool Activate(bool active);
    virtual bool WindowsChanged();
    virtual bool DocumentChanged();
    // Asked after the window's size changed.
    virtual bool Resized();
    virtual bool Zoom();
    virtual bool MayClose();
    virtual bool MouseEntered();
    virtual bool MouseWithin();
    virtual bool MouseLeft();
    virtual bool ShowInfo();
    virtual bool HideInfo();
    // The update operation: content and view tree into the paint context.
    virtual bool Draw(FWEvent* event, FWDrawContext* context);
    virtual bool Cut(FWEvent& event);
    virtual bool Copy(FWEvent& event);
    virtual bool Paste(FWEvent& event);
    virtual bool Clear(FWEvent& event);
    virtual bool SelectAll(FWEvent& event);
    virtual bool SelectNone(FWEvent& event);
    virtual void ReportPendingHit(FWView* view);
    virtual bool CanCut();
    virtual bool CanCopy();
    virtual bool CanPaste();
    virtual bool CanClear();
    virtual bool CanSelectAll();
    virtual bool CanSelectNone();
    virtual void DrawMiniature(const FWRect& rect, FWDrawContext* context);
    virtual void SetDocument(FWDocument* document);
    virtual void SetMovable(bool movable);
    virtual void SetZoomable(bool zoomable);
    virtual void SetClosable(bool closable);
    virtual void SetResizing(bool resizable, const FWRect* limits, int32_t edges);
    virtual void SetSizeLimits(const FWRect* limits);
    virtual void SetActivatesOnClick(bool activates);
    virtual void SetTitleFont(const FWFont& font);
    virtual void SetSecondFont(const FWFont& font);
    virtual void SetStyle(int32_t style);
    virtual void SetContentTop(int16_t inset);
    virtual void SetContentLeft(int16_t inset);
    // The frame colour (the inactive title strip) and its active shade, as given.
    virtual void SetColors(const FWColor& back, const FWColor& secondBack);
    // The frame colour; the second (active) shade is it blended 30 of 100 toward black.
    virtual void SetBackColor(const FWColor& color);
    // Null: the whole content. Invalidated without erasing.
    virtual void InvalidateRect(const FWRect* rect);
    virtual void SetTitleColor(const FWColor& color);
    virtual void SetSpareByte(uint8_t value);
    virtual void SetFourthColor(const FWColor& color);
    // A title set with force can only be replaced with force.
    virtual void SetTitle(const char* title, bool force);
    // The native window goes to (h x scale - 1, v x scale - 1).
    virtual void MoveTo(int32_t h, int32_t v);
    // The content size; the native window is 2 pixels larger (its border).
    virtual void SetSize(int32_t width, int32_t height);
    virtual bool CanBecomeActive();
    // The view tree's rectangle: the content less the insets, at (0, 0).
    virtual void GetViewArea(FWRect& area);
    virtual void Show();
    virtual void Hide();
    virtual void SetBoxState(int32_t key, bool enabled);
    // The key of the enabled box under a global point, 0 when none.
    virtual int32_t BoxAt(const FWPoint& global);
    virtual bool TrackBox(int32_t key, const FWPoint& local);
    virtual void DrawFrame(FWDrawContext* context);
    virtual void SpareOperation65();
    virtual void FocusViewChanged(FWView* view);
    virtual bool FilterKey(FWEvent& event);
    // size.h is the width, size.v the height.
    virtual void ConstrainSize(FWPoint& size, bool heightFixed, bool widthFixed);
    virtual bool Open(FWDocument* document, const FWRect& bounds, int16_t resourceID);
    virtual void DragTitle(FWEvent& event);
    virtual void ConstrainMove(FWRect& rect, const FWPoint& mouse);
    virtual void ConstrainResize(FWRect& rect, const FWPoint& mouse);
    virtual bool TrackResize(FWEvent& event);
    // The native background colour (erasing fills with it); invalidates the window.
    virtual void ApplyBackColor(const FWColor& color);
    // What ApplyBackColor last set (light grey before): the colour the content is erased in.
    FWColor GetEraseColor() const;

    // The handler part.
    FWEventHandler* TargetHandler(FWEvent& event) override;
    FWEventHandler* NextHandler(FWEvent& event) override;
    bool HandleViewHit(FWView* view) override;
    // The idle part: reports a pending hit older than 30 ticks.
    void Idle() override;

    // Platform half.
    void CreatePlatformData();
    void DestroyPlatformData();
    bool CreateNativeWindow(const FWRect& globalBounds);
    void AdoptNativeWindow();
    HWND__* GetHWND() const;
    // The text the system knows the native window by: the title, or what a message box
    // says, so that the system's own tools find a window as a user reads it.
    void SetNativeText(const char* text);
    CWin32WDStuff* GetPlatformData() const { return mPlatformData; }
    // Brings the window to the front, shows it and gives it the keyboard focus.
    void SetFocus();
    // The native client area in framework units (also kept in the window).
    FWRect GetContentRect();
    FWRect GetCachedContentRect() const { return fContentRect; }
    void GetMouse(FWPoint& local);
    void GlobalToLocal(FWPoint& point);
    void LocalToGlobal(FWPoint& point);
    void GetPosition(int32_t& h, int32_t& v);
    FWWindow* NextWindowBehind() const;
    void RefreshSizeBox();
    static void SetAdoptedHWND(HWND__* window);
    static void ClearAdoptedHWND();
    // An owner of the native window (set for an adopted one): destroying the window then
    // leaves the native window alone.
    void* GetOwnerLink() const { return fOwnerLink; }
    void SetOwnerLink(void* owner) { fOwnerLink = owner; }

    // Data read by the platform half and the event code.
    int32_t Style() const { return fStyle; }
    bool IsShown() const { return fShown != 0; }
    void SetShown(bool shown) { fShown = shown ? 1 : 0; }
    bool IsMovable() const { return fMovable != 0; }
    bool IsClosable() const { return fClosable != 0; }
    bool IsZoomable() const { return fZoomable != 0; }
    bool IsResizable() const { return fResizable != 0; }
    int32_t GetResizeEdges() const { return fResizeEdges; }
    const FWRect& GetSizeLimits() const { return fSizeLimits; }
    // The flag, and no modal dialog is open.
    bool ActivatesOnClick() const;
    // The grow-area test of a mouse-down: the press would start a resize.
    bool IsInGrowArea(const FWPoint& global);
    bool IsActive() const { return fActive != 0; }
    // Clears the active flag without redrawing (hiding does).
    void ClearActive() { fActive = 0; }

    // Content insets: 0 while the frame is drawn or the insets are suspended.
    int16_t TopInset() const;
    int16_t SideInset() const;
    void SetTopInset(int16_t inset) { SetContentTop(inset); }
    void SetSideInset(int16_t inset) { SetContentLeft(inset); }
    // The stored insets, whatever the frame flag and the suspension say: what a view's
    // drawing moves and puts back.
    int16_t GetContentTop() const { return static_cast<int16_t>(fContentTop); }
    int16_t GetContentLeft() const { return static_cast<int16_t>(fContentLeft); }
    bool GetFrameFlag() const { return fFrameMode != 0; }
    void SetFrameFlag(bool on) { fFrameMode = on ? 1 : 0; }
    void SetInsetsSuspended(bool suspended) { fInsetsSuspended = suspended ? 1 : 0; }
    void SetMovableFlag(bool movable) { fMovable = movable ? 1 : 0; }

    // Appearance.
    const FWFont& GetFont() const { return fTitleFont; }
    const FWFont& GetTitleFont() const { return fTitleFont; }
    const FWFont& GetSecondFont() const { return fSecondFont; }
    const FWColor& GetBackColor() const { return fBackColor; }
    const FWColor& GetSecondColor() const { return fSecondBackColor; }
    void SetSecondColor(const FWColor& color) { fSecondBackColor = color; }
    const FWColor& GetThirdColor() const { return fThirdColor; }
    void SetThirdColor(const FWColor& color) { fThirdColor = color; }
    const FWColor& GetTitleColor() const { return fTitleColor; }
    const FWColor& GetFourthColor() const { return fFourthColor; }
    const FWStr<255>& GetTitle() const { return fTitle; }
    void SetTitleString(const char* title);
    // What the title strip and the system show: the title, or, for a window that never
    // set one, the program's name (when the program has given one).
    const char* ShownTitle() const;
    bool IsTitleForced() const { return fTitleForced != 0; }
    void SetTitleForced(bool forced) { fTitleForced = forced ? 1 : 0; }
    void SetBevel(bool on) { fBevel = on ? 1 : 0; }
    void SetErase(bool on) { fErase = on ? 1 : 0; }

    // The frame: boxes, title, moving, resizing, zooming, grow box.
    void AddTitleBoxes();
    void AddBox(ImageBuffer* normal, ImageBuffer* pressed, int32_t key, int16_t spacing,
                bool rightAligned);
    bool HasBox(int32_t key) const;
    int32_t BoxCount() const { return fBoxCount; }
    const TitleBox& GetBox(int32_t index) const { return fBoxes[index]; }
    void BoxRect(int32_t index, FWRect& rect) const;
    void DrawBoxes(FWDrawContext* context);
    void AttachBoxHandler(BoxHandler* handler);
    void DetachBoxHandler();
    bool BoxHandlerClick();
    // The area left for the title; answers its width.
    int32_t TitleRect(FWRect& rect) const;
    double TitleBaseline(FWDrawContext* context) const;
    void ZoomRect(FWRect& rect);
    void RememberUnzoomed();
    void SetContentSize(int32_t width, int32_t height);
    void SetGrowBox(int32_t width, int32_t height);
    void GrowBoxRect(int32_t width, int32_t height, FWRect& rect);
    const FWRect& GetNormalRect() const { return fNormalRect; }

    // The window's views and its place in the program.
    FWDocument* GetDocument() const { return fDocument.Get(); }
    // Called by a document that the window leaves: the window no longer refers to it, as
    // its document or as the one it belonged to when that announced its deletion.
    void ForgetDocument(FWDocument* document);
    Controller* GetController() const { return fController; }
    void SetController(Controller* controller) { fController = controller; }
    ListNode<FWWindow>* ApplicationListNode() { return &fApplicationNode; }
    ListNode<FWWindow>* DocumentListNode() { return &fDocumentNode; }

    // The delayed hit of text fields.
    void SetPendingHit(FWView* view);
    void FlushPendingHit() { SetPendingHit(nullptr); }
    FWView* GetPendingHit() const { return fPendingHit; }
    // A view that goes is no longer reported (the report would reach a dead view).
    void ForgetPendingHit(const FWView* view)
    {
        if (fPendingHit == view)
            fPendingHit = nullptr;
    }
    static void FlushAllPendingHits();

    // Mouse waits for trackers (polling the input source).
    bool WaitStill(const FWPoint& point, int32_t ticks);
    bool WaitForDrag(const FWPoint& start, FWPoint* moved, bool once, int32_t threshold);
    bool WaitMouseMoved(const FWPoint& start, FWPoint* moved, bool once, int32_t threshold)
    {
        return WaitForDrag(start, moved, once, threshold);
    }

    // Whether a pointer is still a living window.
    static bool IsLiveWindow(const FWWindow* window);
    static bool Exists(const FWWindow* window) { return IsLiveWindow(window); }

private:
    FWWindow(const FWWindow&) = delete;
    FWWindow& operator=(const FWWindow&) = delete;

    // The frame's share of drawing the content, after the views: the grow box and the
    // bevel around the content.
    void DrawGrowBoxAndBevel(FWDrawContext* context);

    BoxHandler* fBoxHandler;
    DepReference<FWWindow> fLinkedWindow;
    uint8_t fFrameMode;
    DepReference<FWDocument> fDocument;
    FWDocument* fFormerDocument;
    FWViewMngr fViewMngr;
    FWRect fNormalRect;
    FWView* fPendingHit;
    int32_t fPendingSince;
    uint8_t fShown;
    uint8_t fMovable;
    uint8_t fClosable;
    uint8_t fZoomable;
    uint8_t fResizable;
    uint8_t fActivatesOnClick;
    uint8_t fTitleForced;
    uint8_t fUnusedByte;
    int32_t fResizeEdges;
    FWRect fSizeLimits;
    int32_t fStyle;
    FWFont fTitleFont;
    FWFont fSecondFont;
    int32_t fContentTop;
    int32_t fContentLeft;
    FWColor fBackColor;
    FWColor fSecondBackColor;
    FWColor fThirdColor;
    FWColor fTitleColor;
    FWColor fFourthColor;
    uint8_t fSpareByte;
    FWStr<255> fTitle;
    uint8_t fActive;
    uint8_t fBevel;
    uint8_t fErase;
    ImageBuffer* fGrowBoxImage;
    int32_t fGrowBoxWidth;
    int32_t fGrowBoxHeight;
    int32_t fBoxCount;
    TitleBox fBoxes[kMaxBoxes];
    ListNode<FWWindow> fDocumentNode;
    ListNode<FWWindow> fApplicationNode;

    // Kept by the platform half and the event code.
    Controller* fController;
    uint8_t fInsetsSuspended;
    FWRect fContentRect;
    void* fOwnerLink;
    uint8_t fTitleSet;
    CWin32WDStuff* mPlatformData;
};

#endif
