#pragma once
// The send engine's view of the application object: the schedule evaluation, and the results
// of the sends applied to the records and the bar, on the user-interface thread.
#include <functional>

#include "transfer/SendHost.h"

class CTessivoApp;

class CAppSendHost : public ISendHost {
public:
    explicit CAppSendHost(CTessivoApp& app) : m_app(app) {}

    void Reschedule() override;
    // The transfer of that name takes over the counters the send moved on.
    void OnUploaded(const UploadResult& result) override;
    // The bar's progress of the upload under way.
    void OnProgress(const UploadProgress& progress) override;
    void OnSendEnded(const SendEnd& end) override;

    // Told after every upload that was tried (tessivo-cli counts them), and at each send's end.
    std::function<void(bool landed)> m_onUpload;
    std::function<void(const SendEnd& end)> m_onEnded;

private:
    void ShowTransferInfo();

    CTessivoApp& m_app;
};
