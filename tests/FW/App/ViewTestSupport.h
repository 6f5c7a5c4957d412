#ifndef VIEWTESTSUPPORT_H
#define VIEWTESTSUPPORT_H

// What the view tests share: windows that are made but not opened (they have no native
// window, so most of them need no display), views that record what they are told, the
// record of a tree in bytes, and a comparison of two trees in the fields a record keeps.

#include "FWDisplay.h"
#include "FWEvent.h"
#include "FWEventHandler.h"
#include "FWView.h"
#include "FWViewFactories.h"
#include "FWViewMngr.h"
#include "FWWindow.h"
#include "PreorderTraversal.h"
#include "WintRecordWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace ViewTest {

// A window that is never opened. "Shown" is only its flag here, so it must be cleared
// before the window goes (hiding a shown window tells the dispatcher).
class TestWindow : public FWWindow {
public:
    explicit TestWindow(int32_t style = Document) : FWWindow(style) {}
    ~TestWindow() override { SetShown(false); }

    bool HandleViewHit(FWView* view) override
    {
        hits.push_back(view);
        return true;
    }
    void FocusViewChanged(FWView* view) override { focusNotices.push_back(view); }

    std::vector<FWView*> hits;
    std::vector<FWView*> focusNotices;
};

// A view that keeps what it was told.
class RecordingView : public FWView {
public:
    RecordingView() = default;

    void VisibilityChanged() override
    {
        ++visibilityNotices;
        FWView::VisibilityChanged();
    }
    bool FocusChanged(bool gained) override
    {
        focusNotices.push_back(gained);
        return false;
    }
    void Draw(FWDrawContext*) override
    {
        ++draws;
        drawnDisabled.push_back(IsDisabled());
        if (FWWindow* window = Window()) {
            insetsWhileDrawing.push_back(FWPoint(window->GetContentLeft(), window->GetContentTop()));
        }
    }
    void ResetValue() override { ++resets; }

    int32_t visibilityNotices = 0;
    int32_t draws = 0;
    int32_t resets = 0;
    std::vector<bool> focusNotices;
    std::vector<bool> drawnDisabled;
    std::vector<FWPoint> insetsWhileDrawing;
};

// Makes a view of class V, attaches it to the window and appends it to parent.
template <class V = FWView>
V* AddView(FWWindow& window, FWView* parent, const FWRect& rect)
{
    V* view = new V;
    view->SetWindow(&window);
    view->SetRect(rect);
    if (parent)
        parent->AppendChild(view);
    return view;
}

inline std::vector<unsigned char> RecordOf(FWView* root, int32_t lastID, int32_t recordVersion = 2)
{
    std::vector<unsigned char> record;
    WintRecordWriter::Write(root, lastID, record, recordVersion);
    return record;
}

inline std::vector<FWView*> Preorder(FWView* root)
{
    std::vector<FWView*> views;
    PreorderTraversal<FWView> walk(root, false);
    for (FWView* view = walk.First(); view; view = walk.Next())
        views.push_back(view);
    return views;
}

inline int32_t ChildCount(const FWView* view)
{
    int32_t count = 0;
    for (FWView* child = view->FirstChild(); child; child = child->NextPeer())
        ++count;
    return count;
}

inline std::string ClassOf(const FWView* view)
{
    FWStr<255> name;
    view->ClassName(&name);
    return name.CStr();
}

// The two trees have the same shape and every view the same class and kept fields.
inline void ExpectSameKeptTree(FWView* expected, FWView* actual)
{
    const std::vector<FWView*> a = Preorder(expected);
    const std::vector<FWView*> b = Preorder(actual);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) {
        SCOPED_TRACE("view " + std::to_string(i) + " in preorder");
        EXPECT_EQ(ClassOf(a[i]), ClassOf(b[i]));
        EXPECT_EQ(ChildCount(a[i]), ChildCount(b[i]));
        EXPECT_EQ(a[i]->Rect(), b[i]->Rect());
        EXPECT_EQ(a[i]->GetChildOrigin(), b[i]->GetChildOrigin());
        EXPECT_EQ(a[i]->IsDisabled(), b[i]->IsDisabled());
        EXPECT_EQ(a[i]->IsDefault(), b[i]->IsDefault());
        EXPECT_EQ(a[i]->IsCancel(), b[i]->IsCancel());
        EXPECT_STREQ(a[i]->GetName()->CStr(), b[i]->GetName()->CStr());
        EXPECT_EQ(a[i]->GetID(), b[i]->GetID());
        EXPECT_EQ(a[i]->GetTabOrder(), b[i]->GetTabOrder());
        EXPECT_EQ(a[i]->IsTabStop(), b[i]->IsTabStop());
    }
}

// An event of a type, a character and modifiers at a local point.
inline FWEvent MakeEvent(int32_t type, uint8_t character = 0, uint16_t modifiers = 0,
                         FWPoint local = FWPoint())
{
    FWEvent event;
    event.type = type;
    event.key = character;
    event.modifiers = modifiers;
    event.local = local;
    return event;
}

}  // namespace ViewTest

#endif
