#ifndef FWCLIPBOARD_H
#define FWCLIPBOARD_H

#include "FWClipboardData.h"

#include <cstdint>
#include <typeinfo>
#include <vector>

// The program's own clipboard: typed items, at most one of each exact class, in the order
// they were first stored. It owns its items. The application exchanges it with the Windows
// clipboard when it is deactivated and activated (text as CF_TEXT, pictures as bitmaps);
// the exchange carries only what changed since the last one, so that neither an empty
// clipboard here nor an old text of ours overwrites what the user copied elsewhere.
//
// One clipboard per process, made on first use; user-interface thread only.
class FWClipboard {
public:
    static FWClipboard& Instance();
    virtual ~FWClipboard();

    // Replaces the item of the same class in its place, or appends; takes ownership.
    void PutData(FWClipboardData* item);
    // The item of exactly that class, or null; it stays the clipboard's.
    FWClipboardData* FindData(const std::type_info& type) const;
    bool HasData(const std::type_info& type) const { return FindData(type) != nullptr; }
    template <class T>
    T* FindData() const
    {
        return static_cast<T*>(FindData(typeid(T)));
    }
    template <class T>
    bool HasData() const
    {
        return FindData(typeid(T)) != nullptr;
    }
    // The n-th item from 0, or null.
    FWClipboardData* GetItem(int32_t n) const;
    const std::vector<FWClipboardData*>& GetItems() const { return fItems; }
    void Clear();

    // The Windows clipboard into this one: text wins over a picture; an empty or unreadable
    // Windows clipboard leaves this one as it was.
    void ImportFromSystem();
    // This clipboard onto the Windows one (its text, else its picture), when it changed
    // since the last exchange.
    void ExportToSystem();

private:
    FWClipboard();
    FWClipboard(const FWClipboard&) = delete;
    FWClipboard& operator=(const FWClipboard&) = delete;

    // Run by the constructor; nothing on Windows.
    void PlatformInit();

    std::vector<FWClipboardData*> fItems;
    // Counts the changes; the count at the last exchange tells whether there is anything
    // to export.
    uint32_t fChanges;
    uint32_t fExchanged;
};

#endif
