#ifndef RS_SLAVESETTINGS_H
#define RS_SLAVESETTINGS_H

#include <cstdint>

// What the slave's listener and transactions work with. The defaults are the slave's own;
// tests shorten the times.
struct Rs_SlaveSettings {
    // The slave port; 0 takes the port of the slave preferences.
    uint16_t port = 0;
    // The longest wait for one whole request on the owner's connection, in seconds: a
    // master polls every 500 ms while its frame renders, and its claim lapses after as long
    // without a request (below).
    int32_t requestTimeOut = 60;
    // The longest wait for one whole request on any other connection, the first request of
    // every connection included, in seconds: a master sends its request as soon as it has
    // connected, so a connection silent this long holds a place for nothing.
    int32_t idleTimeOut = 10;
    // How long a master may own the slave without sending any request, in milliseconds: a
    // master that renders polls every 500 ms and one whose transport tries again comes back
    // within seconds, so a master silent longer has vanished without releasing the slave.
    uint32_t releaseTimeOut = 60000;
    // How long a render request waits for the renderer to let go of an earlier frame before
    // it is answered busy, in milliseconds.
    uint32_t letGoWait = 2000;
    // Connections served at once; a new one beyond takes the place of one that waits for a
    // request and is not the owner's, or is closed when there is none.
    int32_t maxConnections = 16;
};

#endif
