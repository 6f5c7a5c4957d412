/*
 * Reads a program's document types from numbered strings, keeps them in one shared list and writes
 * them to the registry. Load fills that list through LoadFrom, with the string table as source,
 * and then registers it. The extension check and Records read the same list, so both find nothing
 * until a load has run. Registration names each type after the program's file name and takes the
 * icon and open command from its full path.
 */
#include "Win32_FileTypes.h"

#include "Win32_Windows.h"

#include <cstdlib>
#include <cstring>

namespace {

std::vector<FileTypeRecord>& List()
{
    static std::vector<FileTypeRecord> list;
    return list;
}

bool LoadProgramString(void*, int id, char* buffer, int size)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // LoadStringA returns the number of characters copied, so an empty string counts as missing
    // here, just like an absent id.
    return LoadStringA(instance, static_cast<UINT>(id), buffer, size) > 0;
}

// Digits only, and more than zero; at most nine of them fit the count's buffer anyway.
bool PositiveNumber(const char* text, long& value)
{
    value = 0;
    if (!*text)
        return false;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9')
            return false;
        // Builds the value digit by digit: "12" gives 1, then 1 * 10 + 2 = 12. Signs and spaces
        // are refused above, and "0" fails the last test.
        value = value * 10 + (*c - '0');
    }
    return value > 0;
}

HKEY CreateKey(const std::string& name)
{
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, name.c_str(), 0, const_cast<char*>(""),
                        REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                        nullptr) != ERROR_SUCCESS)
        return nullptr;
    return key;
}

void SetDefault(HKEY key, const std::string& value)
{
    // The size of a REG_SZ value includes its closing zero, hence the extra one.
    RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
}

void WriteKey(const std::string& name, const std::string& value)
{
    if (HKEY key = CreateKey(name)) {
        SetDefault(key, value);
        RegCloseKey(key);
    }
}

} // namespace

void Win32_FileTypeList::Load()
{
    LoadFrom(LoadProgramString, nullptr);
    Win32_RegisterFileTypes(List());
}

void Win32_FileTypeList::LoadFrom(StringSource strings, void* context)
{
    std::vector<FileTypeRecord>& list = List();
    // Cleared before anything can fail, so a reload without a usable count leaves an empty list,
    // not the old one.
    list.clear();
    char countText[10] = {};
    if (!strings(context, 1, countText, sizeof countText))
        return;
    long count = 0;
    if (!PositiveNumber(countText, count))
        return;
    for (long i = 0; i < count; ++i) {
        char extension[10] = {};
        char icon[10] = {};
        char description[100] = {};
        // Entry 0 takes strings 2, 3 and 4, entry 1 takes 5, 6 and 7; string 1 is the count.
        const int first = static_cast<int>(3 * i + 2);
        if (!strings(context, first, extension, sizeof extension) ||
            !strings(context, first + 1, icon, sizeof icon) ||
            !strings(context, first + 2, description, sizeof description))
            break;
        FileTypeRecord record;
        // Written with its point, as in .img.
        record.extension = extension[0] ? extension + 1 : "";
        // An extension that is only a point drops this entry, but the later ones are still read.
        if (record.extension.empty())
            continue;
        record.iconIndex = std::atoi(icon);
        record.description = description;
        list.push_back(record);
    }
}

bool Win32_FileTypeList::IsRegisteredExtension(const char* path)
{
    if (!path)
        return false;
    const char* dot = std::strrchr(path, '.');
    if (!dot)
        return false;
    for (const FileTypeRecord& record : List()) {
        // "PICTURE.IMG" matches a record "img". A path ending in its point matches nothing, since
        // LoadFrom keeps no empty extension.
        if (_stricmp(dot + 1, record.extension.c_str()) == 0)
            return true;
    }
    return false;
}

const std::vector<FileTypeRecord>& Win32_FileTypeList::Records()
{
    return List();
}

std::string Win32_ProgramPath()
{
    // The module's own file name: the first argument of the command line is whatever the
    // starter wrote there, not necessarily a path to the program.
    std::vector<char> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0)
            return std::string();
        // A length equal to the buffer size means the path was cut, so only a shorter one is
        // accepted.
        if (length < buffer.size())
            return std::string(buffer.data(), length);
        // Doubling from 260 reaches 33280, the last size tried before giving up with an empty
        // path.
        if (buffer.size() >= 32768)
            return std::string();
        buffer.resize(buffer.size() * 2);
    }
}

std::string Win32_ProgramBaseName()
{
    const std::string path = Win32_ProgramPath();
    const size_t slash = path.find_last_of('\\');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    // Only the last extension goes: "tools.v2.exe" becomes "tools.v2".
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos)
        name.erase(dot);
    return name;
}

void Win32_RegisterFileTypes(const std::vector<FileTypeRecord>& list)
{
    const std::string base = Win32_ProgramBaseName();
    for (const FileTypeRecord& record : list)
        Win32_RegisterFileType(base.c_str(), record.extension.c_str(), record.iconIndex,
                               record.description.c_str());
}

void Win32_RegisterFileType(const char* base, const char* extension, int iconIndex,
                            const char* description)
{
    if (!base || !extension || !*extension)
        return;
    const std::string program = Win32_ProgramPath();
    // Base "Paint" and extension "img" give the type "Paint_img", which the key ".img" then names.
    const std::string type = std::string(base) + "_" + extension;
    WriteKey(std::string(".") + extension, type);

    // Opened here and not through WriteKey, so that a failure stops before the subkeys are tried.
    HKEY typeKey = CreateKey(type);
    if (!typeKey)
        return;
    SetDefault(typeKey, description ? description : "");
    RegCloseKey(typeKey);
    WriteKey(type + "\\DefaultIcon", program + "," + std::to_string(iconIndex));
    // Quoted, so that a program path with spaces stays one path.
    WriteKey(type + "\\shell\\open\\command", "\"" + program + "\"");
    WriteKey(type + "\\shell\\open\\ddeexec", "[Open(%1)]");
    WriteKey(type + "\\shell\\open\\ddeexec\\application", "Myserver");
    WriteKey(type + "\\shell\\open\\ddeexec\\topic", "system");
}
