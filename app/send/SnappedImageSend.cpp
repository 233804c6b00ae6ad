#include "app/send/SnappedImageSend.h"

#include "annotation/Annotate.h"
#include "app/TessivoApp.h"
#include "app/send/SendController.h"
#include "imaging/DibBMP.h"
#include "imaging/SaveType.h"

const char* const kPleaseSaveText = "Please save this image";

namespace {
constexpr int kQuality = 75;
}  // namespace

void SendDisplayedImage(CTessivoApp& app, CSendController& sends, IPrompt& prompt,
                        IDisplayedImage& shown) {
    CTransfer* chosen = sends.SelectTransfer(true);
    if (chosen == nullptr) {
        return;
    }
    // Taken before the Save As, whose dialog runs the event loop: a schedule coming due
    // meanwhile finds the slot held and is skipped with its log line.
    const CTransfer transfer = *chosen;
    CConnectionManager::CSlot slot = sends.Manager().Reserve(transfer.m_strName);
    if (!slot) {
        return;
    }
    if (!shown.HasFile()) {
        // Cancel gives up the send before Save As is offered; so does a Save As given up.
        if (prompt.Message(kPleaseSaveText, MsgButtons::OkCancel) == MsgResult::Cancel ||
            !shown.SaveAs()) {
            return;  // the slot frees itself
        }
    }
    const std::string path = shown.Path();
    CDibBMP image;
    const bool loaded = image.Load(path);
    if (loaded && transfer.m_bAnnotate) {
        if (const CAnnotation* annotation = app.FindAnnotation(transfer.m_strAnnotation)) {
            Annotate(*annotation, image, false, app);
        }
    }
    if (loaded) {
        const int type = SaveTypeForName(path);
        if (type != kDibFileUnknown) {
            image.Save(path, kQuality, type);
        }
    }
    sends.Manager().Send(sends.MakeRequest(transfer, false, path), std::move(slot));
}
