#ifndef FWASSERTION_H
#define FWASSERTION_H

// Reports a failed check of the program to the user: "An assertion failed in <file> on
// line <line>.", then the message when it is not empty, with the buttons "Abort" and
// "Switch to Debugger". Abort ends the program (exit code 1) and never returns; Switch
// writes the message to the debugger's output, stops in the debugger when one is
// attached, and answers true so that the caller goes on after its check. The message is
// shown and written as it stands (a '%' stays a '%').
bool FWAssertionFailure(const char* message, const char* file, int line);

// The same box for a report whose text is composed already (the portability library's
// assertions name their own file and line): the text is shown as it stands and is what
// Switch writes to the debugger's output.
bool FWAssertionReport(const char* text);

#endif
