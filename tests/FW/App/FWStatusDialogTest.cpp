// The status dialog: its size with and without rows, the rows' places, adding and removing
// rows, its rows outliving it, and the order of calls of an output check ("Verifying Output
// Files": one row titled with the job's name, its maximum, shown, one step per file,
// closed). Screenshot: three rows.

#include "WidgetTestSupport.h"

#include "FWStatusDialog.h"
#include "Process.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace WidgetTest;

namespace {

struct DialogDeleter {
    void operator()(FWStatusDialog* dialog) const
    {
        dialog->BroadcastMessage(Dependable::IsBeingDeleted);
        delete dialog;
    }
};
using DialogPtr = std::unique_ptr<FWStatusDialog, DialogDeleter>;

class CountedRow : public Process {
public:
    CountedRow(FWWindow* window, const char* title, int32_t* deleted)
        : Process(window, title, 0, 100, "files"), fDeleted(deleted) {}
    ~CountedRow() override { ++*fDeleted; }

private:
    int32_t* fDeleted;
};

int32_t ContentHeight(FWWindow& window)
{
    return window.GetContentRect().Height();
}

}  // namespace

TEST(StatusDialogTest, TheWindowFollowsItsRows)
{
    FWRegisterFrameworkViews();
    DialogPtr dialog(new FWStatusDialog("Working", true));
    const int32_t t = dialog->GetContentTop();
    const int32_t b = dialog->GetContentLeft();
    EXPECT_EQ(dialog->GetContentRect().Width(), 195 + 2 * b);
    EXPECT_EQ(ContentHeight(*dialog), t + 48) << "one row high when it opens";
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(dialog->Style(), FWWindow::ModalDialog);
    EXPECT_STREQ(dialog->GetTitle().CStr(), "Working");
    EXPECT_TRUE(dialog->GetFlag());

    dialog->Layout(true);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(ContentHeight(*dialog), t + 5) << "no rows: only the frame";

    int32_t deleted = 0;
    std::vector<std::unique_ptr<CountedRow>> rows;
    for (const char* title : {"Frames", "Strips", "Movie"}) {
        rows.emplace_back(new CountedRow(dialog.get(), title, &deleted));
        dialog->AddProcess(rows.back().get());
    }
    rows[0]->SetMax(40);
    rows[1]->SetMax(100);
    rows[2]->SetMax(3);
    dialog->Layout(true);
    EXPECT_EQ(ContentHeight(*dialog), 144 + t + 5);
    for (size_t i = 0; i < rows.size(); ++i)
        EXPECT_EQ(rows[i]->GetRowRect(), FWRect(4, static_cast<int16_t>(4 + 46 * i), 191, static_cast<int16_t>(48 + 46 * i)));
    // Every row lies inside the view area, where it is seen.
    FWRect area;
    dialog->GetViewArea(area);
    for (size_t i = 0; i < rows.size(); ++i) {
        const FWRect row = rows[i]->GetRowRect();
        EXPECT_TRUE(row.left >= area.left && row.top >= area.top && row.right <= area.right &&
                    row.bottom <= area.bottom)
            << "row " << i << " reaches out of 0,0," << area.right << "," << area.bottom;
    }
    rows[0]->SetValue(10);
    rows[1]->SetValue(75);
    rows[2]->SetValue(3);
    Shoot(*dialog, "StatusDialogTest.TheWindowFollowsItsRows");

    // A row that was never added changes nothing; a removed one is no longer laid out.
    CountedRow stranger(dialog.get(), "Stranger", &deleted);
    dialog->RemoveProcess(&stranger);
    EXPECT_EQ(dialog->ProcessCount(), 3);
    dialog->RemoveProcess(rows[1].get());
    EXPECT_EQ(dialog->ProcessCount(), 2);
    dialog->Layout(true);
    EXPECT_EQ(ContentHeight(*dialog), 96 + t + 5);
    EXPECT_EQ(rows[2]->GetRowRect().top, 50);

    dialog.reset();
    EXPECT_EQ(deleted, 0) << "the rows are the caller's";
}

TEST(StatusDialogTest, AnOutputCheckOpensOneRowAndStepsItOncePerFile)
{
    FWRegisterFrameworkViews();
    constexpr int32_t kFiles = 12;
    DialogPtr dialog(new FWStatusDialog("Verifying Output Files", false));
    std::unique_ptr<Process> row(new Process(dialog.get(), "Turntable", 0, 0, nullptr));
    dialog->AddProcess(row.get());
    row->SetMax(kFiles);
    dialog->Layout(true);
    EXPECT_TRUE(dialog->IsShown());
    for (int32_t file = 0; file < kFiles; ++file)
        row->Increment();
    EXPECT_EQ(row->GetValue(), kFiles);
    EXPECT_STREQ(row->GetValueText().CStr(), "12");
    EXPECT_STREQ(row->GetTitle().CStr(), "Turntable");
    EXPECT_EQ(row->GetFilledWidth(), row->BarWidth());
    row->Increment();
    EXPECT_EQ(row->GetValue(), kFiles) << "not past the maximum";
    dialog->RemoveProcess(row.get());
    row.reset();
    dialog.reset();
}
