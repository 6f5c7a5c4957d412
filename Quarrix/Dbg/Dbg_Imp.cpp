/*
 * Keeps one process-wide stack of borrowed log streams behind a pointer that is null until Init
 * and again after CleanUp. Calls that break this order end in Dbg_AssertionFailure. That reporter
 * calls back into ComposeMessage, which therefore touches nothing of the stack.
 */
#include "Dbg_Imp.h"

#include "Dbg_AssertionFailure.h"
#include "Env_InitX.h"

#include <cstring>
#include <ostream>
#include <sstream>
#include <vector>

namespace Quarrix {

namespace {

// Absent outside Init..CleanUp. The streams belong to whoever pushed them.
std::vector<std::ostream*>* gLogStack = nullptr;

} // namespace

void Dbg_Imp::Init()
{
    if (gLogStack)
        Dbg_AssertionFailure("Dbg_Imp", 76, "Dbg_Imp already intialized.");
    try {
        gLogStack = new std::vector<std::ostream*>();
    } catch (...) {
        // gLogStack is still null here, so a later Init can try again.
        throw Env_InitX();
    }
}

void Dbg_Imp::CleanUp()
{
    if (!gLogStack)
        Dbg_AssertionFailure("Dbg_Imp", 92, "Dbg_Imp not intialized.");
    if (!gLogStack->empty())
        Dbg_AssertionFailure("Dbg_Imp", 96, "Log stack has not been popped.");
    delete gLogStack;
    // IsInitialized and the next Init go by this pointer, so it must not keep the deleted address.
    gLogStack = nullptr;
}

bool Dbg_Imp::IsInitialized()
{
    return gLogStack != nullptr;
}

void Dbg_Imp::ComposeMessage(const char* prefix, const char* file, int line, const char* message,
                             std::string& text)
{
    std::ostringstream out;
    out << (prefix ? prefix : "") << " on line " << line << " of file " << (file ? file : "");
    const size_t length = message ? std::strlen(message) : 0;
    if (length > 0) {
        out << ": " << message;
        const char last = message[length - 1];
        if (last != '.' && last != '?' && last != '!')
            out << '.';
    } else {
        out << '.';
    }
    text = out.str();
}

void Dbg_Imp::PushLog(std::ostream& stream)
{
    if (!gLogStack)
        Dbg_AssertionFailure("Dbg_Imp", __LINE__, "Dbg_Imp not intialized.");
    try {
        gLogStack->push_back(&stream);
    } catch (...) {
        Dbg_AssertionFailure("Dbg_Imp", __LINE__, "Couldn't push new file on the log stack.");
    }
}

void Dbg_Imp::PopLog()
{
    if (!gLogStack)
        Dbg_AssertionFailure("Dbg_Imp", __LINE__, "Dbg_Imp not intialized.");
    if (gLogStack->empty())
        Dbg_AssertionFailure("Dbg_Imp", __LINE__, "Log stack is empty.");
    gLogStack->pop_back();
}

std::ostream* Dbg_Imp::GetTopLog()
{
    // An absent or empty stack answers null here, where PopLog would assert.
    return gLogStack && !gLogStack->empty() ? gLogStack->back() : nullptr;
}

int Dbg_Imp::GetLogDepth()
{
    return gLogStack ? static_cast<int>(gLogStack->size()) : 0;
}

} // namespace Quarrix
