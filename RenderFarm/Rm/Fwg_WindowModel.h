#ifndef FWG_WINDOWMODEL_H
#define FWG_WINDOWMODEL_H

#include <cstdint>
#include <string>
#include <vector>

// The texts of one list row in column order: a job's name, status and completion, or a
// slave's name, frame and status.
struct Fwg_ListRow {
    std::string columns[3];
};

// What the window must show since it last applied the model: the control writes here and
// the window applies it in one go, so that many changes in one event cost one refresh. Rows
// match the job and slave lists by position; adding or removing a row rebuilds its list,
// changing one redraws it alone.
class Fwg_WindowModel {
public:
    void AddJobRow(const Fwg_ListRow& row);
    void RemoveJobRow(int32_t index);
    void SetJobRow(int32_t index, int32_t column, const std::string& text);
    void SetJobEnabled(int32_t index, bool enabled);

    void AddSlaveRow(const Fwg_ListRow& row);
    void RemoveSlaveRow(int32_t index);
    void SetSlaveRow(int32_t index, int32_t column, const std::string& text);
    void SetSlaveEnabled(int32_t index, bool enabled);

    void AddMessage(const std::string& text) { fMessages.push_back(text); }
    void SetGoTitle(const std::string& title);

    int32_t JobCount() const { return static_cast<int32_t>(fJobRows.size()); }
    const Fwg_ListRow& JobRow(int32_t index) const { return fJobRows[index]; }
    bool JobsRebuild() const { return fJobsRebuild; }
    bool JobRowChanged(int32_t index) const { return fJobChanged[index] != 0; }
    bool JobEnabled(int32_t index) const { return fJobEnabled[index] != 0; }

    int32_t SlaveCount() const { return static_cast<int32_t>(fSlaveRows.size()); }
    const Fwg_ListRow& SlaveRow(int32_t index) const { return fSlaveRows[index]; }
    bool SlavesRebuild() const { return fSlavesRebuild; }
    bool SlaveRowChanged(int32_t index) const { return fSlaveChanged[index] != 0; }
    bool SlaveEnabled(int32_t index) const { return fSlaveEnabled[index] != 0; }

    int32_t MessageCount() const { return static_cast<int32_t>(fMessages.size()); }
    const std::string& Message(int32_t index) const { return fMessages[index]; }
    bool TitleChanged() const { return fTitleChanged; }
    const std::string& Title() const { return fTitle; }

    // After the window applied everything: no rebuild, no changed row, no title, no messages.
    void ClearChanges();

private:
    bool fJobsRebuild = false;
    std::vector<uint8_t> fJobChanged;
    std::vector<Fwg_ListRow> fJobRows;
    std::vector<uint8_t> fJobEnabled;
    bool fSlavesRebuild = false;
    std::vector<uint8_t> fSlaveChanged;
    std::vector<Fwg_ListRow> fSlaveRows;
    std::vector<uint8_t> fSlaveEnabled;
    std::vector<std::string> fMessages;
    bool fTitleChanged = false;
    std::string fTitle;
};

#endif
