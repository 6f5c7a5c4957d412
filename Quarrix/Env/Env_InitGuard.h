#ifndef QUARRIX_ENV_INITGUARD_H
#define QUARRIX_ENV_INITGUARD_H

namespace Quarrix {

// Undoes one completed start-up step unless released: a package's Init takes one guard
// per step, so when a later step throws, the steps done are undone in reverse order while
// the exception passes. Init releases them all once every step has succeeded.
class Env_InitGuard {
public:
    using CleanUpFunction = void (*)();

    explicit Env_InitGuard(CleanUpFunction cleanUp) : fCleanUp(cleanUp) {}
    ~Env_InitGuard()
    {
        if (fCleanUp)
            fCleanUp();
    }
    void Release() { fCleanUp = nullptr; }

    Env_InitGuard(const Env_InitGuard&) = delete;
    Env_InitGuard& operator=(const Env_InitGuard&) = delete;

private:
    CleanUpFunction fCleanUp;
};

} // namespace Quarrix

#endif
