#ifndef FWEDITMENUPROCS_H
#define FWEDITMENUPROCS_H

class FWUserOp;

// The procedures of the standard Edit menu's items. The enable procedures enable an item
// when the target window can do its command now and disable it otherwise; the command
// procedures send the command to the target window as an event.

// Always disables the item.
void FWAlwaysDisabledProc(FWUserOp* op);

void FWCutEnableProc(FWUserOp* op);
void FWCopyEnableProc(FWUserOp* op);
void FWPasteEnableProc(FWUserOp* op);
void FWClearEnableProc(FWUserOp* op);
void FWSelectAllEnableProc(FWUserOp* op);
void FWSelectNoneEnableProc(FWUserOp* op);

void FWCutProc(FWUserOp* op);
void FWCopyProc(FWUserOp* op);
void FWPasteProc(FWUserOp* op);
void FWClearProc(FWUserOp* op);
void FWSelectAllProc(FWUserOp* op);
void FWSelectNoneProc(FWUserOp* op);

#endif
