#ifndef RS_SLAVESETTINGS_H
#define RS_SLAVESETTINGS_H

#include <cstdint>

// What the slave's listener and transactions work with. The defaults are the slave's own;
// tests shorten the times.
struct Rs_SlaveSettings {
    // The slave port; 0 takes the port of the slave preferences.
    uint16_t port = 0;
    // The longest wait for one whole request of a master, in seconds: a master polls every
    // 500 ms while its frame renders, so a connection silent this long has lost its master.
    int32_t requestTimeOut = 300;
    // How long a master may own the slave without any connection of its own open, in
    // milliseconds: a master's transport tries again on a new connection for as long as
    // this, so a master gone longer has vanished without releasing the slave.
    uint32_t releaseTimeOut = 300000;
    // Connections served at once; more are closed as they come.
    int32_t maxConnections = 16;
};

#endif
