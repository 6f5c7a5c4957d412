/*
 * Builds the master's window, turns view hits into commands and copies the model's state into the
 * views. Open creates the views once the platform window exists; UpdateFromModel then refreshes
 * rows, check marks, messages and the Go button's label, and clears the model's change flags. The
 * marks last taken from the model are remembered per list, and a click on a check mark is
 * understood by comparing the boxes with them.
 */
#include "Fwg_Window.h"

#include "Divider.h"
#include "FWCmdView.h"
#include "FWDynamicString.h"
#include "FWRect.h"
#include "FWUserMsg.h"
#include "FWViewMngr.h"
#include "Fwg_ListBox.h"
#include "Fwg_WindowModel.h"
#include "PushButton.h"
#include "StaticText.h"

#include <cstdio>

namespace {

const uint32_t kListStyle = 0x3FAEF;
// These offsets must move together with the headings in BuildViews. The second job column lies at
// 25 + 119 = 144 from the window's left, and its heading 23 further right at 167; the other two
// job columns keep the same distance of 23.
const std::vector<int32_t> kJobOffsets = {4, 119, 179};
const std::vector<int32_t> kSlaveOffsets = {4, 126, 182};

// Rectangles are given as top..bottom, left..right, as the layout reads.
FWRect Box(int32_t top, int32_t bottom, int32_t left, int32_t right)
{
    // FWRect wants left, top, right, bottom, so the order is turned here: Box(30, 30, 25, 715)
    // becomes FWRect(25, 30, 715, 30), a horizontal line.
    return FWRect(int16_t(left), int16_t(top), int16_t(right), int16_t(bottom));
}

template <class V>
V* Attach(FWWindow& window, V* view)
{
    window.ViewMngr().GetViewTree()->AppendChild(view);
    return view;
}

} // namespace

const FWColor Fwg_Window::kBackground(0, 30, 110, 110);

Fwg_Window::Fwg_Window(Fwg_WindowCommands& commands)
    : FWWindow(Document), fCommands(commands)
{
    SetTitle("Halvorn Drovemark", true);
}

Fwg_Window::~Fwg_Window() = default;

bool Fwg_Window::Open(FWDocument* document, const FWRect& bounds)
{
    // When this fails no views are built and their pointers stay null, which UpdateFromModel
    // checks for.
    if (!FWWindow::Open(document, bounds))
        return false;
    SetTitle("Halvorn Drovemark", true);
    ApplyBackColor(kBackground);
    BuildViews();
    return true;
}

FWRect Fwg_Window::BoundsForLayout(int16_t left, int16_t top)
{
    // The side frame's width also serves as the bottom frame's height. With a content left of 8
    // and a content top of 31, the window is 740 + 16 = 756 wide and 520 + 31 + 8 = 559 high.
    return FWRect(left, top, static_cast<int16_t>(left + kContentWidth + 2 * GetContentLeft()),
                  static_cast<int16_t>(top + kContentHeight + GetContentTop() + GetContentLeft()));
}

void Fwg_Window::BuildViews()
{
    // With the present size B is 520, R is 740, and both M and W are 370: M is the middle line's
    // position, W the width of one half.
    const int32_t T = 0, L = 0, B = kContentHeight, R = kContentWidth, M = (L + R) / 2;
    const int32_t W = (R - L) / 2;

    const FWRect dividers[] = {Box(T + 30, T + 30, L + 25, R - 25),
                               Box(B - 150, B - 150, L + 25, R - 25),
                               Box(T + 35, B - 155, M, M)};
    for (const FWRect& rect : dividers)
        Attach(*this, new Divider())->Init(this, &rect);

    struct Label {
        const char* text;
        FWRect rect;
    } labels[] = {
        {"Jobs", Box(T + 35, T + 47, L + 25, L + 75)},
        {"Slaves", Box(T + 35, T + 47, M + 10, M + 60)},
        {"Name", Box(T + 63, T + 75, L + 52, L + 132)},
        {"Status", Box(T + 63, T + 75, L + 167, L + 247)},
        {"Completion", Box(T + 63, T + 75, L + 227, L + 307)},
        {"Name", Box(T + 63, T + 75, M + 37, M + 137)},
        {"Frame", Box(T + 63, T + 75, M + 160, M + 260)},
        {"Status", Box(T + 63, T + 75, M + 215, M + 315)},
    };
    for (const Label& label : labels) {
        FWDynamicString text(label.text);
        Attach(*this, new StaticText())->Init(this, label.rect, &text, StaticText::kSingleLine);
    }

    auto button = [&](const char* title, const FWRect& rect) {
        FWDynamicString label(title);
        PushButton* b = Attach(*this, new PushButton());
        b->Init(this, rect, &label, 0);
        return b;
    };
    fGo = button("Go", Box(T + 5, T + 25, L + 25, L + 95));
    // 60 wide: "Remove" keeps its margin inside the button's frame.
    fJobRemove = button("Remove", Box(T + 35, T + 55, W - 70, W - 10));
    fSlaveAdd = button("Add", Box(T + 35, T + 55, R - 155, R - 95));
    fSlaveRemove = button("Remove", Box(T + 35, T + 55, R - 85, R - 25));

    fJobList = Attach(*this, new Fwg_ListBox());
    fJobList->Init(this, Box(T + 80, B - 160, 25, M - 10), kListStyle);
    fSlaveList = Attach(*this, new Fwg_ListBox());
    fSlaveList->Init(this, Box(T + 80, B - 160, M + 10, R - 25), kListStyle);
    fMessages = Attach(*this, new FWCmdView());
    fMessages->Init(this, Box(B - 140, B - 5, L + 25, R - 25));
}

bool Fwg_Window::MayClose()
{
    // The application owns the window and deletes it when it ends: quitting is the close.
    fCommands.Quit();
    return false;
}

void Fwg_Window::ToggleChangedMarks(Fwg_ListBox* list, const std::vector<uint8_t>& remembered,
                                    bool jobs)
{
    // The rows are gathered before any command goes out, so the comparison stays whole even if a
    // command leads back to UpdateFromModel, which rewrites the marks and may replace the rows.
    // Remembered marks 1, 0, 1 against boxes 1, 1, 0 give commands for rows 1 and 2. The
    // remembered marks are not changed here; ApplyMarks sets them from the model.
    std::vector<int32_t> changed;
    for (int32_t i = 0; i < list->ItemCount() && i < static_cast<int32_t>(remembered.size()); ++i)
        if (list->ItemAt(i)->IsChecked() != (remembered[i] != 0))
            changed.push_back(i);
    for (int32_t index : changed) {
        if (jobs)
            fCommands.ToggleJobEnabled(index);
        else
            fCommands.ToggleSlaveEnabled(index);
    }
}

void Fwg_Window::MarksChangedByUser(Fwg_ListBox* list)
{
    if (list == fJobList)
        ToggleChangedMarks(fJobList, fJobMarks, true);
    else if (list == fSlaveList)
        ToggleChangedMarks(fSlaveList, fSlaveMarks, false);
}

bool Fwg_Window::HandleViewHit(FWView* view)
{
    if (view == fGo) {
        fCommands.ToggleRendering();
    } else if (view == fJobRemove) {
        const int32_t index = fJobList->SelectedIndex();
        // Without a selection the index is -1 and no command is sent.
        if (index >= 0)
            fCommands.RemoveJob(index);
    } else if (view == fSlaveAdd) {
        fCommands.AddSlave();
    } else if (view == fSlaveRemove) {
        const int32_t index = fSlaveList->SelectedIndex();
        if (index >= 0)
            fCommands.RemoveSlave(index);
    } else if ((view == fJobList || view == fSlaveList) &&
               static_cast<Fwg_ListBox*>(view)->GetHitKind() == FWOutlineView::kOutlineHitCheck) {
        MarksChangedByUser(static_cast<Fwg_ListBox*>(view));
    }
    return true;
}

void Fwg_Window::ApplyRows(Fwg_ListBox* list, bool rebuild, int32_t count,
                           const std::vector<int32_t>& offsets, const Fwg_WindowModel& model,
                           bool jobs)
{
    auto texts = [&](int32_t i) {
        const Fwg_ListRow& row = jobs ? model.JobRow(i) : model.SlaveRow(i);
        return std::vector<std::string>{row.columns[0], row.columns[1], row.columns[2]};
    };
    // A differing count forces a rebuild even when the model does not ask for one. The loop
    // further down relies on this: there each index below count has a row, so ItemAt cannot answer
    // null.
    if (rebuild || list->ItemCount() != count) {
        list->Clear();
        for (int32_t i = 0; i < count; ++i)
            list->AppendItem(new Fwg_ListItem(offsets, texts(i)));
        list->Refresh();
        return;
    }
    // With the row count unchanged, only the rows the model reports as changed are rewritten, so
    // the existing row objects keep their selection and check mark.
    for (int32_t i = 0; i < count; ++i) {
        if (!(jobs ? model.JobRowChanged(i) : model.SlaveRowChanged(i)))
            continue;
        Fwg_ListItem* item = list->ItemAt(i);
        const std::vector<std::string> t = texts(i);
        for (int32_t c = 0; c < 3; ++c)
            item->SetColumnText(c, t[c]);
        list->RedrawNode(item);
        ++fRedrawnRows;
    }
}

void Fwg_Window::ApplyMarks(Fwg_ListBox* list, std::vector<uint8_t>& remembered, int32_t count,
                            const Fwg_WindowModel& model, bool jobs)
{
    remembered.resize(size_t(count), 0);
    for (int32_t i = 0; i < count; ++i) {
        const bool enabled = jobs ? model.JobEnabled(i) : model.SlaveEnabled(i);
        remembered[i] = enabled ? 1 : 0;
        Fwg_ListItem* item = list->ItemAt(i);
        // Only a differing mark is redrawn. New rows start checked, so after a rebuild this
        // touches just the disabled ones.
        if (item && item->IsChecked() != enabled) {
            item->SetChecked(enabled);
            list->RedrawNode(item);
        }
    }
}

void Fwg_Window::UpdateFromModel(Fwg_WindowModel& model)
{
    if (fJobList) {
        // Rows come before marks, because ApplyMarks sets its check marks on the rows that
        // ApplyRows has just brought to the right number.
        ApplyRows(fJobList, model.JobsRebuild(), model.JobCount(), kJobOffsets, model, true);
        ApplyMarks(fJobList, fJobMarks, model.JobCount(), model, true);
        ApplyRows(fSlaveList, model.SlavesRebuild(), model.SlaveCount(), kSlaveOffsets, model,
                  false);
        ApplyMarks(fSlaveList, fSlaveMarks, model.SlaveCount(), model, false);
        for (int32_t i = 0; i < model.MessageCount(); ++i) {
            fMessages->AddEntry(0, model.Message(i).c_str(), nullptr, nullptr);
            // The same line on standard output, for whoever started the program to keep.
            std::printf("%s\n", model.Message(i).c_str());
        }
        // Standard output is usually fully buffered when it goes to a file or pipe; one flush per
        // batch lets the reader see the lines at once.
        if (model.MessageCount() > 0)
            std::fflush(stdout);
        if (model.TitleChanged()) {
            fGo->SetLabel(FWDynamicString(model.Title().c_str()));
            fGo->Invalidate();
        }
    }
    model.ClearChanges();
}

void Fwg_Window::ShowMessage(const char* text)
{
    // Passed as an argument, not as the format, so that a percent sign in the text is shown as it
    // is.
    FWShowMessageF("%s", text);
}
