#ifndef WIN32_COMOBJECT_H
#define WIN32_COMOBJECT_H

#include "Win32_Windows.h"

#include <ole2.h>

// The IUnknown part of the framework's OLE objects: each answers for IUnknown and its one
// interface, and counts references without ever deleting itself, since its owner deletes
// it (the drop targets live as long as a window is registered, the drag's objects as long
// as the drag). The count starts at one, the owner's.
template <class Interface>
class Win32_ComObject : public Interface {
public:
    explicit Win32_ComObject(const IID& iid) : fIid(iid), fReferences(1) {}
    virtual ~Win32_ComObject() = default;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, fIid)) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return static_cast<ULONG>(++fReferences); }
    ULONG STDMETHODCALLTYPE Release() override { return static_cast<ULONG>(--fReferences); }

private:
    Win32_ComObject(const Win32_ComObject&) = delete;
    Win32_ComObject& operator=(const Win32_ComObject&) = delete;

    const IID& fIid;
    LONG fReferences;
};

#endif
