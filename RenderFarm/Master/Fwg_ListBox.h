#ifndef FWG_LISTBOX_H
#define FWG_LISTBOX_H

#include "FWDynamicString.h"
#include "FWOutlineView.h"
#include "FWViewableNode.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class Fwg_ListBox;

// One row of the master's lists: text columns at fixed offsets from the row's left edge,
// with a check mark for the job's or slave's enabled state.
class Fwg_ListItem : public FWViewableNode {
public:
    Fwg_ListItem(const std::vector<int32_t>& offsets, const std::vector<std::string>& texts);

    const FWString& Name() const override;
    FWViewableNode* Next() const override;
    FWViewableNode* Previous() const override;
    bool HasCheckBox() const override { return true; }
    bool IsChecked() const override { return fChecked != 0; }
    bool IsCheckEnabled() const override { return true; }
    void SetChecked(bool checked) override { fChecked = checked ? 1 : 0; }
    bool IsSelected() const override { return fSelected != 0; }
    void SetSelected(bool selected) override { fSelected = selected ? 1 : 0; }
    void SelectOnly() override;
    // Each column through a 255-character string, so that a longer text is cut there.
    void DrawName(FWDrawContext* context, const FWPoint& baseline) override;
    int32_t NameWidth(FWDrawContext* context) override;

    void SetColumnText(int32_t column, const std::string& text);
    // The column's text as it is drawn.
    std::string ColumnText(int32_t column) const;
    int32_t ColumnOffset(int32_t column) const { return fOffsets[column]; }

private:
    friend class Fwg_ListBox;
    Fwg_ListBox* fOwner = nullptr;
    int32_t fIndex = 0;
    uint8_t fSelected = 0;
    uint8_t fChecked = 1;
    std::vector<int32_t> fOffsets;
    std::vector<std::string> fTexts;
};

// The outline view of one of the master's lists; it owns its rows.
class Fwg_ListBox : public FWOutlineView {
public:
    ~Fwg_ListBox() override;

    void Clear();
    void AppendItem(Fwg_ListItem* item);
    // The first selected row, or -1.
    int32_t SelectedIndex() const;
    Fwg_ListItem* ItemAt(int32_t index) const;
    int32_t ItemCount() const { return static_cast<int32_t>(fItems.size()); }

private:
    std::vector<std::unique_ptr<Fwg_ListItem>> fItems;
};

#endif
