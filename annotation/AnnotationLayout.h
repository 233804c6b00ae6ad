#pragma once
// Where the caption and the time stamp of an annotation go on a W x H image, from the texts'
// extents: nine places with 4-pixel margins (none at the bottom), and a time stamp that shares
// the caption's place moved below it.
#include <cstdint>

struct TextExtent {
    int cx = 0;  // width
    int cy = 0;  // line height
};

struct TextPlace {
    bool drawn = false;
    int x = 0;  // left edge
    int y = 0;  // top of the line
};

struct AnnotationLayout {
    TextPlace caption;
    TextPlace stamp;
};

// A text that is not drawn passes no extent and is not drawn in the result.
AnnotationLayout LayOutTexts(int width, int height, int32_t captionH, int32_t captionV,
                             const TextExtent* caption, int32_t stampH, int32_t stampV,
                             const TextExtent* stamp);
