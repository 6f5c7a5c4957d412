/*
 * Connects the Edit menu's items to the target window: an enable procedure asks that window
 * whether it can do the command, and a command procedure sends it an event of the matching type
 * through the dispatcher.
 */
#include "FWEditMenuProcs.h"

#include "FWEvent.h"
#include "FWEventDispatcher.h"
#include "FWUserOp.h"
#include "FWWindow.h"

namespace {

void EnableWhen(FWUserOp* op, bool (FWWindow::*canDo)())
{
    if (!op)
        return;
    FWWindow* target = FWEventDispatcher::Instance().GetTargetWindow();
    // Without a target window the test stops before the member call, and the item ends up
    // disabled.
    if (target && (target->*canDo)())
        op->ClearFlags(FWUserOp::kDisabled);
    else
        op->SetFlags(FWUserOp::kDisabled);
}

void SendToTarget(int32_t type)
{
    FWEventDispatcher& dispatcher = FWEventDispatcher::Instance();
    // Dispatched at once and not queued, so the window's operation has run on return. Without a
    // target the event carries a null window and the dispatcher drops it.
    FWEvent event(type, dispatcher.GetTargetWindow(), 0);
    dispatcher.DispatchEvent(event);
}

}  // namespace

void FWAlwaysDisabledProc(FWUserOp* op)
{
    if (op)
        op->SetFlags(FWUserOp::kDisabled);
}

void FWCutEnableProc(FWUserOp* op) { EnableWhen(op, &FWWindow::CanCut); }
void FWCopyEnableProc(FWUserOp* op) { EnableWhen(op, &FWWindow::CanCopy); }
void FWPasteEnableProc(FWUserOp* op) { EnableWhen(op, &FWWindow::CanPaste); }
void FWClearEnableProc(FWUserOp* op) { EnableWhen(op, &FWWindow::CanClear); }
void FWSelectAllEnableProc(FWUserOp* op) { EnableWhen(op, &FWWindow::CanSelectAll); }
void FWSelectNoneEnableProc(FWUserOp* op) { EnableWhen(op, &FWWindow::CanSelectNone); }

void FWCutProc(FWUserOp*) { SendToTarget(FWEvent::kCut); }
void FWCopyProc(FWUserOp*) { SendToTarget(FWEvent::kCopy); }
void FWPasteProc(FWUserOp*) { SendToTarget(FWEvent::kPaste); }
void FWClearProc(FWUserOp*) { SendToTarget(FWEvent::kClear); }
void FWSelectAllProc(FWUserOp*) { SendToTarget(FWEvent::kSelectAll); }
void FWSelectNoneProc(FWUserOp*) { SendToTarget(FWEvent::kSelectNone); }
