#ifndef RENDERFARM_RTP_SERVERCONTEXT_H
#define RENDERFARM_RTP_SERVERCONTEXT_H

// What a layer above keeps with one connection from one request to the next (an open file
// that the next request goes on with, say); the server owns it and destroys it with itself,
// so it ends with the connection.
class RTP_ServerContext {
public:
    virtual ~RTP_ServerContext() = default;
};

#endif
