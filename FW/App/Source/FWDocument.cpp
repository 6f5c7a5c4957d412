/*
 * Ties a document to the application and to its windows. The constructor registers it with the
 * application; the destructor takes it off again and then deletes the windows still in
 * fWindowList. AddWindow and RemoveWindow keep that list and the application's in step, and Notify
 * and NotifyWindows walk it to pass messages on.
 */
#include "FWDocument.h"

#include "FWApp.h"
#include "FWString.h"
#include "FWWindow.h"

FWDocument::FWDocument()
    : fWindowList(false), fApplication(FWApp::Instance()), fDirty(false)
{
    // The derived part does not exist yet, so a virtual call the application makes back during
    // these two calls reaches FWDocument's own version.
    fApplication->SetFrontDocument(this);
    fApplication->AddDocument(this);
}

namespace {

// A document left open when the application ended must not reach it afterwards.
FWApp* LivingApplication(FWApp* application)
{
    // HasInstance is asked first, so Instance is not called once the application is gone; the
    // comparison also turns down a different instance.
    return FWApp::HasInstance() && FWApp::Instance() == application ? application : nullptr;
}

} // namespace

FWDocument::~FWDocument()
{
    if (FWApp* application = LivingApplication(fApplication))
        application->RemoveDocument(this);
    // Starts from the head each time, because deleting a window can change the list and leave a
    // saved next node dangling.
    while (ListNode<FWWindow>* node = fWindowList.Head()) {
        FWWindow* window = node->Data();
        const int32_t before = fWindowList.Count();
        if (FWWindow::Controller* controller = window->GetController())
            delete controller;
        else
            delete window;
        // A window that did not leave the list as it died is taken off here, so that the
        // loop always ends.
        if (fWindowList.Count() == before)
            fWindowList.Remove(node);
    }
}

bool FWDocument::Notify(Dependable* sender, int32_t message)
{
    Dependable::Notify(sender, message);
    if (message == IsBeingDeleted && sender == this) {
        for (ListNode<FWWindow>* node = fWindowList.Head(); node; node = node->Next()) {
            FWWindow* window = node->Data();
            Dependable* announced = window;
            if (FWWindow::Controller* controller = window->GetController()) {
                // A controller need not be a Dependable; when the cast fails, the window itself is
                // announced.
                if (Dependable* dependable = dynamic_cast<Dependable*>(controller))
                    announced = dependable;
            }
            Dependable::Broadcast(announced, IsBeingDeleted);
        }
    }
    return true;
}

void FWDocument::OpenWindows() {}
void FWDocument::InitNew() {}
void FWDocument::InitOpen() {}
bool FWDocument::Activate(bool) { return false; }
void FWDocument::Spare(int32_t) {}
void FWDocument::Write(const FWFilePath&) {}
void FWDocument::Read(const FWFilePath&) {}

FWEventHandler* FWDocument::NextHandler(FWEvent&)
{
    // Null once the application has ended, so an event is not handed to a dead object.
    return LivingApplication(fApplication);
}

void FWDocument::AddWindow(FWWindow* window)
{
    if (!window)
        return;
    fWindowList.Append(window->DocumentListNode(), window);
    fApplication->AddWindow(window);
}

void FWDocument::RemoveWindow(FWWindow* window)
{
    if (!window)
        return;
    // Takes off the same node that AddWindow appended, which the window itself supplies.
    fWindowList.Remove(window->DocumentListNode());
    if (FWApp* application = LivingApplication(fApplication))
        application->RemoveWindow(window);
    // A window that left by any road must not come back to this document later, when it
    // may be gone.
    window->ForgetDocument(this);
}

void FWDocument::GetName(FWString& name) const
{
    if (HasFile())
        fPath.GetLeafName(name);
    else
        name.Set("Untitled");
}

bool FWDocument::HasFile() const
{
    // An empty path is settled by its length, without asking IsFile.
    return fPath.Length() > 0 && fPath.IsFile();
}

bool FWDocument::NotifyWindows(FWWindow* except)
{
    bool any = false;
    for (ListNode<FWWindow>* node = fWindowList.Head(); node; node = node->Next()) {
        FWWindow* window = node->Data();
        // There is no early exit: the remaining windows are told even after one has returned true.
        // A null except leaves no window out.
        if (window != except && window->DocumentChanged())
            any = true;
    }
    return any;
}
