#pragma once
// The still-image document: an image file, or a snapped frame that has no file yet. Its view
// holds the image; the document knows the file and whether the image was saved.
#include <cstdint>
#include <string>
#include <vector>

#include "framework/Prompt.h"
#include "framework/ui/DocTemplate.h"

class CPhotoView;
class IStillImageHost;

class CTessivoDoc : public CDocument {
    Q_OBJECT
public:
    CTessivoDoc(IStillImageHost& host, IPrompt& prompt);

    // A regular file that can be read; it then counts as the document's file.
    bool OnOpenDocument(const QString& path) override;
    bool SaveModified(IPrompt& prompt) override;
    // File > Save (true when written); a document without a file goes to SaveImageAs.
    bool OnFileSave();
    // File > Save As; true when the image was written. forSending: the Save As of a snapped
    // image that is about to be sent, whose cancel asks whether to give up sending.
    bool SaveImageAs(bool forSending = false);
    // A snapped frame: modified, no file, never saved, with its title ("Untitled1").
    void MarkAsSnapshot(const QString& title);

    // An image that the view takes over when it is made (a snapped frame has no file to load).
    void SetPendingImage(std::vector<uint8_t> block) { m_pendingImage = std::move(block); }
    std::vector<uint8_t> TakePendingImage() { return std::move(m_pendingImage); }

    void SetView(CPhotoView* view) { m_pView = view; }
    CPhotoView* GetView() const { return m_pView; }

    // The writer that a name's last three characters select, letter case as given: "bmp" or
    // "BMP" 1, "gif"/"GIF" 2, "jpg"/"JPG" 3, "png"/"PNG" 4; 0 for every other ending.
    static int SaveTypeOf(const std::string& path);

    int m_bHasFile = 0;
    int m_bUnsavedSnap = 0;

    static const char* const kSaveFailedText;
    // Followed by the path, a line break and why.
    static const char* const kOpenFailedText;
    static const char* const kCancelSendingText;
    static const char* const kSaveAsFilter;

private:
    bool WriteImage(const std::string& path, int type);
    void ReportUnreadable(const std::string& path, int error);

    IStillImageHost& m_host;
    IPrompt& m_prompt;
    CPhotoView* m_pView = nullptr;
    std::vector<uint8_t> m_pendingImage;
};
