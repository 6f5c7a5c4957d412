/*
 * Builds a failure sentence in a fixed-size string and shows it with a beep. The two forms that
 * take an exception do nothing if it is already marked as reported, so handlers at several levels
 * can call them without repeating the message.
 */
#include "FWReporting.h"

#include "FWException.h"
#include "FWMessagePresenter.h"
#include "FWStr.h"

namespace {

void ShowSentence(const FWString& sentence)
{
    FWMessageRequest box(sentence.CStr());
    box.SetBeep(true);
    FWMessagePresenter::Show(box);
}

} // namespace

void FWReportError(const char* reason, const char* action)
{
    FWStr<255> sentence("Could not ");
    sentence.AppendIfNotNull(action);
    sentence.Append(" because ");
    sentence.AppendIfNotNull(reason);
    sentence.Append(".");
    ShowSentence(sentence);
}

void FWReportException(FWException& exception, const char* action)
{
    if (exception.WasReported())
        return;
    FWReportError(exception.GetMessage(), action);
    // Set after the box, so an exception thrown while showing it leaves the mark unset.
    exception.SetReported();
}

void FWReportExceptionSorry(FWException& exception)
{
    if (exception.WasReported())
        return;
    FWStr<255> sentence("Sorry, ");
    sentence.AppendIfNotNull(exception.GetMessage());
    sentence.Append(".");
    ShowSentence(sentence);
    exception.SetReported();
}
