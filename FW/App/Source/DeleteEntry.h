#ifndef DELETEENTRY_H
#define DELETEENTRY_H

// One deletion that cannot happen now because the object is still on the call stack (a
// modeless dialog closing itself from its own handler). Making an entry queues it with the
// idle deleter, which runs it at the next idle pass or flush and then deletes the entry.
// Entries are made with new and belong to the deleter from then on.
class DeleteEntry {
public:
    DeleteEntry();
    virtual void RunDeletion() = 0;

protected:
    friend class IdleDeleter;
    virtual ~DeleteEntry();

private:
    DeleteEntry(const DeleteEntry&) = delete;
    DeleteEntry& operator=(const DeleteEntry&) = delete;
};

#endif
