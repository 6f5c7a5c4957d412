/*
 * Keeps the owned items in a vector and replaces them by exact class, counting changes as it goes.
 */
#include "FWClipboard.h"

FWClipboard& FWClipboard::Instance()
{
    static FWClipboard clipboard;
    return clipboard;
}

FWClipboard::FWClipboard() : fChanges(0), fExchanged(0)
{
    PlatformInit();
}

FWClipboard::~FWClipboard()
{
    for (FWClipboardData* item : fItems)
        delete item;
}

void FWClipboard::PutData(FWClipboardData* item)
{
    if (!item)
        return;
    // Putting a held item again counts too, though the list stays the same.
    ++fChanges;
    for (FWClipboardData*& held : fItems) {
        // The pointer is compared before the class, since replacing an item by itself would delete
        // it.
        if (held == item)
            return;
        if (typeid(*held) == typeid(*item)) {
            delete held;
            held = item;
            return;
        }
    }
    fItems.push_back(item);
}

FWClipboardData* FWClipboard::FindData(const std::type_info& type) const
{
    for (FWClipboardData* item : fItems) {
        if (typeid(*item) == type)
            return item;
    }
    return nullptr;
}

FWClipboardData* FWClipboard::GetItem(int32_t n) const
{
    if (n < 0 || static_cast<size_t>(n) >= fItems.size())
        return nullptr;
    return fItems[static_cast<size_t>(n)];
}

void FWClipboard::Clear()
{
    // Clearing an empty clipboard is no change and is not counted.
    if (fItems.empty())
        return;
    ++fChanges;
    for (FWClipboardData* item : fItems)
        delete item;
    fItems.clear();
}
