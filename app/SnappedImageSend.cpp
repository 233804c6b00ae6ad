#include "app/SnappedImageSend.h"

#include "annotation/Annotate.h"
#include "app/SendController.h"
#include "app/TessivoApp.h"
#include "config/TransferNames.h"
#include "imaging/DibBMP.h"
#include "imaging/SaveType.h"

const char* const kPleaseSaveText = "Please save this image";

namespace {
// "dir/name" as the folder (without its separator) and the name.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return {std::string(), path};
    }
    return {path.substr(0, slash), path.substr(slash + 1)};
}

constexpr int kQuality = 75;
}  // namespace

void SendDisplayedImage(CTessivoApp& app, CSendController& sends, IPrompt& prompt,
                        IDisplayedImage& shown) {
    CDibBMP image;
    CTransfer* transfer = sends.SelectTransfer(true);
    if (transfer == nullptr) {
        return;
    }
    app.m_bSendFileMode = true;
    if (!shown.HasFile()) {
        // Cancel gives up the send before Save As is offered.
        if (prompt.Message(kPleaseSaveText, MsgButtons::OkCancel) == MsgResult::Cancel) {
            app.m_bSendFileMode = false;
            app.m_bSending = false;
            return;
        }
        shown.SaveAs();
        if (!app.m_bSendFileMode) {
            app.m_bSending = false;
            return;
        }
    }
    const std::string path = shown.Path();
    const bool loaded = image.Load(path);

    // The send uploads the local file of the transfer it sends: lend it the shown image's file,
    // and keep its own names to give back when the send ends.
    const auto [savedDir, savedName] = SplitPath(GetLocalPath(*transfer, false));
    if (!savedName.empty()) {
        app.m_strSavedLocalName = savedName;
        app.m_strSavedLocalDir = savedDir;
    } else {
        app.m_strSavedLocalName = transfer->m_strLocalFile;
        app.m_strSavedLocalDir = transfer->m_strLocalDir;
    }
    app.m_pSendFileTransfer = transfer;
    const auto [dir, name] = SplitPath(path);
    transfer->m_strLocalFile = name;
    transfer->m_strLocalDir = dir;

    if (loaded && transfer->m_bAnnotate) {
        if (const CAnnotation* annotation = app.FindAnnotation(transfer->m_strAnnotation)) {
            Annotate(*annotation, image, false, app);
        }
    }
    if (loaded) {
        const int type = SaveTypeForName(path);
        if (type != kDibFileUnknown) {
            image.Save(path, kQuality, type);
        }
    }
    if (!sends.Manager().Send(*transfer)) {
        // No send thread will give the names back.
        sends.Host().EndSendFileMode();
    }
}
