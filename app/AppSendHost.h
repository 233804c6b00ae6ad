#pragma once
// The send engine's view of the application object: the connection settings, the base folder,
// the schedule evaluation, and the current transfer's names given back after a snapped image.
#include <functional>

#include "transfer/SendHost.h"

class CTessivoApp;

class CAppSendHost : public ISendHost {
public:
    explicit CAppSendHost(CTessivoApp& app) : m_app(app) {}

    int32_t GetUseRas() override;
    std::string GetRasEntryName() override;
    bool GetAtomicUpload() override;
    std::string GetTrustedCaFile() override;
    std::string GetBaseDir() override;
    void Reschedule() override;
    void EndSendFileMode() override;
    void OnUploadDone(bool landed, const std::string& remotePath) override;

    // Told on the send thread after every upload that sent data (tessivo-cli counts them).
    std::function<void(bool landed)> m_onUpload;

private:
    CTessivoApp& m_app;
};
