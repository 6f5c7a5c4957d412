#ifndef WIN32_DROPPEDFILES_H
#define WIN32_DROPPEDFILES_H

#include "Win32_ComObject.h"
#include "Win32_Windows.h"

#include <ole2.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string>
#include <vector>

// Files dragged from the shell onto the frame window: its drop target takes the file
// list (CF_HDROP) and queues an open request for each file. One target object serves every
// window registered for it; it lives while a registration does.

// The shared target of the shell's file drops; its life is the registration count's.
class DnDFileDropTargetPACImp : public Win32_ComObject<IDropTarget> {
public:
    DnDFileDropTargetPACImp() : Win32_ComObject<IDropTarget>(IID_IDropTarget) {}

    // Copy when the data holds a file list, none otherwise.
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point,
                                        DWORD* effect) override;
    // Any proposed effect becomes copy; none stays none.
    HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override;
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point,
                                   DWORD* effect) override;
};

void DnDFileRetriever_Register(HWND window);
void DnDFileRetriever_Revoke(HWND window);
// The shared target, null while no window is registered.
DnDFileDropTargetPACImp* DnDFileRetriever_Target();
// Queues an open request for each file of the list, then releases the list (DragFinish).
void DnDFileRetriever_OpenDroppedFiles(HDROP drop);
// The file names of a list. A block too short for its header, or whose names do not end
// inside it, gives none.
void DnDFileRetriever_ReadNames(HDROP drop, std::vector<std::string>& names);

#endif
