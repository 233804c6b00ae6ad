/*
 * Supplies annotation tests with a temporary folder, in-memory lists and recorders, and builds the
 * dialog logic on top of them. MakeEntry passes the fixture's own members, so what an entry saves,
 * deletes or asks can be read back from the fixture afterwards. AddStored puts a record both in
 * the list and on disk, which is the state a loaded application would be in. Records and settings
 * have to be in place before an entry is opened.
 */
#pragma once
// An annotation folder, the application's lists and a host that keeps what the Annotation
// dialog asked of it.
#include <QTemporaryDir>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "annotation/AnnotationEntry.h"
#include "tests/config/RecordBytes.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/PromptRecorder.h"

class CAnnotationHostRecorder : public IAnnotationEntryHost {
public:
    std::string currentAnnotationSetting;
    std::vector<std::string> helpPages;

    std::string GetCurrentAnnotationSetting() override { return currentAnnotationSetting; }
    void SetCurrentAnnotationSetting(const std::string& name) override {
        currentAnnotationSetting = name;
    }
    void OpenHelp(const std::string& page) override { helpPages.push_back(page); }
};

struct AnnotationEntryFixture {
    QTemporaryDir temp;
    // Built from temp, so it has to stay declared after it; the constructor body then creates the
    // folder.
    std::string annDir = temp.path().toStdString() + "/ann";
    CPromptRecorder prompt;
    CLogRecorder log;
    CAnnotationHostRecorder host;
    AnnotationList annotations;
    TransferList transfers;
    CAnnotation* current = nullptr;

    AnnotationEntryFixture() { std::filesystem::create_directory(annDir); }

    std::unique_ptr<CAnnotationEntry> MakeEntry() {
        // The entry works on the fixture's lists and on current, so it must not outlive the
        // fixture.
        return std::make_unique<CAnnotationEntry>(
            CAnnotationEntry::Records{annotations, current, transfers}, annDir, host, prompt, log);
    }

    static CAnnotation Sample(const std::string& name) {
        CAnnotation a;
        a.m_strName = name;
        a.m_strCaption = "Roof camera";
        a.m_nCaptionH = 2;
        a.m_nCaptionV = 2;
        a.m_nStampH = 1;
        a.m_nStampV = 0;
        a.m_nStampFormat = 9;
        a.m_crText = 0x0000FFFF;
        a.m_font.lfFaceName = "Liberation Serif";
        a.m_font.lfHeight = -20;
        a.m_font.lfItalic = 1;
        a.m_strLogo = "/tmp/logo.bmp";
        return a;
    }

    // An annotation in the list and in its file.
    CAnnotation* AddStored(const CAnnotation& a) {
        annotations.push_back(std::make_unique<CAnnotation>(a));
        annotations.back()->m_strFileName = a.m_strName + ".ann";  // as loading gives it
        WriteBytes(AnnPath(a.m_strName), StoredBytes(*annotations.back()));
        // The list owns the record. Later additions leave this pointer valid, because the vector
        // moves unique_ptrs and not the records; removing the record ends it.
        return annotations.back().get();
    }

    void AddTransferUsing(const std::string& annotation) {
        auto t = std::make_unique<CTransfer>();
        t->m_strName = "uses-" + annotation;
        // The link is by name alone, so the annotation need not exist.
        t->m_strAnnotation = annotation;
        transfers.push_back(std::move(t));
    }

    std::string AnnPath(const std::string& name) const { return annDir + "/" + name + ".ann"; }
};
