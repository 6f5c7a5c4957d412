#ifndef FWAPP_H
#define FWAPP_H

#include "FWEventHandler.h"
#include "FWList.h"
#include "FWPoint.h"

#include <cstdint>
#include <vector>

class FWDocument;
class FWDrawContext;
class FWFilePath;
class FWFileRequest;
class FWIdleHackTimer;
class FWRect;
class FWString;
class FWUserOp;
class FWWindow;
struct HWND__;

// The root object of a framework program. Exactly one exists; the program derives its
// own class from it, creates it at start-up and hands it to RunApplication, which runs the
// main loop until the program quits. It owns the lists of open windows and documents,
// knows the front document, ends every event chain, and implements the File menu (New,
// Open, Close, Save, Save As, Save a Copy, Quit) with its messages. Its constructor brings
// the platform up; its destructor takes it down.
class FWApp : public FWEventHandler {
public:
    // Stores the application, brings the platform up, starts the drag manager, the
    // standard colours and the 10 ms idle timer. When the platform cannot come up (no
    // resource file) the object is still completed and the quit flag is set.
    FWApp();
    // Stops the idle timer, deletes every window, the menu manager and the dispatcher,
    // and takes the platform down. Documents still open are not deleted (Quit closes them).
    ~FWApp() override;

    // Command keys go to the menu manager; Ctrl+Tab cycles the target window.
    bool KeyDown(FWEvent& event) override;

    // The idle timer's interval in milliseconds, 10 from the start: the idle processes and
    // the mouse tracking run on it. A program whose windows need them less often, and whose
    // other work wakes it by other means, sets a longer one (and 10 again while the user
    // works a dialog, whose text fields blink on it).
    void SetIdleInterval(int32_t milliseconds);
    int32_t GetIdleInterval() const { return fIdleInterval; }

    // Called once before the main loop, unless the platform did not come up.
    virtual void Startup();
    virtual void Reserved();
    virtual void DoAbout();
    virtual const FWString& GetShortTitle();
    virtual const FWString& GetLongTitle();
    // A plain document, which makes itself the front one.
    virtual FWDocument* NewDocument();
    virtual void OpenDocuments(const std::vector<FWFilePath>& paths);
    virtual void OpenDocument(const FWFilePath& path);
    // Whether the documents that the shell asks to open may be handed to OpenDocuments now;
    // while it answers false they wait in the queue. True here.
    virtual bool AcceptsOpenRequests();
    // A program that lists no file types with the shell and answers true is handed every file
    // the shell names (it tells the types itself); false here: such a program is handed none.
    virtual bool TakesAnyFileType();
    // Hands the waiting open requests to OpenDocuments now, as the next fetch of an event
    // would (platform body).
    static void HandOnOpenRequests();
    // A quarter of the main display: 0 top left, 1 top right, 2 bottom right, 3 bottom
    // left; any other corner leaves the rectangle alone.
    virtual void GetNewWindowRect(int32_t corner, FWRect& rect);
    // The display that shares the largest area with the rectangle: its bounds replace it.
    virtual void GetDisplayRect(FWRect& rect);
    // Told before a window that the user closes is deleted.
    virtual void WindowClosing(FWWindow* window);
    virtual void Suspend();
    virtual void Resume();
    // The folder under which the program keeps its support files.
    virtual void GetSupportFolder(FWFilePath& path) = 0;
    // Any file by default.
    virtual void PrepareFileRequest(FWFileRequest& request);
    virtual void EnableNew(FWUserOp* op);
    virtual void DoNew();
    virtual void EnableOpen(FWUserOp* op);
    virtual void DoOpen();
    virtual void EnableClose(FWUserOp* op);
    virtual void DoClose();
    virtual void EnableSave(FWUserOp* op);
    virtual void DoSave();
    virtual void EnableSaveAs(FWUserOp* op);
    virtual void DoSaveAs();
    virtual void EnableSaveACopy(FWUserOp* op);
    virtual void DoSaveACopy();
    virtual void EnableQuit(FWUserOp* op);
    virtual void DoQuit();
    // False, after a beep, while a modal dialog is in front.
    virtual bool CanQuit();

    // Before the application exists: the media services, the clipboard, the number
    // patterns. Answers true.
    static bool InitPlatform();
    // Calls Startup (when the platform came up) and runs the main loop until it ends.
    static void RunApplication(FWApp* application);
    // Deletes the application and stops the media services; also the program's last resort.
    static void TerminateApplication();
    // The application; the process is aborted when there is none.
    static FWApp* Instance();
    static bool HasInstance();
    // Whether the platform start-up succeeded (the resource file was found and opened,
    // the window classes and the frame window made). A program's constructor asks it
    // before doing anything that needs the platform.
    static bool PlatformStarted();

    // The platform halves of construction and destruction.
    static void PlatformStartup(FWApp* application);
    static void PlatformShutdown(FWApp* application);

    // Windows join when they are opened and leave when they die; both reset the
    // dispatcher's mouse tracking.
    void AddWindow(FWWindow* window);
    void RemoveWindow(FWWindow* window);
    FWList<FWWindow>& GetWindowList() { return fWindowList; }

    void AddDocument(FWDocument* document);
    // A removed front document gives way to the first one left, without activation calls.
    void RemoveDocument(FWDocument* document);
    FWList<FWDocument>& GetDocumentList() { return fDocumentList; }
    FWDocument* GetFrontDocument() const { return fFrontDocument; }
    // Deactivates the old front document and activates the new one (null only deactivates).
    void SetFrontDocument(FWDocument* document);
    bool IsMultiDocument() const { return fMultiDocument; }

    // Platform bodies. The front-most shown framework window; the framework window under
    // a point in frame-window coordinates; whether a native window is a framework window.
    FWWindow* GetFrontWindow() const;
    FWWindow* FindWindowAt(const FWPoint& global) const;
    static bool IsFrameworkWindow(HWND__* window);
    // From the front to the back, the first shown window of that style, and the last of
    // the unbroken run of that style behind it.
    FWWindow* FindWindowOfStyle(int32_t style) const;
    FWWindow* LastWindowOfStyle(int32_t style) const;
    // Pop-up information is always allowed on this platform.
    bool HidesInfoPopups() const;

    // Offered to programs; the framework itself calls none of them.
    // Waits for a click (the window under it) or a key (null).
    FWWindow* PickWindow();
    // Moves an outline of the rectangle with the mouse while the button is down.
    void DragOutline(FWRect& rect, FWPoint& anchor, FWWindow* window);
    // A miniature of every window.
    void DrawWindowMap(FWDrawContext* context);

protected:
    // Subclasses that allow several documents at once set it.
    void SetMultiDocument(bool multiDocument) { fMultiDocument = multiDocument; }

private:
    FWApp(const FWApp&) = delete;
    FWApp& operator=(const FWApp&) = delete;

    // Writes the front document to the path; true when it was written. Failures are
    // reported with the action and leave the modified flag alone.
    bool WriteFront(const FWFilePath& path, const FWString& actionPath);
    // Kept by the platform start-up.
    static void SetPlatformStarted(bool started);
    FWWindow* WindowInFront(FWWindow* window) const;
    FWWindow* BackMostWindow() const;

    FWList<FWWindow> fWindowList;
    FWList<FWDocument> fDocumentList;
    FWDocument* fFrontDocument;
    bool fMultiDocument;
    FWIdleHackTimer* fIdleTimer;
    int32_t fIdleInterval;
};

// Deactivation and activation: the program's hooks and the clipboard exchange.
void FWAppSuspend();
void FWAppResume();
// Whether the application is in front (written by the two above, read by nothing).
bool FWAppIsInFront();

// The File menu's callbacks: each calls the application's operation of the same name.
void FWNewEnableProc(FWUserOp* op);
void FWNewProc(FWUserOp* op);
void FWOpenEnableProc(FWUserOp* op);
void FWOpenProc(FWUserOp* op);
void FWCloseEnableProc(FWUserOp* op);
void FWCloseProc(FWUserOp* op);
void FWSaveEnableProc(FWUserOp* op);
void FWSaveProc(FWUserOp* op);
void FWSaveAsEnableProc(FWUserOp* op);
void FWSaveAsProc(FWUserOp* op);
void FWSaveACopyEnableProc(FWUserOp* op);
void FWSaveACopyProc(FWUserOp* op);
void FWQuitEnableProc(FWUserOp* op);
// Quits only when CanQuit answers true; the frame window's close box runs it too.
void FWQuitProc(FWUserOp* op);

#endif
