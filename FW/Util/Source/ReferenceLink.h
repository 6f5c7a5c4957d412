#ifndef REFERENCELINK_H
#define REFERENCELINK_H

#include <cstdint>

class Dependable;

// A reference that a Dependable (its owner) holds to another object. The owner keeps its
// links in a chain and tells each one its own messages, so that references let go of their
// targets when the owner announces its deletion. The chain belongs to the owner: a link
// only knows the one after it.
class ReferenceLink {
public:
    ReferenceLink() : fNext(nullptr) {}
    virtual ~ReferenceLink();

    ReferenceLink(const ReferenceLink&) = delete;
    ReferenceLink& operator=(const ReferenceLink&) = delete;

    // A message of the owner (sender is the owner or the object it passes on); answers
    // false to stop the owner from passing the message further.
    virtual bool Message(Dependable* sender, int32_t message) = 0;
    // Whether the link owns its target; the framework's plain references answer false.
    virtual bool OwnsTarget() const = 0;

    ReferenceLink* NextLink() const { return fNext; }
    void SetNextLink(ReferenceLink* next) { fNext = next; }

private:
    ReferenceLink* fNext;
};

#endif
