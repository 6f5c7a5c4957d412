/*
 * Gathers changes to the job and slave lists, the title and the messages until ClearChanges. Each
 * list is three vectors kept in step (rows, changed marks, enabled marks) and a rebuild flag, and
 * the helpers at the top do the same work for both lists. Rows and enabled marks outlive
 * ClearChanges; the rest is reset by it.
 */
#include "Fwg_WindowModel.h"

namespace {

void AddRow(std::vector<Fwg_ListRow>& rows, std::vector<uint8_t>& changed,
            std::vector<uint8_t>& enabled, bool& rebuild, const Fwg_ListRow& row)
{
    rows.push_back(row);
    // Not marked as changed, since the rebuild flag covers the whole list.
    changed.push_back(0);
    enabled.push_back(1);
    rebuild = true;
}

void RemoveRow(std::vector<Fwg_ListRow>& rows, std::vector<uint8_t>& changed,
               std::vector<uint8_t>& enabled, bool& rebuild, int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(rows.size()))
        return;
    rows.erase(rows.begin() + index);
    // Both marks go with the row, or each later row would take over the marks of the one before
    // it.
    changed.erase(changed.begin() + index);
    enabled.erase(enabled.begin() + index);
    rebuild = true;
}

void SetRow(std::vector<Fwg_ListRow>& rows, std::vector<uint8_t>& changed, int32_t index,
            int32_t column, const std::string& text)
{
    if (index < 0 || index >= static_cast<int32_t>(rows.size()) || column < 0 || column > 2)
        return;
    rows[index].columns[column] = text;
    changed[index] = 1;
}

// Sets neither a changed mark nor the rebuild flag, so the change shows in the enabled mark alone.
// An index out of range is ignored.
void SetMark(std::vector<uint8_t>& enabled, int32_t index, bool value)
{
    if (index >= 0 && index < static_cast<int32_t>(enabled.size()))
        enabled[index] = value ? 1 : 0;
}

} // namespace

void Fwg_WindowModel::AddJobRow(const Fwg_ListRow& row)
{
    AddRow(fJobRows, fJobChanged, fJobEnabled, fJobsRebuild, row);
}

void Fwg_WindowModel::RemoveJobRow(int32_t index)
{
    RemoveRow(fJobRows, fJobChanged, fJobEnabled, fJobsRebuild, index);
}

void Fwg_WindowModel::SetJobRow(int32_t index, int32_t column, const std::string& text)
{
    SetRow(fJobRows, fJobChanged, index, column, text);
}

void Fwg_WindowModel::SetJobEnabled(int32_t index, bool enabled)
{
    SetMark(fJobEnabled, index, enabled);
}

void Fwg_WindowModel::AddSlaveRow(const Fwg_ListRow& row)
{
    AddRow(fSlaveRows, fSlaveChanged, fSlaveEnabled, fSlavesRebuild, row);
}

void Fwg_WindowModel::RemoveSlaveRow(int32_t index)
{
    RemoveRow(fSlaveRows, fSlaveChanged, fSlaveEnabled, fSlavesRebuild, index);
}

void Fwg_WindowModel::SetSlaveRow(int32_t index, int32_t column, const std::string& text)
{
    SetRow(fSlaveRows, fSlaveChanged, index, column, text);
}

void Fwg_WindowModel::SetSlaveEnabled(int32_t index, bool enabled)
{
    SetMark(fSlaveEnabled, index, enabled);
}

void Fwg_WindowModel::SetGoTitle(const std::string& title)
{
    fTitle = title;
    fTitleChanged = true;
}

void Fwg_WindowModel::ClearChanges()
{
    fJobsRebuild = false;
    fSlavesRebuild = false;
    // Assigning the present size zeroes the marks but keeps one per row, which SetRow needs: it
    // checks the index against the rows only.
    fJobChanged.assign(fJobChanged.size(), 0);
    fSlaveChanged.assign(fSlaveChanged.size(), 0);
    fTitleChanged = false;
    // The text goes with its flag, so Title means something only while TitleChanged is true.
    fTitle.clear();
    fMessages.clear();
}
