#ifndef SG_ASKPORT_H
#define SG_ASKPORT_H

class FWString;

// How the slave asks the user for a line of text: the prompt, and the text that the field
// starts with, which holds the answer when the user confirms. True when confirmed.
using Sg_TextQuestion = bool (*)(const char* prompt, FWString* text);

// The question Sg_AskPort puts (null: the program's own); answers the one it replaces.
Sg_TextQuestion Sg_SetTextQuestion(Sg_TextQuestion question);

// The port dialog: asks with the prompt, starting from the port now stored. Cancel answers
// false. An answer that is no port of 1024 to 65535 shows "Invalid Port Number!" and stores
// nothing (false); a port is written to the slave preferences, "Please restart Drovemark
// Slave!" is shown and the answer is true. A failure to write the preferences is shown as
// well (false).
bool Sg_AskPort(const char* prompt);

#endif
