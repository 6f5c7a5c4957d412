/*
 * Answers DDE conversations that ask the program to open a document. NTDdeStartServer registers
 * the service, after which DDEML calls NTDdeCallback; execute data goes from there through
 * NTDdeExecute and NTDdeExecuteBytes to NTDdeParseCommand, and an accepted path ends in the queue
 * of open requests. The one DdeServer record holds the instance and the two string handles, and a
 * non-zero instance means that the server runs. NTDdeStopServer clears the record, so that the
 * server can be started again.
 */
#include "Win32_DDE.h"

#include "FS_Locator.h"
#include "Win32_Debug.h"
#include "Win32_FWUtils.h"
#include "Win32_Windows.h"

#include <ddeml.h>

#include <cstring>
#include <new>
#include <vector>



namespace {

struct DdeServer {
    DWORD instance = 0;
    HSZ service = nullptr;
    HSZ topic = nullptr;
};

DdeServer& Server()
{
    static DdeServer server;
    return server;
}

const char* const kCommands[] = {"OPEN("};

bool NTDdeExecute(HDDEDATA data)
{
    // The first call passes no buffer and only learns the size; the second copies the bytes.
    const DWORD size = DdeGetData(data, nullptr, 0, 0);
    if (size == 0)
        return false;
    std::vector<char> bytes;
    // Out of memory is answered as not processed; an exception must not pass through DDEML, which
    // calls this code from the callback.
    try {
        bytes.resize(size);
    } catch (const std::bad_alloc&) {
        return false;
    }
    const DWORD copied = DdeGetData(data, reinterpret_cast<LPBYTE>(bytes.data()), size, 0);
    return NTDdeExecuteBytes(bytes.data(), copied);
}

HDDEDATA CALLBACK NTDdeCallback(UINT type, UINT, HCONV, HSZ string1, HSZ string2, HDDEDATA data,
                                ULONG_PTR, ULONG_PTR)
{
    DdeServer& server = Server();
    switch (type) {
    case XTYP_CONNECT:
        // For a connect DDEML passes the topic first and the service second. Comparing handles is
        // enough, because equal strings share one handle within an instance.
        return reinterpret_cast<HDDEDATA>(
            static_cast<ULONG_PTR>(string1 == server.topic && string2 == server.service));
    case XTYP_EXECUTE:
        return reinterpret_cast<HDDEDATA>(
            static_cast<ULONG_PTR>(NTDdeExecute(data) ? DDE_FACK : DDE_FNOTPROCESSED));
    case XTYP_ERROR:
        FWWriteToDebugger("DDEML Error Encountered in CallBack\n");
        return nullptr;
    default:
        return nullptr;
    }
}

} // namespace

bool NTDdeParseCommand(const char* text, int& index, std::string& argument)
{
    index = -1;
    if (!text || text[0] != '[')
        return false;
    const char* rest = text + 1;
    for (int i = 0; i < static_cast<int>(sizeof kCommands / sizeof kCommands[0]); ++i) {
        const size_t length = std::strlen(kCommands[i]);
        if (_strnicmp(rest, kCommands[i], length) == 0) {
            index = i;
            rest += length;
            break;
        }
    }
    if (index < 0)
        return false;
    // The last parenthesis is taken so that a path may hold some itself: "[Open(C:\a(1).txt)]"
    // gives "C:\a(1).txt", while "[Open()]" is refused because close equals rest.
    const char* close = std::strrchr(rest, ')');
    if (!close || close[1] != ']' || close == rest) {
        index = -1;
        return false;
    }
    argument.assign(rest, static_cast<size_t>(close - rest));
    return true;
}

bool NTDdeExecuteBytes(const char* data, size_t size)
{
    if (!data || size == 0)
        return false;
    // The command ends at its first zero byte, or with the data when the sender sent none.
    const std::string command(data, strnlen(data, size));
    FWWriteToDebugger(command.c_str());
    int index = -1;
    std::string argument;
    if (!NTDdeParseCommand(command.c_str(), index, argument)) {
        FWWriteToDebugger("Invalid Execute Command");
        return false;
    }
    if (index != 0)
        return false;
    Quarrix::FS_Locator locator;
    Quarrix::FS_PathToLocator(locator, argument.c_str());
    FWQueueOpenRequest(locator);
    FWWriteToDebugger(argument.c_str());
    return true;
}

void NTDdeStartServer()
{
    DdeServer& server = Server();
    if (server.instance)
        return;
    // APPCMD_FILTERINITS holds back connect requests until DdeNameService has registered the
    // service, so none reaches the callback while the string handles are still null.
    if (DdeInitializeA(&server.instance, NTDdeCallback, APPCMD_FILTERINITS, 0) != DMLERR_NO_ERROR) {
        FWWriteToDebugger("Unable to Register with DDEML Library");
        server.instance = 0;
        return;
    }
    server.service = DdeCreateStringHandleA(server.instance, "MyServer", CP_WINANSI);
    server.topic = DdeCreateStringHandleA(server.instance, "System", CP_WINANSI);
    DdeNameService(server.instance, server.service, nullptr, DNS_REGISTER);
}

void NTDdeStopServer()
{
    DdeServer& server = Server();
    if (!server.instance)
        return;
    // The name and the handles belong to the instance, so they go before DdeUninitialize ends it.
    if (server.service) {
        DdeNameService(server.instance, server.service, nullptr, DNS_UNREGISTER);
        if (!DdeFreeStringHandle(server.instance, server.service))
            FWWriteToDebugger("Unable to free Dde item string handle\n");
    }
    if (server.topic && !DdeFreeStringHandle(server.instance, server.topic))
        FWWriteToDebugger("Unable to free Dde item string handle\n");
    DdeUninitialize(server.instance);
    server = DdeServer();
}

bool NTDdeIsRunning()
{
    return Server().instance != 0;
}
