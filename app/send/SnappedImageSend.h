#pragma once
// Send Snapped Image: the still image on screen is sent with the transfer the send commands
// choose, instead of a captured frame. The send's slot is held from the first step, so nothing
// else is sent while the image is being saved. An image that has no file yet is saved first;
// the transfer's annotation is drawn on it and it is saved over its file in its own format; the
// request then carries that file, and the transfer's own names are never touched.
#include <string>

class CSendController;
class CTessivoApp;
class IPrompt;

// The active still image as the send needs it.
class IDisplayedImage {
public:
    virtual ~IDisplayedImage() = default;
    // The image was opened from or saved to a file.
    virtual bool HasFile() const = 0;
    // The document's Save As for a send (which may ask whether to give up sending); true when
    // saved.
    virtual bool SaveAs() = 0;
    virtual std::string Path() const = 0;
};

extern const char* const kPleaseSaveText;

void SendDisplayedImage(CTessivoApp& app, CSendController& sends, IPrompt& prompt,
                        IDisplayedImage& image);
