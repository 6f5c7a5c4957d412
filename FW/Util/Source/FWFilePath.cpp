#include "FWFilePath.h"

#include <cstdio>
#include <cstring>
#include <direct.h>
#include <sys/stat.h>

namespace {

// The position of the last separator, or -1.
int32_t LastSeparator(const FWString& text, char separator)
{
    for (int32_t i = text.Length() - 1; i >= 0; --i)
        if (*text.CharAt(i) == separator)
            return i;
    return -1;
}

void ReplaceAll(FWString& text, char from, char to)
{
    for (int32_t i = 0; i < text.Length(); ++i)
        if (*text.CharPtr(i) == from)
            *text.CharPtr(i) = to;
}

bool StatPath(const FWString& path, struct _stat& info)
{
    if (path.Length() == 0)
        return false;
    if (_stat(path.CStr(), &info) == 0)
        return true;
    // The run time's _stat rejects a folder named with a trailing separator ("C:\Temp\",
    // as the system itself names the temporary folder); ask again without it. A root such
    // as "C:\" is left alone, since "C:" means the drive's current folder.
    int32_t last = path.Length() - 1;
    char end = *path.CharAt(last);
    if (last == 0 || (end != '\\' && end != '/') || *path.CharAt(last - 1) == ':')
        return false;
    FWDynamicString folder(last, path.CStr());
    return _stat(folder.CStr(), &info) == 0 && (info.st_mode & _S_IFDIR) != 0;
}

} // namespace

FWFilePath::FWFilePath(const char* text) : FWDynamicString(text), fSeparator('\\')
{
}

FWFilePath::FWFilePath(const FWFilePath& other) : FWDynamicString(other), fSeparator(other.fSeparator)
{
}

FWFilePath& FWFilePath::operator=(const FWFilePath& other)
{
    FWString::Set(other);
    fSeparator = other.fSeparator;
    return *this;
}

bool FWFilePath::operator==(const FWFilePath& other) const
{
    return FWString::operator==(other);
}

bool FWFilePath::operator!=(const FWFilePath& other) const
{
    return Length() != other.Length() ||
           std::memcmp(CStr(), other.CStr(), static_cast<size_t>(Length())) != 0;
}

void FWFilePath::Set(const char* text)
{
    SetIfNotNull(text);
}

void FWFilePath::GetLeafName(FWString& leaf) const
{
    int32_t at = LastSeparator(*this, fSeparator);
    if (at < 0)
        leaf.SetLength(0);
    else
        leaf.SetBytes(Length() - at - 1, CharAt(at + 1));
}

void FWFilePath::SetLeafName(const char* leaf)
{
    if (!leaf)
        return;
    if (LastSeparator(*this, fSeparator) < 0)
        FWString::Set(leaf);
    else
        ReplaceLeaf(leaf);
}

void FWFilePath::RemoveLeaf()
{
    int32_t at = LastSeparator(*this, fSeparator);
    SetLength(at < 0 ? 0 : at);
}

bool FWFilePath::ReplaceLeaf(const char* leaf)
{
    if (!leaf)
        return false;
    FWDynamicString saved(leaf);  // the leaf may point into this path
    // A leaf directly under the root (\b.txt) keeps its root: removing the leaf would
    // leave an empty path, and the new leaf would become a relative name.
    if (LastSeparator(*this, fSeparator) == 0)
        SetLength(1);
    else
        RemoveLeaf();
    Append(saved.CStr());
    return true;
}

void FWFilePath::Append(const char* component)
{
    if (!component)
        return;
    // An empty path takes the component as it is: there is no folder to separate it from,
    // and a leading separator would turn a relative name into a rooted one.
    if (Length() == 0) {
        FWString::Set(component);
        return;
    }
    FWDynamicString saved(component);  // the component may point into this path
    bool endsWithSeparator = *CharAt(Length() - 1) == fSeparator;
    bool startsWithSeparator = saved.Length() > 0 && *saved.CharAt(0) == fSeparator;
    if (endsWithSeparator && startsWithSeparator) {
        AppendBytes(saved.Length() - 1, saved.CharAt(1));
        return;
    }
    if (!endsWithSeparator && !startsWithSeparator)
        FWString::Append(fSeparator);
    FWString::Append(saved);
}

void FWFilePath::SetSeparator(char c)
{
    ReplaceAll(*this, fSeparator, c);
    fSeparator = c;
}

void FWFilePath::ConvertSeparators(char c)
{
    ReplaceAll(*this, c, fSeparator);
}

bool FWFilePath::Exists() const
{
    struct _stat info;
    return StatPath(*this, info);
}

bool FWFilePath::IsFile() const
{
    struct _stat info;
    return StatPath(*this, info) && (info.st_mode & _S_IFREG) != 0;
}

bool FWFilePath::IsDirectory() const
{
    struct _stat info;
    return StatPath(*this, info) && (info.st_mode & _S_IFDIR) != 0;
}

bool FWFilePath::Delete() const
{
    return Length() > 0 && std::remove(CStr()) == 0;
}

bool FWFilePath::MakeDirectory() const
{
    return Length() > 0 && _mkdir(CStr()) == 0;
}
