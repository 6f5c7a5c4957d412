#ifndef SG_PORTANSWER_H
#define SG_PORTANSWER_H

#include <string>

// The texts of the port dialog and its answers.
extern const char kSg_PortQuestion[];    // "Enter the port number"
extern const char kSg_PortInUse[];       // "The port number is already in use, please enter another one"
extern const char kSg_InvalidPort[];     // "Invalid Port Number!"
extern const char kSg_RestartSlave[];    // "Please restart Drovemark Slave!"

enum class Sg_PortResult { kInvalid, kStored };

// The text the port question starts with: the slave port now stored ("%d").
std::string Sg_CurrentPortText();

// Takes the dialog's answer: its leading decimal number (after blanks and a sign; 0 when it
// has none). A port of 1024 to 65535 is written to the slave preferences and the message to
// show is kSg_RestartSlave; any other number, or one of more than five digits (which a 32-bit
// conversion could wrap into the range), stores nothing and the message is kSg_InvalidPort.
// Failures to write the preferences propagate.
Sg_PortResult Sg_TakePortAnswer(const char* answer, const char*& message);

#endif
