/*
 * Keeps annotations as .ann files in one folder by handing each request to the shared record
 * functions; the load call supplies the two messages, for a file that fails and for memory running
 * out.
 */
#include "annotation/AnnotationStore.h"

#include "config/RecordLoader.h"

CAnnotationStore::CAnnotationStore(const std::string& annDir, IPrompt& prompt, ILogWriter& log)
    : m_folder(annDir, ".ann", false), m_prompt(prompt), m_log(log) {}

void CAnnotationStore::LoadAnnotations(AnnotationList& list) {
    LoadRecords(m_folder, list, "Could not load the annotation's file:  ",
                "Could not allocate memory for an Annotation", m_prompt, m_log);
}

bool CAnnotationStore::StoreAnnotation(CAnnotation& record) {
    return StoreRecord(m_folder, record);
}

bool CAnnotationStore::DeleteAnnotation(const CAnnotation& record, std::string& path) {
    return DeleteRecordFile(m_folder, record, path);
}
