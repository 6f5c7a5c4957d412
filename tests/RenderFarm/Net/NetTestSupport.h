#ifndef RENDERFARM_TESTS_NETTESTSUPPORT_H
#define RENDERFARM_TESTS_NETTESTSUPPORT_H

// Connections over 127.0.0.1 for the tests: a listener on a port the system picks, and a
// thread that runs one piece of work beside the test.

#include "Net_Address.h"
#include "Net_Connection.h"
#include "Thds_Thread.h"
#include "Thds_Time.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>

// Runs a function on a thread of its own; an exception that escapes it is kept by name, so
// the test can report it after Join.
class WorkThread : public Quarrix::Thds_Thread {
public:
    explicit WorkThread(std::function<void()> work) : fWork(std::move(work)) {}
    int32_t Run() override
    {
        try {
            fWork();
        } catch (const Quarrix::Env_ExceptionX& e) {
            failure = e.GetName();
        } catch (const std::exception& e) {
            failure = e.what();
        } catch (...) {
            failure = "unknown exception";
        }
        return 0;
    }
    std::string failure;

private:
    std::function<void()> fWork;
};

inline Net_Address Loopback(uint16_t port)
{
    return Net_Address(Net_Address::kLoopback, port);
}

// A listener on 127.0.0.1's machine at a port the system picks.
struct TestListener {
    Net_Connection connection;
    uint16_t port = 0;
    TestListener()
    {
        connection.Listen(Net_Address(0, 0));
        port = connection.GetBoundPort();
    }
};

// An outgoing and an accepted connection joined over 127.0.0.1.
struct ConnectedPair {
    TestListener listener;
    Net_Connection client;
    std::unique_ptr<Net_Connection> server;
    Net_Address peer;
    ConnectedPair()
    {
        client.Open(Net_Address());
        client.Connect(Loopback(listener.port));
        server = listener.connection.Accept(peer);
    }
};

inline uint32_t MillisecondsSince(uint32_t start)
{
    return Quarrix::Thds_CurrentMilliseconds() - start;
}

#endif
