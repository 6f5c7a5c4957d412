#ifndef FWVIEWMNGR_H
#define FWVIEWMNGR_H

#include "DepReference.h"
#include "Dependable.h"
#include "FWList.h"
#include "FWPoint.h"

#include <cstdint>

class DiskImage;
class FWDrawContext;
class FWEvent;
class FWView;
class FWWindow;

// A window's views: the tree (its root a ParentWindow), the view IDs, the keyboard focus
// and the focus list for Tab, the default and cancel views, event routing into the tree,
// drawing, and building the tree from a 'WINT' resource. The first manager loads, and the
// last one releases, the images that window frames and standard widgets draw with.
class FWViewMngr : public Dependable {
public:
    explicit FWViewMngr(FWWindow* window);
    ~FWViewMngr() override;

    // IsBeingDeleted from the manager itself makes every view announce its deletion;
    // from either the manager or its window it drops the window reference.
    bool Notify(Dependable* sender, int32_t message) override;

    FWWindow* Window() const { return fWindow.Get(); }
    FWView* GetViewTree() const { return fRoot; }
    int32_t LastID() const { return fLastID; }
    void SetLastID(int32_t id) { fLastID = id; }
    int32_t NewID() { return ++fLastID; }

    FWView* FocusView() const { return fFocus; }
    void SetFocus(FWView* view);
    void ValidateFocus();
    FWList<FWView>& FocusList() { return fFocusList; }

    FWView* FindViewByID(int32_t id) const;
    // The deepest visible (and, unless included, enabled) view under a point in window
    // content coordinates that accepts hits; never the root.
    FWView* FindTarget(const FWPoint& point, bool includeDisabled) const;
    // The view that gets the event first, or null to leave it to the window.
    FWView* Route(FWEvent& event);

    FWView* GetDefaultView();
    FWView* GetCancelView();
    // Called by MakeDefault, MakeCancel and a dying view, so that the caches never answer
    // a view that is no longer the flagged one or no longer exists.
    void ForgetDefaultAndCancel();
    void ViewDeleted(FWView* view);

    // A fresh tree: the counter and resource ID become 1000 and a new root (ID 1001) gets
    // the window's content rectangle.
    void NewViewTree();
    // False, changing nothing else, when there is no such 'WINT' resource. A stream that
    // ends early throws; the views read so far are deleted first.
    bool LoadFromResource(int16_t id);
    // Builds the tree from the bytes of a 'WINT' record (what LoadFromResource does once
    // it has the resource).
    bool LoadFromRecord(const void* data, int32_t size);
    int32_t ResourceID() const { return fResourceID; }
    void SetResourceID(int32_t id) { fResourceID = id; }
    // The word after the record's stream header, kept and not interpreted.
    int32_t RecordWord() const { return fRecordWord; }

    bool RoutingEnabled() const { return fRouting != 0; }
    void SetRouting(bool on) { fRouting = on ? 1 : 0; }

    void Draw(FWDrawContext* context);
    // The view and its shown views below it (the whole tree without one), disabled
    // subtrees dimmed.
    void DrawTree(FWDrawContext* context, FWView* top = nullptr);
    void ShowViews();
    void HideViews();
    void ResetAllValues();
    void SetViewDisabled(int32_t id, bool disabled, FWView* view = nullptr);
    // Every view below the root; the root stays.
    void DeleteViews();
    // The root too (tree replaced or manager gone).
    void DeleteTree();

    bool Cut(FWEvent& event);
    bool Copy(FWEvent& event);
    bool Paste(FWEvent& event);
    bool Clear(FWEvent& event);
    bool SelectAll(FWEvent& event);
    bool SelectNone(FWEvent& event);
    bool CanCut();
    bool CanCopy();
    bool CanPaste();
    bool CanClear();
    bool CanSelectAll();
    bool CanSelectNone();

    // The interface editor's operations.
    void ShowHandles(FWDrawContext* context, FWView* view);
    void HideHandles(FWDrawContext* context, FWView* view);
    void HideAllHandles(FWDrawContext* context);
    void InsertView(FWView* view);
    void RenumberIDs();

    // The window whose 'WINT' resource was loaded last: views being read take it.
    static FWWindow* LoadingWindow();
    // One of the images the managers share (title-strip boxes 60-71, check marks 32, 33,
    // 5008 and the 'PICT' 5010, radio buttons 5003 and 5005-5007, the placeholder 17, the
    // classes' palette images 2000-2017); null when it is not in the resources or no
    // manager lives.
    static DiskImage* SharedImage(int32_t id);

private:
    FWViewMngr(const FWViewMngr&) = delete;
    FWViewMngr& operator=(const FWViewMngr&) = delete;

    // Tab and Shift-Tab (backward) through the focus list.
    void MoveFocus(bool backward);
    bool Load(const void* data, int32_t size, bool firstTime);
    // A view read from a record that does not become part of the tree.
    void DiscardReadView(FWView* view);
    // A disabled view and its subtree, each drawn with its disabled flag forced on.
    void DrawDimmed(FWDrawContext* context, FWView* top);
    void DrawHandles(FWDrawContext* context, FWView* view, bool showing);
    // Tells the views of a subtree's dependants that they go and drops them from the
    // focus, the focus list and the caches.
    void ForgetSubtree(FWView* top);

    DepReference<FWWindow> fWindow;
    FWView* fDefaultCache;
    FWView* fCancelCache;
    FWList<FWView> fFocusList;
    int32_t fLastID;
    FWView* fRoot;
    FWView* fFocus;
    int32_t fResourceID;
    int32_t fHandleCount;
    uint8_t fRouting;
    uint8_t fFocusRedrawPending;
    int32_t fRecordWord;
};

#endif
