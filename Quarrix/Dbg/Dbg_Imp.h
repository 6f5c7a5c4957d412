#ifndef QUARRIX_DBG_IMP_H
#define QUARRIX_DBG_IMP_H

#include <iosfwd>
#include <string>

namespace Quarrix {

// The debug package's state: the log stack, a stack of output streams that the package
// does not own. It exists from Init to CleanUp and must be empty at CleanUp.
class Dbg_Imp {
public:
    // Creates the empty log stack; any failure to do so becomes Env_InitX. Init while the
    // stack exists is an assertion.
    static void Init();
    // Destroys the log stack; an absent or non-empty stack is an assertion.
    static void CleanUp();
    static bool IsInitialized();

    // "<prefix> on line <line> of file <file>", then ": <message>" when there is one, and
    // a full stop unless the message already ends in '.', '?' or '!'.
    static void ComposeMessage(const char* prefix, const char* file, int line,
                               const char* message, std::string& text);

    // The log stack: the top stream is where a diagnostic build would write.
    static void PushLog(std::ostream& stream);
    static void PopLog();
    static std::ostream* GetTopLog();
    static int GetLogDepth();

    Dbg_Imp() = delete;
};

} // namespace Quarrix

#endif
