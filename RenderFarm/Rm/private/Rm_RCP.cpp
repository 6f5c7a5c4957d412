/*
 * Turns the transfer callbacks of the render control client into file events on the control's
 * queue, and failure names into text for the user. The queue and the sending thread are held by
 * reference, so both must outlive the client.
 */
#include "Rm_RCP.h"

#include "Rm_MainEvent.h"

#include "Comm_EventQueue.h"

#include <cstring>

Rm_RCP::Rm_RCP(const Net_Address& slave, Comm_EventQueue& mainQueue, Comm_QueueThread& sender)
    : RCP_RenderControl(slave), fMainQueue(mainQueue), fSender(sender)
{
}

Rm_RCP::Rm_RCP(const Net_Address& slave, int32_t masterId, Comm_EventQueue& mainQueue,
               Comm_QueueThread& sender)
    : RCP_RenderControl(slave, masterId), fMainQueue(mainQueue), fSender(sender)
{
}

void Rm_RCP::Progress(const char* fileName, bool sending, int32_t done, int32_t total)
{
    // PerMille takes 64-bit values, so 3,000,000 bytes done times 1000 does not overflow as it
    // would in 32 bits. A total of 0 reports 0.
    fMainQueue.Post(new Rm_MainEventFile(&fSender, Rm_MainEventFile::PerMille(done, total),
                                         fileName, sending));
}

void Rm_RCP::ReportFetched(const char* fileName)
{
    fMainQueue.Post(new Rm_MainEventFile(&fSender, 1000, fileName, false));
}

const char* Rm_RCPErrorText(const char* exceptionName)
{
    // The first row doubles as the fallback returned below, so it must stay first; the order of
    // the others is free.
    static const struct {
        const char* name;
        const char* text;
    } kTexts[] = {
        {"RCP_ExceptionX", "Master/slave communication error"},
        {"RCP_BadRequestX", "The slave received a bad request"},
        {"RCP_BadResponseX", "The slave sent a bad response"},
        {"RCP_SlaveIsBusyX", "The slave was busy with another job"},
        {"RCP_BadFileNameX", "An illegal filename was encountered"},
        {"RCP_PixlorNotFoundX", "The pixlor application couldn't be found"},
        {"RCP_CantLaunchPixlorX", "The pixlor application couldn't be launched"},
        {"RCP_PixlorErrorX", "An error occurred while rendering"},
        {"RCP_PixlorWasAbortedX", "The pixlor application was terminated before finishing"},
    };
    for (const auto& entry : kTexts) {
        // Names must match exactly, case included. A null name matches no row and ends at the
        // fallback.
        if (exceptionName && std::strcmp(entry.name, exceptionName) == 0)
            return entry.text;
    }
    return kTexts[0].text;
}
