#include "shell/ui/TessivoDoc.h"

#include <sys/stat.h>

#include <QFile>

#include "imaging/DibBMP.h"
#include "imaging/DibCodec.h"
#include "imaging/SaveType.h"
#include "resources/ResourceIds.h"
#include "shell/ui/PhotoView.h"
#include "shell/ui/StillImageHost.h"

const char* const CTessivoDoc::kSaveFailedText = "There was a problem saving the file";
const char* const CTessivoDoc::kOpenFailedText = "Could not open the image file:  ";
const char* const CTessivoDoc::kCancelSendingText = "Cancel sending snapped image?";
const char* const CTessivoDoc::kSaveAsFilter =
    "Jpeg Files(*.JPG)|*.JPG|BMP Files(*.BMP)|*.BMP|GIF Files(*.GIF)|*.GIF|PNG Files "
    "(*.PNG)|*.PNG||";

namespace {
// The save-file dialog's filters in their order: the type each writes and the extension it adds
// to a name without a dot.
struct SaveFilter {
    int type;
    const char* extension;
};
constexpr SaveFilter kFilters[] = {
    {kDibFileJpg, ".jpg"}, {kDibFileBmp, ".bmp"}, {kDibFileGif, ".gif"}, {kDibFilePng, ".png"}};

std::string FileNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}
}  // namespace

CTessivoDoc::CTessivoDoc(IStillImageHost& host, IPrompt& prompt) : m_host(host), m_prompt(prompt) {
    OnCommand(ids::ID_FILE_SAVE, [this] { OnFileSave(); });
    OnCommand(ids::ID_FILE_SAVE_AS, [this] { SaveImageAs(); });
}

bool CTessivoDoc::OnOpenDocument(const QString& path) {
    // Only a regular file: a FIFO or a device would block the reader or never end.
    struct stat info {};
    const bool exists = ::stat(QFile::encodeName(path).constData(), &info) == 0;
    if (!exists || !S_ISREG(info.st_mode) || !CDocument::OnOpenDocument(path)) {
        ReportUnreadable(path.toStdString(), exists ? kDibErrNotRegularFile : kDibErrOpenRead);
        return false;
    }
    // A file that is no image opens no empty window; the decoded image goes to the view.
    CDibBMP image;
    if (!image.Load(path.toStdString())) {
        ReportUnreadable(path.toStdString(), image.m_nError);
        return false;
    }
    m_pendingImage = std::move(image.m_hDib);
    m_bHasFile = 1;
    m_bUnsavedSnap = 0;
    return true;
}

void CTessivoDoc::ReportUnreadable(const std::string& path, int error) {
    m_prompt.Message(kOpenFailedText + path + "\n" + CDibCodec::ErrorText(error), MsgButtons::Ok,
                     MsgIcon::Stop);
}

void CTessivoDoc::MarkAsSnapshot(const QString& title) {
    SetModifiedFlag(true);
    SetTitle(title);
    m_bHasFile = 0;
    m_bUnsavedSnap = 1;
}

int CTessivoDoc::SaveTypeOf(const std::string& path) {
    return SaveTypeForName(path);
}

bool CTessivoDoc::WriteImage(const std::string& path, int type) {
    if (m_pView == nullptr || type == kDibFileUnknown) {
        return false;
    }
    CDibBMP& image = m_pView->GetImage();
    if (!image.m_bValid) {
        return false;
    }
    if (image.Save(path, 75, type)) {
        return true;
    }
    if (image.m_nError == kDibErrQuantize) {
        m_prompt.Message(CDibCodec::ErrorText(kDibErrQuantize), MsgButtons::Ok, MsgIcon::None,
                         "User Advisory");
    }
    return false;
}

bool CTessivoDoc::OnFileSave() {
    if (m_bHasFile == 0) {
        return SaveImageAs();
    }
    const std::string path = GetPathName().toStdString();
    if (!WriteImage(path, SaveTypeOf(path))) {
        m_prompt.Message(kSaveFailedText);
        return false;
    }
    m_bUnsavedSnap = 0;
    m_bHasFile = 1;
    SetModifiedFlag(false);
    m_host.RunProgressAnimation("Saving...");
    return true;
}

bool CTessivoDoc::SaveImageAs(bool forSending) {
    for (;;) {
        int& lastFilter = m_host.LastSaveAsFilter();
        const std::optional<SaveAsChoice> choice = m_host.ChooseSaveAsPath(lastFilter);
        if (!choice) {
            if (forSending && m_prompt.Message(kCancelSendingText, MsgButtons::YesNo,
                                               MsgIcon::Question) == MsgResult::No) {
                continue;
            }
            return false;
        }
        const int filter = choice->filter >= 0 && choice->filter < 4 ? choice->filter : 0;
        lastFilter = filter;
        std::string path = choice->path;
        // The filter decides the format; only a file name without any dot gets its extension
        // (a dot in a folder's name is none of its business, nor the dot of a hidden file).
        if (FileNameOf(path).find('.', 1) == std::string::npos) {
            path += kFilters[filter].extension;
        }
        if (!WriteImage(path, kFilters[filter].type)) {
            m_prompt.Message(kSaveFailedText);
            return false;
        }
        m_host.WriteLog("Saving the image to a file");
        m_host.WriteLog(path);
        const std::string name = FileNameOf(path);
        SetTitle(QString::fromStdString(name));
        m_host.RunProgressAnimation("Saving " + name);
        if (m_pView != nullptr) {
            m_pView->repaint();
        }
        m_bUnsavedSnap = 0;
        m_bHasFile = 1;
        SetModifiedFlag(false);
        SetPathName(QString::fromStdString(path));
        m_host.WriteLog("Done saving the image to a file.");
        return true;
    }
}

bool CTessivoDoc::SaveModified(IPrompt& prompt) {
    if (!IsModified()) {
        return true;
    }
    QString name;
    // A snapshot by its window's title ("Untitled2"), so that the user knows which one is meant.
    if (m_bUnsavedSnap == 1) {
        name = GetTitle().isEmpty() ? QString("Untitled") : GetTitle();
    } else if (!GetPathName().isEmpty()) {
        name = GetPathName();
    } else {
        name = GetTitle().isEmpty() ? QString("Untitled") : GetTitle();
    }
    const MsgResult answer = prompt.Message("Save changes to " + name.toStdString() + "?",
                                            MsgButtons::YesNoCancel, MsgIcon::Question);
    if (answer == MsgResult::No) {
        return true;
    }
    if (answer == MsgResult::Yes) {
        if (m_bHasFile == 1) {
            OnFileSave();
        } else {
            SaveImageAs();
        }
    }
    // After a save the window stays open with the saved image; the next close goes through.
    return false;
}
