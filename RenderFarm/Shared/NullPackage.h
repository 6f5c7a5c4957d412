#ifndef NULLPACKAGE_H
#define NULLPACKAGE_H

// The package with nothing to start: every render-farm package brings it up and takes it
// down like its real dependencies, so that their start-ups all follow one pattern.
class NullPackage {
public:
    static void Init();
    static void CleanUp();

    NullPackage() = delete;
};

#endif
