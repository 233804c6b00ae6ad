/*
 * Turns one captured frame into an image file. Run settles the path, Grab moves the frame from the
 * driver into an image in memory, the annotation is drawn on it when the transfer asks for one,
 * and the ending of the path selects the writer. Both public entries end in Run, which clears the
 * path and the failure text first, so that these describe the latest call.
 */
#include "app/send/CaptureAndSave.h"

#include "capture/CaptureDriver.h"
#include "capture/CaptureServices.h"
#include "capture/FrameFile.h"
#include "config/Transfer.h"
#include "config/TransferNames.h"
#include "framework/LogWriter.h"
#include "framework/Prompt.h"
#include "framework/StatusText.h"
#include "imaging/DibBMP.h"
#include "imaging/SaveType.h"

namespace {
constexpr int kJpegQuality = 75;
}

CCaptureAndSave::CCaptureAndSave(const CaptureServices& services, std::string baseDir)
    : m_services(services), m_strBaseDir(std::move(baseDir)) {}

std::string CCaptureAndSave::LocalPath(CTransfer& transfer, const std::string& baseDir) {
    if (transfer.m_bSaveLocally) {
        return GetLocalPath(transfer, true);
    }
    // A base folder of "/data" gives "/data/image.jpg", and that ending makes SaveTypeFor choose
    // the JPEG writer.
    return baseDir + "/image.jpg";
}

int CCaptureAndSave::SaveTypeFor(const std::string& path) {
    return SaveTypeForName(path);
}

bool CCaptureAndSave::CaptureAndSave() {
    m_services.log.WriteLog("Starting Image Capture");
    // A null transfer may be passed on here; Run answers it with a box and a failure text.
    return Run(m_services.transfers.TransferInUse());
}

bool CCaptureAndSave::CaptureAndSave(CTransfer& transfer) {
    m_services.log.WriteLog("Starting Image Capture");
    return Run(&transfer);
}

// Returns false so that a caller can keep the reason and leave in one statement.
bool CCaptureAndSave::Fail(const std::string& reason) {
    m_strFailure = reason;
    return false;
}

// The frame goes from the driver to the image in memory; the driver's two failures keep the
// log lines and the box they have always had.
bool CCaptureAndSave::Grab(CDibBMP& image) {
    ICaptureDriver& driver = m_services.driver;
    std::string reason;
    // The driver's reason is read at once but not returned yet: the frame is still asked for, and
    // the failure below prefers this text to the general one.
    if (!driver.GrabFrame()) {
        reason = driver.LastError();
        m_services.log.WriteLog("Did not capture image -problem with the capture device");
    }
    // A failed grab leaves no frame, so an older one is never taken for this one.
    if (!FrameToDib(driver.TakeGrabbedFrame(), &image)) {
        m_services.log.WriteLog("Did not save image as DIB -problem with the capture device");
        m_services.prompt.Message(
            "The capture device did not save the image\nThis image will not be sent");
        return Fail(reason.empty() ? "The grabbed frame could not be read." : reason);
    }
    return true;
}

bool CCaptureAndSave::Run(CTransfer* transfer) {
    // Cleared ahead of the null test, so that a call without a transfer leaves an empty path and
    // not the previous one.
    m_strPath.clear();
    m_strFailure.clear();
    CDibBMP image;
    if (transfer == nullptr) {
        m_services.prompt.Message("The current active schedule does not have a valid transfer.");
        return Fail("There is no transfer to capture for.");
    }
    m_strPath = LocalPath(*transfer, m_strBaseDir);

    m_services.status.SetStatusText("Capturing");
    m_services.log.WriteLog("Capturing");
    const bool grabbed = Grab(image);

    if (transfer->m_bAnnotate) {
        m_services.status.SetStatusText("Annotating");
        m_services.annotations.AnnotateCapture(transfer->m_strAnnotation, image);
    }

    m_services.log.WriteLog("Saving the image to a file.");
    const int type = SaveTypeFor(m_strPath);
    bool saved = false;
    // JPEG and PNG take the quality as well; the other known types use the shorter Save. Type 0
    // writes nothing and leaves saved false: "a.jpeg", for one, ends in "peg", which is no known
    // spelling.
    if (type == kDibFileJpg || type == kDibFilePng) {
        saved = image.Save(m_strPath, kJpegQuality, type);
    } else if (type != 0) {
        saved = image.Save(m_strPath, type);
    }
    m_services.status.SetStatusText("Saving");
    m_services.log.WriteLog("Done saving the image to a file.");

    if (saved) {
        return true;
    }
    // This box does not end the call; the failure text is still settled by the tests below.
    if (image.m_nError == kDibErrQuantize) {
        // The quantizer's own box: imaging reports the failure by its code and shows nothing.
        m_services.prompt.Message(CDibCodec::ErrorText(kDibErrQuantize), MsgButtons::Ok,
                                  MsgIcon::None, "User Advisory");
    }
    // Tested before the type, so that after a failed grab the device's reason is not replaced by
    // one about the file name.
    if (!grabbed) {
        return false;  // the reason is kept already
    }
    if (type == 0) {
        return Fail(
            m_strPath +
            ": the name must end in jpg, gif, bmp or png, all small or all capital letters.");
    }
    return Fail("The image could not be written to " + m_strPath + ".");
}
