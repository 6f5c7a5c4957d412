#ifndef CARROWINDSTARTUP_H
#define CARROWINDSTARTUP_H

// The portability library's debug package and file-system utilities, counted: only the
// first start and the last clean-up do the work. The start registers the program's file and
// folder and the "Preferences" and "Temp" folders beside it, making them when missing.
void InitPortabilityPackages();
void CleanUpPortabilityPackages();

// Holds the portability packages up for the length of the start-up's scope.
class StartupGuard {
public:
    StartupGuard() { InitPortabilityPackages(); }
    ~StartupGuard() { CleanUpPortabilityPackages(); }
    StartupGuard(const StartupGuard&) = delete;
    StartupGuard& operator=(const StartupGuard&) = delete;
};

// The whole run of Carrowind after the entry has stored its platform settings: the
// packages, the platform, the application (whose construction runs the start-up dialogs),
// the main loop until Quit, and the shutdown. Answers the exit status.
int CarrowindStartup();

#endif
