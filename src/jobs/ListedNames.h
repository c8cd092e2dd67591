#pragma once
// The names the jobs of the list hold, for the naming rules of
// OutputNaming.h: every job's output name and every job's source.

#include "jobs/OutputNaming.h"

#include <QString>

namespace jobs {

class JobTable;

// The request for the output path of a source being added to `table`.
OutputNameRequest outputNameRequest(const JobTable& table, const std::string& sourcePath, const std::string& outputFolder,
                                    bool overwrite);

// The request for a new output name of the job in `row`.
NewNameRequest newNameRequest(const JobTable& table, int row, const QString& name, const QString& extension,
                              const QString& outputFolder);

}  // namespace jobs
