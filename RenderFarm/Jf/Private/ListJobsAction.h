#ifndef LISTJOBSACTION_H
#define LISTJOBSACTION_H

#include "FS_DirectoryAction.h"

#include <string>
#include <vector>

// Collects the names of the committed job folders among the sub-folders of a walk.
class ListJobsAction : public Quarrix::FS_DirectoryAction {
public:
    // Empties the list.
    explicit ListJobsAction(std::vector<std::string>& jobs);
    void Perform(const Quarrix::FS_Locator& folder) override;

private:
    std::vector<std::string>& fJobs;
};

#endif
