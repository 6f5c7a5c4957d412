/*
 * Builds a new job in a temporary folder and publishes it in one last step. The caller writes a
 * descriptor, asks GetControlFile where each frame's control file belongs, and then calls Commit.
 * If the writer is destroyed before a successful Commit, its destructor tries to delete the
 * temporary folder.
 */
#include "Jf_JobWriter.h"

#include "Jf_FileUtil.h"
#include "Jf_JobDescriptor.h"

#include "Env_ExceptionX.h"
#include "FS_Locator.h"
#include "FWDebugOutput.h"
#include "FWException.h"

#include <exception>

// A null name or a length below one gives an empty name. The length is taken from the stored
// string, so the two cannot disagree.
Jf_JobWriter::Jf_JobWriter(const char* name, int32_t nameLength, float frameRate,
                           const Rm_OutputSpec& output)
    : fName(name && nameLength > 0 ? std::string(name, static_cast<size_t>(nameLength))
                                   : std::string()),
      fNameLength(static_cast<int32_t>(fName.size())),
      fFrameRate(frameRate),
      fOutput(output),
      fCommitted(false)
{
}

Jf_JobWriter::~Jf_JobWriter()
{
    if (fCommitted)
        return;
    // A destructor must not throw: the job is given up either way, and what is left of
    // its folder stays invisible to the master, which lists only committed folders.
    try {
        Jf_DeleteTempJobFolder(fName.c_str());
    } catch (const Quarrix::Env_ExceptionX& x) {
        FWDebugPrintf("Jf_JobWriter: the unfinished job folder of \"%s\" stays (%s)\n",
                      fName.c_str(), x.GetName());
    } catch (const std::exception& x) {
        FWDebugPrintf("Jf_JobWriter: the unfinished job folder of \"%s\" stays (%s)\n",
                      fName.c_str(), x.what());
    } catch (...) {
        FWDebugPrintf("Jf_JobWriter: the unfinished job folder of \"%s\" stays\n",
                      fName.c_str());
    }
}

void Jf_JobWriter::WriteDescriptor(int32_t jobValue)
{
    Write(jobValue, false);
}

void Jf_JobWriter::WriteSubFrameDescriptor(int32_t jobValue)
{
    Write(jobValue, true);
}

// The file type of the output picks the kind of job; the settings are fetched for movies only, as
// image records have no place for them.
void Jf_JobWriter::Write(int32_t jobValue, bool subFrame)
{
    if (fOutput.GetFileType() == Jf_MovieType()) {
        Jf_MovieSettings settings;
        fOutput.GetSettings(settings.values);
        Jf_WriteMovieJob(fName.data(), fNameLength, jobValue, fFrameRate, fOutput.GetLocator(),
                         settings, subFrame);
    } else {
        Jf_WriteImageJob(fName.data(), fNameLength, jobValue, fFrameRate, fOutput.GetLocator(),
                         subFrame);
    }
}

void Jf_JobWriter::GetControlFile(int32_t frame, Quarrix::FS_Locator& locator) const
{
    Jf_GetTempControlFile(frame, fName.data(), fNameLength, locator);
}

// The flag is set only once the folder has been committed, so if that throws, the destructor still
// removes the temporary folder. A second call does nothing.
void Jf_JobWriter::Commit()
{
    if (fCommitted)
        return;
    Jf_CommitJobFolder(fName.data(), fNameLength);
    fCommitted = true;
}
