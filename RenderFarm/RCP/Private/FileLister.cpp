/*
 * Perform appends each file it is handed to the vector the caller passed in.
 */
#include "FileLister.h"

FileLister::~FileLister() = default;

void FileLister::Perform(const Quarrix::FS_Locator& file)
{
    fFiles.push_back(file);
}
