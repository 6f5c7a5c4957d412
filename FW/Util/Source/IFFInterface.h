#ifndef IFFINTERFACE_H
#define IFFINTERFACE_H

#include <cstdint>
#include <typeinfo>

class FWStream;
class IFFDispatcher;
class PersistentObj;

// Writes and reads the objects of one type, each as one block. The dispatcher that the
// handler is registered with owns it and deletes it through the virtual destructor.
class IFFInterface {
public:
    IFFInterface() = default;
    virtual ~IFFInterface() = default;

    // A hook for handlers that need a context of their own; the dispatcher never calls it.
    virtual void Initialize(void* context) = 0;
    // Writes the payload of the object's block, which the dispatcher has already opened.
    virtual void Write(FWStream& stream, IFFDispatcher& dispatcher, uint32_t id, PersistentObj* object) = 0;
    // Reads the payload of a block already opened (size is its payload size) and returns
    // the new object. Must consume exactly size bytes.
    virtual PersistentObj* Read(FWStream& stream, IFFDispatcher& dispatcher, uint32_t id, uint32_t size) = 0;

    // Registers this handler with the dispatcher, which takes it over.
    void Register(IFFDispatcher& dispatcher, const std::type_info& type, uint32_t id);

private:
    IFFInterface(const IFFInterface&) = delete;
    IFFInterface& operator=(const IFFInterface&) = delete;
};

#endif
