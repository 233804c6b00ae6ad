/*
 * Draws the stored annotation of a given name on a captured image, or returns false with the image
 * untouched when the list has none.
 */
#include "app/send/CaptureAnnotations.h"

#include "annotation/Annotate.h"
#include "app/FindByName.h"

bool CCaptureAnnotations::AnnotateCapture(const std::string& name, CDibBMP& image) {
    const CAnnotation* annotation = FindByName(m_annotations, name);
    if (annotation == nullptr) {
        return false;
    }
    Annotate(*annotation, image, true, m_log);
    return true;
}
