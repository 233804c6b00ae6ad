#pragma once
// The annotations a captured image is drawn with, found by name in the stored list.
#include "annotation/AnnotationStore.h"
#include "capture/CaptureServices.h"

class ILogWriter;

class CCaptureAnnotations : public ICaptureAnnotations {
public:
    CCaptureAnnotations(const AnnotationList& annotations, ILogWriter& log)
        : m_annotations(annotations), m_log(log) {}

    bool AnnotateCapture(const std::string& name, CDibBMP& image) override;

private:
    const AnnotationList& m_annotations;
    ILogWriter& m_log;
};
