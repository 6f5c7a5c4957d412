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

    // The text after the last separator; empty without one.
    void GetLeafName(FWString& leaf) const;
    // Replaces the leaf, or the whole text when there is no separator. A null leaf does
    // nothing; a leaf directly under the root (\a) keeps the root separator.
    void SetLeafName(const char* leaf);
    // Cuts the text before its last separator; empty without one.
    void RemoveLeaf();
    // As SetLeafName on a path with a separator; false for a null leaf.
    bool ReplaceLeaf(const char* leaf);
    // Joins with exactly one separator between. An empty path takes the component as it is.
    void Append(const char* component);
    void Append(const FWString& component) { Append(component.CStr()); }

    char GetSeparator() const { return fSeparator; }
    void SetSeparator(char c);
    void ConvertSeparators(char c);

    // On the run time's _stat, remove and _mkdir; the empty path is never on disk. A
    // folder named with a trailing separator counts as that folder.
    bool Exists() const;
    bool IsFile() const;
    bool IsDirectory() const;
    bool Delete() const;
    bool MakeDirectory() const;

private:
    char fSeparator;
};

#endif
