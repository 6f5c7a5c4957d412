#ifndef FWREPORTING_H
#define FWREPORTING_H

class FWException;

// The user sees a failure as one sentence in a modal message box. The action is what the
// user asked for, as a verb phrase without a leading capital ("save the document x.prj");
// the reason completes "because". Sentences are cut at 255 characters and shown as they
// stand. A null text counts as empty.

// Shows "Could not <action> because <reason>." every time it is called.
void FWReportError(const char* reason, const char* action);

// Shows the failure sentence with the exception's reason, unless the exception (or the
// one it was copied from) has been reported already; then marks it reported.
void FWReportException(FWException& exception, const char* action);

// Shows "Sorry, <reason>." for an exception that no one has reported yet, and marks it.
void FWReportExceptionSorry(FWException& exception);

#endif
