/*
 * Carries the slave list between runs: Fwg_StorePrefs copies it into an Fwg_Prefs and writes that,
 * and Fwg_ApplyPrefs reads it back and adds each slave again. Slave 0 is kept apart as a single
 * enabled flag, because it is in the list before the file is applied; the stored entries are the
 * slaves from 1 on. Read and Write must keep the same field order, as nothing in the file marks
 * the fields. Read lets failures through for Fwg_ApplyPrefs to report, while Write swallows them.
 */
#include "Fwg_Prefs.h"

#include "FS_Locator.h"
#include "FS_LocatorRegistry.h"
#include "FS_Util.h"
#include "Strm_EndianStream.h"
#include "Strm_FileStream.h"
#include "Strm_TempFileStream.h"

namespace {

const uint32_t kWrittenVersion = 2;
const size_t kMaxField = 0xFFFF;

} // namespace

void Fwg_PrefsLocator(Quarrix::FS_Locator& locator)
{
    Quarrix::FS_GetStandardFolder(Quarrix::kFS_PreferencesDirectoryID, locator);
    locator.AppendComponent("DrovemarkPrefs");
}

void Fwg_Prefs::AddSlave(const std::string& name, bool enabled)
{
    fNames.push_back(name);
    fEnabled.push_back(enabled ? 1 : 0);
}

void Fwg_Prefs::Read()
{
    Quarrix::FS_Locator location;
    Fwg_PrefsLocator(location);
    if (!Quarrix::FS_FileExists(location))
        return;
    Quarrix::Strm_FileStream file(location, 0, false);
    Quarrix::Strm_EndianStream in(file, 0);
    // Read into a copy so that a file cut short changes nothing.
    Fwg_Prefs read;
    uint32_t version = static_cast<uint32_t>(in.GetLong());
    // The short circuit matters: a file below version 2 has no such byte, and reading one would
    // shift every field after it. Its local slave counts as enabled.
    read.fLocalEnabled = version < 2 || in.GetByte() != 0;
    uint16_t count = static_cast<uint16_t>(in.GetShort());
    for (uint16_t i = 0; i < count; ++i) {
        uint16_t length = static_cast<uint16_t>(in.GetShort());
        std::string name(length, '\0');
        // The name's bytes come straight from the file, around the endian stream, so this relies
        // on that stream reading nothing ahead.
        if (length > 0)
            file.Read(&name[0], length);
        bool enabled = in.GetByte() != 0;
        read.AddSlave(name, enabled);
    }
    *this = read;
}

void Fwg_Prefs::Write() const
{
    try {
        Quarrix::FS_Locator location;
        Fwg_PrefsLocator(location);
        Quarrix::Strm_TempFileStream writer(location, 1, false);
        Quarrix::Strm_EndianStream out(writer.GetStream(), 0);
        std::vector<size_t> stored;
        // The indices are gathered first because the count is written before the entries and must
        // match them exactly.
        for (size_t i = 0; i < fNames.size() && stored.size() < kMaxField; ++i)
            if (fNames[i].size() <= kMaxField)
                stored.push_back(i);
        out.PutLong(static_cast<int32_t>(kWrittenVersion));
        out.PutByte(fLocalEnabled ? 1 : 0);
        // The cast keeps the 16 bits: 40000 goes out as -25536, and Read's cast to uint16_t makes
        // it 40000 again.
        out.PutShort(static_cast<int16_t>(stored.size()));
        for (size_t i : stored) {
            out.PutShort(static_cast<int16_t>(fNames[i].size()));
            if (!fNames[i].empty())
                writer.GetStream().Write(fNames[i].data(), static_cast<uint32_t>(fNames[i].size()));
            out.PutByte(fEnabled[i] ? 1 : 0);
        }
        writer.Commit();
    } catch (...) {
        // The old file stays; the next run starts from it.
    }
}

void Fwg_ApplyPrefs(Fwg_SlaveList& slaves, const std::function<void(const char*)>& show)
{
    Fwg_Prefs prefs;
    try {
        prefs.Read();
    } catch (...) {
        show("Sorry, the preferences couldn't be read. The slave IP addresses will have to be "
             "entered again.");
        return;
    }
    slaves.SetSlaveEnabled(0, prefs.IsLocalEnabled());
    int32_t failures = 0;
    for (int32_t i = 0; i < prefs.Count(); ++i) {
        try {
            slaves.AddSlave(prefs.Name(i).c_str());
        } catch (...) {
            ++failures;
            continue;
        }
        // The new slave is taken to be the last one. An index worked out from i would be wrong
        // after a failure: if the second of three entries fails, the third has i = 2 and becomes
        // slave 2, not 3.
        slaves.SetSlaveEnabled(slaves.SlaveCount() - 1, prefs.IsEnabled(i));
    }
    if (failures == 1)
        show("One of the slave IP addresses couldn't be read from the preference file and must "
             "be entered again.");
    else if (failures > 1)
        show("Some slave IP addresses couldn't be read from the preference file and must be "
             "entered again.");
}

void Fwg_StorePrefs(const Fwg_SlaveList& slaves)
{
    try {
        Fwg_Prefs prefs;
        prefs.SetLocalEnabled(slaves.SlaveCount() > 0 && slaves.IsSlaveEnabled(0));
        for (int32_t i = 1; i < slaves.SlaveCount(); ++i)
            prefs.AddSlave(slaves.SlaveName(i), slaves.IsSlaveEnabled(i));
        prefs.Write();
    } catch (...) {
    }
}
