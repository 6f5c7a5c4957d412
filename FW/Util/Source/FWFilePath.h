#ifndef FWFILEPATH_H
#define FWFILEPATH_H

#include "FWDynamicString.h"

// A file path: a dynamic string with a separator ('\\' by default) and the few path
// operations the framework needs, on the C library's file functions. File-system failures
// show up as false answers; nothing here throws.
class FWFilePath : public FWDynamicString {
public:
    FWFilePath(const char* text = nullptr);
    FWFilePath(const FWFilePath& other);
    FWFilePath& operator=(const FWFilePath& other);

    bool operator==(const FWFilePath& other) const;
    bool operator!=(const FWFilePath& other) const;

    void Set(const char* text);
    using FWString::Set;

    void GetLeafName(FWString& leaf) const;
    void SetLeafName(const char* leaf);
    void RemoveLeaf();
    bool ReplaceLeaf(const char* leaf);
    void Append(const char* component);
    void Append(const FWString& component) { Append(component.CStr()); }

    char GetSeparator() const { return fSeparator; }
    void SetSeparator(char c);
    void ConvertSeparators(char c);

    bool Exists() const;
    bool IsFile() const;
    bool IsDirectory() const;
    bool Delete() const;
    bool MakeDirectory() const;

private:
    char fSeparator;
};

#endif
