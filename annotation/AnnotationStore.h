#pragma once
// The annotation files: every annotation loaded from the annotation folder at start-up, and one
// file written per annotation.
#include <memory>
#include <string>
#include <vector>

#include "annotation/Annotation.h"
#include "config/RecordFolder.h"

class ILogWriter;
class IPrompt;

using AnnotationList = std::vector<std::unique_ptr<CAnnotation>>;

class CAnnotationStore {
public:
    CAnnotationStore(const std::string& annDir, IPrompt& prompt, ILogWriter& log);

    // Replaces the list with every "*.ann" file of the folder, sorted by file name ignoring
    // letter case; a file that cannot be read to its end is reported and skipped.
    void LoadAnnotations(AnnotationList& list);

    // Writes the file named after the record (config/RecordLoader.h says which files it may
    // replace or remove); false when it could not be written.
    bool StoreAnnotation(CAnnotation& record);

    // Deletes the record's own file; false, with its path, when it is still there.
    bool DeleteAnnotation(const CAnnotation& record, std::string& path);

    std::string PathOf(const std::string& name) const { return m_folder.PathOf(name); }

private:
    CRecordFolder m_folder;
    IPrompt& m_prompt;
    ILogWriter& m_log;
};
