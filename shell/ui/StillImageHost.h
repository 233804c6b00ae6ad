#pragma once
// What a still-image window needs of the application: the log, the status-bar animation, the
// save-file dialog, the annotation of an image and the send of the shown image. The desktop program
// implements it; tests with a few lines.
#include <optional>
#include <string>

class CDibBMP;
class CTessivoDoc;

struct SaveAsChoice {
    std::string path;
    // 0 JPEG, 1 BMP, 2 GIF, 3 PNG: the filter the user chose.
    int filter = 0;
};

class IStillImageHost {
public:
    virtual ~IStillImageHost() = default;
    virtual void WriteLog(const std::string& text) = 0;
    virtual void RunProgressAnimation(const std::string& text) = 0;
    // The save-file dialog, offering first the filter of index initialFilter; none when
    // cancelled.
    virtual std::optional<SaveAsChoice> ChooseSaveAsPath(int initialFilter) = 0;
    // The filter chosen last in this run.
    virtual int& LastSaveAsFilter() = 0;
    // Add Caption/Time Stamp: the annotation dialog, then the current annotation drawn on the
    // image. True when the image was drawn on.
    virtual bool AddCaptionTimeStamp(CDibBMP& image) = 0;
    // Send Snapped Image, for the active still image; offered only while a send can start.
    virtual bool CanSendDisplayedImage() = 0;
    virtual void SendDisplayedImage(CTessivoDoc& document) = 0;
};
