#pragma once
// Grabs one frame, annotates it when the transfer asks for it, and writes it to the transfer's
// local file in the format that the file name's last three letters select. Runs on the thread
// that sends (one call at a time); the driver it is given must accept calls from that thread.
#include <string>

class CDibBMP;
class CTransfer;
class ICaptureDriver;
class ICaptureAnnotations;
class ILogWriter;
class IPrompt;
class IStatusText;
class ITransferInUse;

struct CaptureServices {
    ICaptureDriver& driver;
    ITransferInUse& transfers;
    IStatusText& status;
    ILogWriter& log;
    IPrompt& prompt;
    ICaptureAnnotations& annotations;
};

class CCaptureAndSave {
public:
    // baseDir: where "image.jpg" goes for a transfer that does not save locally.
    CCaptureAndSave(const CaptureServices& services, std::string baseDir);

    // With the transfer in use. True when the image file was written.
    bool CaptureAndSave();
    // With the given transfer, for a caller that already holds it.
    bool CaptureAndSave(CTransfer& transfer);

    // The file the last call wrote or meant to write (empty when there was no transfer), and
    // why nothing was written when it returned false.
    const std::string& LastPath() const { return m_strPath; }
    const std::string& LastFailure() const { return m_strFailure; }

    // The transfer's local path when it saves locally, else the base folder's "image.jpg".
    static std::string LocalPath(CTransfer& transfer, const std::string& baseDir);
    // The writer that the last three letters select, as a CDibBMP file type: "jpg", "gif",
    // "bmp", "png" or the same in capitals; 0 for any other spelling.
    static int SaveTypeFor(const std::string& path);

private:
    bool Run(CTransfer* transfer);
    bool Grab(CDibBMP& image);
    bool Fail(const std::string& reason);

    CaptureServices m_services;
    std::string m_strBaseDir;
    std::string m_strPath;
    std::string m_strFailure;
};
