/*
 * Places each text on its own from its position codes and extent, then moves them apart when both
 * were given the same place.
 */
#include "annotation/AnnotationLayout.h"

namespace {
// Positions other than 0, 1 and 2 are taken as 0: a damaged file still places its texts.
int32_t Normal(int32_t position) {
    return position == 1 || position == 2 ? position : 0;
}

// For a text 100 wide on a width of 640, x is 4, 270 or 536. A text wider than the image can get a
// negative x.
int Across(int32_t position, int size, int extent) {
    switch (position) {
        case 1:
            return size / 2 - extent / 2;
        case 2:
            return size - extent - 4;
        default:
            return 4;
    }
}

int Down(int32_t position, int size, int extent) {
    switch (position) {
        case 1:
            return size / 2 - extent / 2;
        case 2:
            return size - extent;
        default:
            return 4;
    }
}

TextPlace Place(int width, int height, int32_t h, int32_t v, const TextExtent* extent) {
    if (extent == nullptr) {
        return {};
    }
    return {true, Across(h, width, extent->cx), Down(v, height, extent->cy)};
}
}  // namespace

AnnotationLayout LayOutTexts(int width, int height, int32_t captionH, int32_t captionV,
                             const TextExtent* caption, int32_t stampH, int32_t stampV,
                             const TextExtent* stamp) {
    captionH = Normal(captionH);
    captionV = Normal(captionV);
    stampH = Normal(stampH);
    stampV = Normal(stampV);
    AnnotationLayout layout;
    layout.caption = Place(width, height, captionH, captionV, caption);
    layout.stamp = Place(width, height, stampH, stampV, stamp);
    // Compared after Normal, so codes 0 and 7 count as the same place. Only y changes below; each
    // text keeps the x of its own width.
    if (caption == nullptr || stamp == nullptr || captionH != stampH || captionV != stampV) {
        return layout;
    }
    // With both texts 20 high on a height of 480, caption and stamp get y 4 and 24 at the top, 230
    // and 254 in the centre, 436 and 456 at the bottom, where the caption moves up to make room.
    switch (captionV) {
        case 0:
            layout.stamp.y = caption->cy + 4;
            break;
        case 1:
            layout.stamp.y = caption->cy / 2 + height / 2 + 4;
            break;
        default:
            layout.caption.y = height - caption->cy - stamp->cy - 4;
            layout.stamp.y = height - stamp->cy - 4;
            break;
    }
    return layout;
}
