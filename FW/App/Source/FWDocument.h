#ifndef FWDOCUMENT_H
#define FWDOCUMENT_H

#include "Dependable.h"
#include "FWEventHandler.h"
#include "FWFilePath.h"
#include "FWList.h"

class FWApp;
class FWString;
class FWWindow;

// What the File menu creates, opens, saves and closes: a set of windows, a file path and a
// modified flag. Programs derive their documents from it and fill in reading, writing and
// window creation. Events that reach a document go on to the application.
//
// A document makes itself the front document when it is made and leaves the application's
// list when it dies; deleting it deletes its windows. Before one is deleted, IsBeingDeleted
// is broadcast for it, which it passes on to its windows.
class FWDocument : public Dependable, public FWEventHandler, public ListNode<FWDocument> {
public:
    FWDocument();
    ~FWDocument() override;

    // IsBeingDeleted sent by the document itself is broadcast for each of its windows
    // (for a window's controller when it has one).
    bool Notify(Dependable* sender, int32_t message) override;
    // The second and first steps of New; InitOpen comes before the path is stored and
    // Read runs.
    virtual void OpenWindows();
    virtual void InitNew();
    virtual void InitOpen();
    // Told true when the document becomes the front document, false when it stops being it.
    virtual bool Activate(bool active);
    virtual void Spare(int32_t value);
    virtual void Write(const FWFilePath& path);
    virtual void Read(const FWFilePath& path);

    FWEventHandler* NextHandler(FWEvent& event) override;

    // The window joins (leaves) the document's list and the application's.
    void AddWindow(FWWindow* window);
    void RemoveWindow(FWWindow* window);
    FWList<FWWindow>& GetWindowList() { return fWindowList; }

    // The leaf of the path when the document has a file, else "Untitled".
    void GetName(FWString& name) const;
    // The path names an existing file: a file removed behind the document's back counts as
    // none, so Save becomes Save As.
    bool HasFile() const;
    const FWFilePath& GetPath() const { return fPath; }
    void SetPath(const FWFilePath& path) { fPath = path; }
    void SetDirty(bool dirty) { fDirty = dirty; }
    bool IsDirty() const { return fDirty; }
    FWApp* GetApplication() const { return fApplication; }

    // Tells every window but except that the document changed; true when any window said so.
    bool NotifyWindows(FWWindow* except);

private:
    FWDocument(const FWDocument&) = delete;
    FWDocument& operator=(const FWDocument&) = delete;

    FWList<FWWindow> fWindowList;
    FWApp* fApplication;
    bool fDirty;
    FWFilePath fPath;
};

#endif
