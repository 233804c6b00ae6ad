#pragma once
// Draws an annotation onto an image: caption and time stamp in the record's font and colour at
// their places, the logo at the top-left corner. Needs a QGuiApplication (the "offscreen"
// platform will do on a machine without a display); safe on any thread, keeps no state.
#include <ctime>

class CAnnotation;
class CDibBMP;
class ILogWriter;
class IAnnotationView;

// fromCapture false: the image is the still-image view's, which is then redrawn (view may be
// null when there is none). The time stamp shows `now`. A 24-bit image is drawn on in place;
// one of 8 bits or fewer comes back as 24 bits, unless nothing at all was to be drawn; other
// depths (a 16-bit frame) are left as they are.
void Annotate(const CAnnotation& annotation, CDibBMP& image, bool fromCapture, ILogWriter& log,
              IAnnotationView* view, std::time_t now);
// Sets up the font and the glyphs that annotating with the record will need, so that a caller
// can do it while something else (a device starting) is under way.
void PrepareToAnnotate(const CAnnotation& annotation, std::time_t now);

inline void Annotate(const CAnnotation& annotation, CDibBMP& image, bool fromCapture,
                     ILogWriter& log, IAnnotationView* view = nullptr) {
    Annotate(annotation, image, fromCapture, log, view, std::time(nullptr));
}
