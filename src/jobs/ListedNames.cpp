/*
 * Gathers the output names and the sources of every row into the request structs of OutputNaming,
 * turning the table's Qt strings into UTF-8 std::string.
 */
#include "jobs/ListedNames.h"

#include "jobs/JobColumns.h"
#include "jobs/JobTable.h"

namespace jobs {

namespace {

std::vector<std::string> utf8Of(const QStringList& texts)
{
    std::vector<std::string> result;
    result.reserve(texts.size());
    for (const QString& text : texts)
        result.push_back(text.toStdString());
    return result;
}

}  // namespace

OutputNameRequest outputNameRequest(const JobTable& table, const std::string& sourcePath, const std::string& outputFolder,
                                    bool overwrite)
{
    OutputNameRequest request;
    request.sourcePath = sourcePath;
    request.outputFolder = outputFolder;
    request.overwrite = overwrite;
    // Output names go into a set, so two rows holding the same name leave one entry.
    for (std::string& name : utf8Of(table.subItemOfEveryRow(siOutputName)))
        request.namesTaken.insert(std::move(name));
    request.sourcesInList = utf8Of(table.captions());
    return request;
}

NewNameRequest newNameRequest(const JobTable& table, int row, const QString& name, const QString& extension,
                              const QString& outputFolder)
{
    QStringList otherOutputs = table.subItemOfEveryRow(siOutputName);
    // Only the renamed row's own output name is dropped, so keeping its current name is not
    // refused as another job's output. The sources still include every row, the renamed one's as
    // well.
    otherOutputs.removeAt(row);
    return {name.toStdString(), extension.toStdString(), outputFolder.toStdString(), utf8Of(otherOutputs),
            utf8Of(table.captions())};
}

}  // namespace jobs
