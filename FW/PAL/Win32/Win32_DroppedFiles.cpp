/*
 * Turns files dropped on a window into open requests. OLE reports a drag to the shared target,
 * which accepts data in the CF_HDROP format; Drop and DnDFileRetriever_OpenDroppedFiles both read
 * the names with DnDFileRetriever_ReadNames and pass them to QueueNames. The target and the
 * registration count are shared by the registered windows, and each DnDFileRetriever_Register
 * needs its own DnDFileRetriever_Revoke, since the last one deletes the target.
 */
#include "Win32_DroppedFiles.h"

#include "FS_Locator.h"
#include "Win32_FWUtils.h"

#include <cwchar>

namespace {

DnDFileDropTargetPACImp* gTarget = nullptr;
int gRegistrations = 0;

FORMATETC FileListFormat()
{
    FORMATETC format = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return format;
}

// A list of zero-terminated names ends with an empty one (a lone zero for no names).
template <class C>
bool ListEnds(const C* names, size_t count)
{
    // Two zeros in a row end the list, or one at the very start. In "a", 0, "b", 0, 0 the zero at
    // index 1 only ends a name, and the one at index 3 ends the list because index 4 is zero too.
    for (size_t i = 0; i < count; ++i) {
        if (names[i] == 0 && (i == 0 || (i + 1 < count && names[i + 1] == 0)))
            return true;
    }
    return false;
}

// Whether the names of the block end inside it: a list comes from other programs, and the
// system's readers trust its offsets.
bool IsWellFormed(HGLOBAL block)
{
    const SIZE_T size = GlobalSize(block);
    if (size < sizeof(DROPFILES))
        return false;
    const DROPFILES* header = static_cast<const DROPFILES*>(GlobalLock(block));
    if (!header)
        return false;
    // An offset past the block would make the subtraction below wrap round and send the scan
    // outside the block.
    bool ok = header->pFiles >= sizeof(DROPFILES) && header->pFiles < size;
    if (ok) {
        const char* names = reinterpret_cast<const char*>(header) + header->pFiles;
        const size_t bytes = size - header->pFiles;
        ok = header->fWide ? ListEnds(reinterpret_cast<const wchar_t*>(names), bytes / sizeof(wchar_t))
                           : ListEnds(names, bytes);
    }
    GlobalUnlock(block);
    return ok;
}

void QueueNames(const std::vector<std::string>& names)
{
    for (const std::string& name : names) {
        Quarrix::FS_Locator locator;
        Quarrix::FS_PathToLocator(locator, name.c_str());
        FWQueueOpenRequest(locator);
    }
}

} // namespace

HRESULT STDMETHODCALLTYPE DnDFileDropTargetPACImp::DragEnter(IDataObject* data, DWORD, POINTL,
                                                             DWORD* effect)
{
    FORMATETC format = FileListFormat();
    const bool files = data && data->QueryGetData(&format) == S_OK;
    // The call succeeds either way; a refusal shows only in the effect.
    if (effect)
        *effect = files ? DROPEFFECT_COPY : DROPEFFECT_NONE;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE DnDFileDropTargetPACImp::DragOver(DWORD, POINTL, DWORD* effect)
{
    if (effect && *effect != DROPEFFECT_NONE)
        *effect = DROPEFFECT_COPY;
    return S_OK;
}

HRESULT STDMETHODCALLTYPE DnDFileDropTargetPACImp::DragLeave()
{
    return S_OK;
}

HRESULT STDMETHODCALLTYPE DnDFileDropTargetPACImp::Drop(IDataObject* data, DWORD, POINTL,
                                                        DWORD*)
{
    if (!data)
        return S_OK;
    FORMATETC format = FileListFormat();
    STGMEDIUM medium = {};
    if (data->GetData(&format, &medium) != S_OK)
        return S_OK;
    if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
        std::vector<std::string> names;
        DnDFileRetriever_ReadNames(static_cast<HDROP>(medium.hGlobal), names);
        QueueNames(names);
    }
    // The medium is ours now, whoever allocated it.
    ReleaseStgMedium(&medium);
    return S_OK;
}

void DnDFileRetriever_Register(HWND window)
{
    if (!gTarget)
        gTarget = new DnDFileDropTargetPACImp;
    ++gRegistrations;
    RegisterDragDrop(window, gTarget);
}

void DnDFileRetriever_Revoke(HWND window)
{
    // A surplus call does nothing, so the count cannot fall below zero.
    if (gRegistrations <= 0)
        return;
    // OLE holds the target until the window is revoked, so this comes before the delete.
    RevokeDragDrop(window);
    if (gRegistrations == 1) {
        delete gTarget;
        gTarget = nullptr;
    }
    --gRegistrations;
}

DnDFileDropTargetPACImp* DnDFileRetriever_Target()
{
    return gTarget;
}

void DnDFileRetriever_ReadNames(HDROP drop, std::vector<std::string>& names)
{
    names.clear();
    if (!drop || !IsWellFormed(reinterpret_cast<HGLOBAL>(drop)))
        return;
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        const UINT length = DragQueryFileA(drop, i, nullptr, 0);
        // The reported length leaves out the terminating zero, for which the buffer needs one more
        // byte: a name of 8 characters gets 9, and the resize cuts the string back to the 8 that
        // were copied.
        std::string name(static_cast<size_t>(length) + 1, '\0');
        const UINT read = DragQueryFileA(drop, i, &name[0], length + 1);
        name.resize(read);
        if (!name.empty())
            names.push_back(name);
    }
}

void DnDFileRetriever_OpenDroppedFiles(HDROP drop)
{
    if (!drop)
        return;
    std::vector<std::string> names;
    // The names are copied out first, because DragFinish frees the block they stand in.
    DnDFileRetriever_ReadNames(drop, names);
    DragFinish(drop);
    QueueNames(names);
}
