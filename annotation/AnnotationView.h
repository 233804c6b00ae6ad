#pragma once
// The still-image view that an annotation was drawn for (from its Add Caption/Time Stamp
// command): redrawn and its document marked modified once the image has changed.
class IAnnotationView {
public:
    virtual ~IAnnotationView() = default;
    virtual void RedrawAnnotatedImage() = 0;
};
