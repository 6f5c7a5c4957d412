#ifndef WIN32_DDE_H
#define WIN32_DDE_H

#include <string>

// The DDE server through which the shell asks a running program to open a document:
// service "MyServer", topic "System", execute commands "[Open(<path>)]". An accepted
// command queues an open request; anything else is answered as not processed. The server
// runs from the frame window's creation to the platform's shut-down; DDEML failures only
// write to the debug output and the program runs on without this road.

void NTDdeStartServer();
void NTDdeStopServer();
bool NTDdeIsRunning();

// The execute data, as many bytes as it holds (a terminating zero is not required): the
// command is the text up to its first zero byte. True when it was an Open command whose
// file was queued.
bool NTDdeExecuteBytes(const char* data, size_t size);

// "[" name argument ")]", the name from a table of one ("OPEN(", any case). The argument
// runs to the last ')' of the text, which ']' must follow, and is not empty. Answers the
// command's index in the table (0) and the argument; false for anything else.
bool NTDdeParseCommand(const char* text, int& index, std::string& argument);

#endif
