#ifndef FWVIEW_H
#define FWVIEW_H

#include "DependableTreeNode.h"
#include "FWDynamicString.h"
#include "FWEventHandler.h"
#include "FWList.h"
#include "FWPoint.h"
#include "FWRect.h"
#include "FWStr.h"
#include "FWViewableNode.h"

#include <cstdint>
#include <cstdio>

class FWDrawContext;
class FWEvent;
class FWString;
class FWWindow;
class SerialStream;

// The base of every view: a node of its window's view tree, a receiver and reporter of
// events, a node that list and outline views show, a member of the dependency graph and a
// record of its own in a window's 'WINT' resource. A view's rectangle is in its parent's
// child space; the window offset (the sum of the ancestors' child origins) turns it into
// window content coordinates.
//
// The order of the virtual operations is part of the design: FWEventHandler's sixteen
// come first, then the view's own, then FWViewableNode's table.
class FWView : public FWEventHandler, public DependableTreeNode<FWView>, public FWViewableNode {
public:
    // The optional hook that widgets run just before they report a hit. Released, not
    // deleted, with the view.
    class ActionHook {
    public:
        virtual void Perform(FWView* view) = 0;
        virtual void Release() = 0;

    protected:
        ~ActionHook() = default;
    };

    FWView();
    ~FWView() override;

    // FWEventHandler. Raw events go to the custom handler (false without one); a
    // control-click reports a context hit; NextHandler is the window.
    bool MouseDown(FWEvent& event) override;
    bool MouseUp(FWEvent& event) override;
    bool KeyDown(FWEvent& event) override;
    bool AutoKey(FWEvent& event) override;
    bool KeyUp(FWEvent& event) override;
    bool ControlClick(FWEvent& event) override;
    FWEventHandler* NextHandler(FWEvent& event) override;

    // The view's own table.
    // Attaches the view to the window; outside a 'WINT' load it takes a fresh ID and tab
    // order from the window's view manager.
    virtual void SetWindow(FWWindow* window);
    virtual FWView* Duplicate(const FWPoint& offset);
    virtual FWRect Rect() const;
    virtual void SetRect(const FWRect& rect);
    virtual void SetVisible(bool visible);
    virtual bool IsVisibleFlag() const;
    virtual void VisibilityChanged();
    virtual void SetDisabled(bool disabled);
    virtual void ResetValue();
    // The point in the parent's child space; strict on every edge, and false at the
    // top-left corner.
    virtual bool HitTest(const FWPoint& point);
    virtual void SetCustomHandler(FWEventHandler* handler);
    virtual FWEventHandler* CustomHandler() const;
    virtual bool FocusChanged(bool gained);
    virtual bool SpareQuery29();
    virtual bool SpareQuery30();
    virtual bool SpareQuery31();
    // The mouse tracking's notices: entered, within (cursor), left, and the info text.
    virtual bool MouseEntered();
    virtual bool AdjustCursor();
    virtual bool ResetCursor();
    virtual bool ShowInfo();
    virtual bool HideInfo();
    virtual bool Cut(FWEvent& event);
    virtual bool Copy(FWEvent& event);
    virtual bool Paste(FWEvent& event);
    virtual bool Clear(FWEvent& event);
    virtual bool SelectAll(FWEvent& event);
    virtual bool SelectNone(FWEvent& event);
    virtual bool CanCut();
    virtual bool CanCopy();
    virtual bool CanPaste();
    virtual bool CanClear();
    virtual bool CanSelectAll();
    virtual bool CanSelectNone();
    // Flashes a button that a key chose.
    virtual void Activate();
    // The view's lines of generated interface-building code.
    virtual void PrintBuildCode(int32_t index, int32_t parentIndex, FILE* file);
    virtual void WindowResized();
    virtual void Draw(FWDrawContext* context);
    // The factory name.
    virtual void ClassName(FWStr<255>* name) const;
    virtual void Read(SerialStream& stream);
    virtual void ReadFixUp(SerialStream& stream);
    virtual void Write(SerialStream& stream);
    // An interface-editor selection-handle code (1-9) mapped to one the view allows.
    virtual int32_t ConstrainHandle(int32_t code);
    virtual void EditSettings();
    virtual FWRect Bounds() const;
    virtual void SpareOperation60();
    virtual bool IsContainer() const;
    virtual bool IsBranching() const;
    virtual bool AcceptsHits() const;
    virtual bool HidesChildHits() const;
    virtual bool SpareQuery65() const;

    // The tree links seen as viewable nodes are the tree's own.
    FWView* FirstChild() const override { return TreeNode<FWView>::FirstChild(); }
    FWView* Parent() const override { return TreeNode<FWView>::Parent(); }
    FWViewableNode* Next() const override { return NextPeer(); }
    FWViewableNode* Previous() const override { return PreviousPeer(); }
    const FWString& Name() const override;
    // The disabled flag answers the viewable node's question too.
    bool IsDisabled() const override { return fDisabled != 0; }

    FWWindow* Window() const { return fWindow; }
    int32_t GetID() const { return fID; }
    void SetID(int32_t id) { fID = id; }
    FWDynamicString* GetName() { return &fName; }
    FWDynamicString* GetSecondString() { return &fSecondString; }
    // The window is shown and every ancestor's own flag is set (the view's own flag is
    // the caller's to ask).
    bool IsVisible() const;
    uint8_t IsEnabledFlag() const { return fDisabled; }
    FWPoint GetWindowOffset() const;
    FWRect ClipRect() const;
    void DrawInWindow(FWDrawContext* context);
    void EnterViewOrigin();
    void LeaveViewOrigin();
    FWRect WindowRect() const;
    void ViewToWindow(FWPoint& point) const;
    void ViewToWindow(FWRect& rect) const;
    void WindowToView(FWPoint& point) const;
    void WindowToView(FWRect& rect) const;
    void ToLocal(FWPoint& point) const;
    void FromLocal(FWPoint& point) const;
    void Invalidate();
    void MakeDefault();
    void MakeCancel();
    bool IsDefault() const { return fDefault != 0; }
    bool IsCancel() const { return fCancel != 0; }
    void AddToTabOrder();
    bool IsTabStop() const { return fTabStop != 0; }
    int32_t GetTabOrder() const { return fTabOrder; }
    void SetTabOrder(int32_t order) { fTabOrder = order; }
    ListNode<FWView>* FocusListNode() { return &fFocusNode; }
    bool ReportChange(FWView* view, FWViewMessage message);
    bool ReportHit(FWView* view);
    bool ReportContextHit(FWView* view);
    bool DispatchHit(FWView* view, FWEvent* event);
    void PerformAction();
    ActionHook* GetActionHook() const { return fActionHook; }
    void SetActionHook(ActionHook* hook) { fActionHook = hook; }
    // Marks the view attached and enters it in its window's list of attached views.
    void FinishAttach();
    bool IsAttached() const { return fAttached; }

    FWPoint GetChildOrigin() const { return fChildOrigin; }
    void SetChildOrigin(const FWPoint& origin) { fChildOrigin = origin; }
    // The text ShowInfo shows; the view keeps a copy.
    const FWString* GetInfoText() const { return fInfoText; }
    void SetInfoText(const char* text);
    bool HasHandles() const { return fHandles != 0; }
    void SetHandles(bool shown) { fHandles = shown ? 1 : 0; }
    uint8_t GetSpareFlagA() const { return fSpareA; }
    void SetSpareFlagA(uint8_t value) { fSpareA = value; }
    uint8_t GetSpareFlagB() const { return fSpareB; }
    void SetSpareFlagB(uint8_t value) { fSpareB = value; }

    // Sorts a focus list into ascending tab order, keeping the order of equal entries.
    static void SortTabOrder(FWList<FWView>& list);

    // The serial stream's numbering: the index names the view inside one record (0 names
    // none), the stamp tells in which stream's pass it was given. The dependency stamp
    // marks the pass in which the view's dependency block was last read or written.
    int32_t GetSerialIndex() const { return fSerialIndex; }
    void SetSerialIndex(int32_t index) { fSerialIndex = index; }
    uint16_t GetSerialStamp() const { return fSerialStamp; }
    void SetSerialStamp(uint16_t stamp) { fSerialStamp = stamp; }
    int32_t GetDependencyStamp() const { return fDependencyStamp; }
    void SetDependencyStamp(int32_t stamp) { fDependencyStamp = stamp; }
    // Drops what a record left that was never resolved (dependants still named by stored
    // references, the stored tree links), so that a view read but not fixed up can be
    // deleted.
    void DiscardStoredReferences();

private:
    FWView(const FWView&) = delete;
    FWView& operator=(const FWView&) = delete;

    // Draws a disabled subtree dimmed without telling the views.
    friend class FWViewMngr;

    uint8_t fVisible;
    uint8_t fDisabled;
    uint8_t fSpareA;
    FWEventHandler* fCustomHandler;
    FWPoint fChildOrigin;
    FWWindow* fWindow;
    FWRect fRect;
    uint8_t fDefault;
    uint8_t fCancel;
    uint8_t fSpareB;
    uint8_t fHandles;
    FWDynamicString fName;
    FWDynamicString fSecondString;
    int32_t fID;
    FWString* fInfoText;
    ActionHook* fActionHook;
    uint8_t fTabStop;
    int32_t fTabOrder;
    ListNode<FWView> fFocusNode;
    bool fAttached;
    uint16_t fSerialStamp;
    int32_t fDependencyStamp;
    int32_t fSerialIndex;
    // Between Read and ReadFixUp: the stored references of parent, first child, previous
    // and next peer. The tree links themselves are made by the fix-up.
    enum { kStoredParent, kStoredFirstChild, kStoredPrevious, kStoredNext, kStoredLinkCount };
    FWView* fStoredLinks[kStoredLinkCount];
};

// The pop-up information beside the views: a switch (on at start) and one process-wide
// information window.
void FWShowPopupInfo(const char* text);
void FWHidePopupInfo();
void FWEnablePopupInfo(bool on);
bool FWIsPopupInfoShown();
FWWindow* FWGetPopupInfoWindow();

#endif
