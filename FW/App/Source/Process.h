#ifndef PROCESS_H
#define PROCESS_H

#include "FWList.h"
#include "FWStr.h"
#include "StatusBar.h"

class FWDrawContext;
class FWFont;

#include <cstdint>

// One row of the status dialog: a title above a progress bar and, below it, the value on
// the left, a unit text in the middle and the maximum on the right, in a bevelled frame.
// Every change of the value redraws the row at once, so that it is seen while the program
// is busy.
class Process : public StatusBar {
public:
    // Null texts are empty.
    Process(FWWindow* window, const char* title, int32_t minimum, int32_t maximum, const char* units);
    ~Process() override;

    // The whole row; the bar lies 8 right and 15 down in it, 165 x 14. Lays out the texts
    // and draws the row.
    void SetRect(const FWRect& rect) override;
    void Draw(FWDrawContext* context) override;

    void SetTitle(const char* title);
    void SetTitle(const FWString& title);
    void SetUnits(const char* units);
    void SetUnits(const FWString& units);
    // Draws the row at once.
    void SetValue(int32_t value);
    void Increment() { SetValue(GetValue() + 1); }
    // The bar's fill follows at the next SetValue.
    void SetMax(int32_t maximum);

    const FWRect& GetRowRect() const { return fRowRect; }
    const FWStr<31>& GetTitle() const { return fTitle; }
    const FWStr<31>& GetUnits() const { return fUnits; }
    const FWStr<31>& GetValueText() const { return fValueText; }
    const FWStr<31>& GetMaxText() const { return fMaxText; }
    const FWRect& GetTitleArea() const { return fTitleArea; }
    const FWRect& GetUnitArea() const { return fUnitArea; }
    const FWRect& GetValueArea() const { return fValueArea; }
    const FWRect& GetMaxArea() const { return fMaxArea; }
    ListNode<Process>* GetListNode() { return &fNode; }

private:
    void EraseArea(const FWRect& area);
    // The area of a text in the row for a font, and where the text is drawn.
    void LayoutTitle();
    void LayoutUnits();
    void LayoutValue(const FWFont& font);
    void LayoutMax(const FWFont& font);
    void DrawText(FWDrawContext* context, const FWString& text, const FWRect& area);
    static FWFont NumberFont(FWDrawContext& context);

    FWRect fRowRect;
    FWStr<31> fTitle;
    FWStr<31> fUnits;
    FWStr<31> fValueText;
    FWStr<31> fMaxText;
    FWRect fTitleArea;
    FWRect fUnitArea;
    FWRect fValueArea;
    FWRect fMaxArea;
    ListNode<Process> fNode;
};

#endif
