// The Windows form of the drag manager: the system's drag and drop loop with a drag source
// that follows the framework's mouse button and a data object that carries the drag.

#include "FWDragManager.h"

#include "FWDrag.h"
#include "FWDragReceiveRegistryPACNT.h"
#include "Win32_ComObject.h"
#include "Win32_FWUtils.h"
#include "Win32_Windows.h"

#include <ole2.h>

#include <cstring>

// Ends the drag when the left button is released; Escape does not cancel it. The program
// sets its own cursor.
class DnDDragSourcePACImp : public Win32_ComObject<IDropSource> {
public:
    DnDDragSourcePACImp() : Win32_ComObject<IDropSource>(IID_IDropSource) {}

    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL, DWORD) override
    {
        return FWButtonIsDown() ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return S_OK; }
};

// Offers the drag in the drag format: a block that holds the drag's address, made with
// the object and freed with it.
class DnDDataPACImp : public Win32_ComObject<IDataObject> {
public:
    explicit DnDDataPACImp(FWDrag* drag)
        : Win32_ComObject<IDataObject>(IID_IDataObject), fBlock(GlobalAlloc(GMEM_FIXED, sizeof drag))
    {
        if (fBlock)
            std::memcpy(fBlock, &drag, sizeof drag);
    }
    ~DnDDataPACImp() override
    {
        if (fBlock)
            GlobalFree(fBlock);
    }

    HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override
    {
        if (!format || !medium || !IsDragFormat(*format) || !fBlock)
            return DV_E_FORMATETC;
        medium->tymed = TYMED_HGLOBAL;
        medium->hGlobal = fBlock;
        medium->pUnkForRelease = nullptr;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return S_OK; }
    // Only the drag format: a program asking for another must not think it is here.
    HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override
    {
        return format && IsDragFormat(*format) ? S_OK : DV_E_FORMATETC;
    }
    HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override
    {
        if (out)
            out->ptd = nullptr;
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD, IEnumFORMATETC**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override
    {
        return OLE_E_ADVISENOTSUPPORTED;
    }
    HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

private:
    static bool IsDragFormat(const FORMATETC& format)
    {
        return format.cfFormat == FWDragReceiveRegistryPACNT::DragFormat();
    }

    HGLOBAL fBlock;
};

namespace {

DnDDragSourcePACImp* gSource = nullptr;

} // namespace

void FWDragManager::Init()
{
    if (!gSource)
        gSource = new DnDDragSourcePACImp;
}

void FWDragManager::CleanUp()
{
    delete gSource;
    gSource = nullptr;
    FWDragReceiveRegistryPACNT::EndDrag();
}

int32_t FWDragManager::TrackDrag(FWEvent*, FWWindow*, FWDrag* drag)
{
    if (!drag || !gSource)
        return 0;
    DnDDataPACImp* data = new DnDDataPACImp(drag);
    FWDragReceiveRegistryPACNT::BeginDrag(drag, data);
    DWORD effect = DROPEFFECT_NONE;
    const HRESULT result = DoDragDrop(data, gSource, DROPEFFECT_COPY, &effect);
    // Only a drop that a receiver took is a drop.
    const bool dropped = result == DRAGDROP_S_DROP && FWDragReceiveRegistryPACNT::Dropped();
    FWDragReceiveRegistryPACNT::EndDrag();
    delete data;
    return dropped ? 2 : 0;
}

FWDrag* FWDragManager::CurrentDrag()
{
    return FWDragReceiveRegistryPACNT::CurrentDrag();
}
