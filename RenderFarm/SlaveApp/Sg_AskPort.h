#ifndef SG_ASKPORT_H
#define SG_ASKPORT_H

// The port dialog: asks with the prompt in the framework's text-entry dialog, starting from
// the port now stored. Cancel answers false. An answer that is no port of 1024 to 65535
// shows "Invalid Port Number!" and stores nothing (false); a port is written to the slave
// preferences, "Please restart Drovemark Slave!" is shown and the answer is true. A failure
// to write the preferences is shown as well (false).
bool Sg_AskPort(const char* prompt);

#endif
