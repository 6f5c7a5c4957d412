#ifndef EXPRGLOBALS_H
#define EXPRGLOBALS_H

// Process-wide flags of the language (the plug-in runs on the host's thread only).

// Set while the evaluation runs inside the renderer: no key-state interruption then.
extern bool global_IsPixlor;
// Set while a setup statement runs: every write to a source variable goes to the host at once.
extern bool global_setup_phase;

#endif
