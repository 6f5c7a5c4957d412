#ifndef QUARRIX_DBG_IMPPAC_H
#define QUARRIX_DBG_IMPPAC_H

namespace Quarrix {

// The platform's assertion hook. It should not return; when it does, the assertion
// reporter ends the program itself.
using Dbg_AssertionHook = void (*)(const char* text);

// The platform half of the debug package.
class Dbg_ImpPAC {
public:
    // Start-up and clean-up of the debug package's platform part; nothing on Windows.
    static void Init();
    static void CleanUp();

    // Hands the composed text to the assertion hook. The Windows hook shows it through the
    // framework's assertion box and ends the program with exit code 1.
    static void AssertionFailure(const char* text);

    // Replaces the assertion hook and answers the previous one; null restores the
    // platform's own. A hook may throw to let a test read the text and go on.
    static Dbg_AssertionHook SetAssertionHook(Dbg_AssertionHook hook);
    [[noreturn]] static void DefaultAssertionHook(const char* text);

    // Ends the program at once with exit code 1, showing nothing more.
    [[noreturn]] static void EndProgram();

    Dbg_ImpPAC() = delete;
};

} // namespace Quarrix

#endif
