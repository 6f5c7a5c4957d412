#ifndef FWEXCEPTION_H
#define FWEXCEPTION_H

// Base of the framework's exceptions. The message is a static reason text worded to
// complete the sentence "Could not <action> because <reason>." Exceptions are thrown by
// value and caught by reference, so a rethrow keeps the object and its reported flag.
class FWException {
public:
    explicit FWException(const char* message) : fMessage(message), fReported(false) {}
    FWException(const FWException& other) = default;
    FWException& operator=(const FWException& other) = default;

    virtual const char* GetMessage() const { return fMessage; }

    bool WasReported() const { return fReported; }
    // Called by the reporting functions once the failure has been shown to the user.
    void SetReported() { fReported = true; }

    // No virtual destructor: an exception is a small value, thrown and copied, never
    // deleted through a base pointer.
    ~FWException() = default;

private:
    const char* fMessage;
    bool fReported;
};

#endif
