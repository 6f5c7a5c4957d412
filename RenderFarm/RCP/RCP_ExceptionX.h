#ifndef RENDERFARM_RCP_EXCEPTIONX_H
#define RENDERFARM_RCP_EXCEPTIONX_H

// The failures of the render control protocol. Each answers its class name; the render
// master turns the names into sentences of its own. Only the busy failure carries data.

#include "Env_ExceptionX.h"
#include "FWStr.h"

#include <cstdint>
#include <string>

// Result code 1, codes 14 and above, and a damaged control-file section.
class RCP_ExceptionX : public Quarrix::Env_ExceptionX {
public:
    const char* GetName() const override;
};

// Result code 2: the slave could not make sense of a command.
class RCP_BadRequestX : public RCP_ExceptionX {
public:
    const char* GetName() const override;
};

// The master could not make sense of an answer.
class RCP_BadResponseX : public RCP_ExceptionX {
public:
    const char* GetName() const override;
};

// Result code 3: another master owns the slave.
class RCP_SlaveIsBusyX : public RCP_ExceptionX {
public:
    RCP_SlaveIsBusyX() : fOwnerId(0) {}
    RCP_SlaveIsBusyX(int32_t ownerId, const FWString& ownerName)
        : fOwnerId(ownerId), fOwnerName(ownerName)
    {
    }
    const char* GetName() const override;

    int32_t GetOwnerId() const { return fOwnerId; }
    const FWString& GetOwnerName() const { return fOwnerName; }

private:
    int32_t fOwnerId;
    FWStr<255> fOwnerName;
};

// A file or job name that would not name exactly one ordinary file inside the slave's
// folders.
class RCP_BadFileNameX : public RCP_ExceptionX {
public:
    const char* GetName() const override;
};

// Result code 10.
class RCP_PixlorNotFoundX : public RCP_ExceptionX {
public:
    const char* GetName() const override;
};

// Result code 11.
class RCP_CantLaunchPixlorX : public RCP_ExceptionX {
public:
    const char* GetName() const override;
};

// Result code 12.
class RCP_PixlorErrorX : public RCP_ExceptionX {
public:
    const char* GetName() const override;
};

// Result code 13.
class RCP_PixlorWasAbortedX : public RCP_ExceptionX {
public:
    const char* GetName() const override;
};

// A file operation on the master's own disk failed while a file came from the slave: the
// master's fault, not the slave's, whatever file-system failure it was (the same failures
// stand for the slave's result codes 4 to 9). Says in which folder and why.
class RCP_LocalFileX : public Quarrix::Env_ExceptionX {
public:
    RCP_LocalFileX(const std::string& folder, const std::string& reason)
        : fFolder(folder), fReason(reason)
    {
    }
    const char* GetName() const override;

    const std::string& GetFolder() const { return fFolder; }
    const std::string& GetReason() const { return fReason; }

private:
    std::string fFolder;
    std::string fReason;
};

#endif
