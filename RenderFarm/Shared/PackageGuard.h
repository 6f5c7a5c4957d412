#ifndef PACKAGEGUARD_H
#define PACKAGEGUARD_H

// Holds one package up for a scope: the constructor starts it, the destructor cleans it up
// unless Release was called. A package's start-up takes one guard per package it needs, so
// that a failure half-way takes down exactly what came up, and releases them all once it
// has succeeded.
template <void (*InitPackage)(), void (*CleanUpPackage)()>
class PackageGuard {
public:
    // A start-up that throws leaves nothing to undo: the guard then never existed.
    PackageGuard() : fArmed(true) { InitPackage(); }
    ~PackageGuard()
    {
        if (fArmed)
            CleanUpPackage();
    }

    // The package stays up; its user now owes the clean-up itself.
    void Release() { fArmed = false; }
    bool IsArmed() const { return fArmed; }

    PackageGuard(const PackageGuard&) = delete;
    PackageGuard& operator=(const PackageGuard&) = delete;

private:
    bool fArmed;
};

#endif
