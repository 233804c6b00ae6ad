#pragma once
// Test Connection on the FTP layer: the login that `tessivo-cli test-transfer` makes, with the
// values of the Transfer Entry form.
#include <string>

#include "config/ConnectionTest.h"
#include "ftp/FtpSettings.h"

class ILogWriter;

class CConnectionTester : public IConnectionTest {
public:
    // The test's log lines go to log, marked as the test's. trustedCaFile gives the setting that
    // sends use, read anew by every test on its worker thread.
    explicit CConnectionTester(ILogWriter& log, std::function<std::string()> trustedCaFile = {},
                               FtpSettings settings = {});

    bool Run(const CTransfer& values, IStatusText& status,
             const std::function<bool()>& stopRequested) override;

private:
    ILogWriter& m_log;
    std::function<std::string()> m_trustedCaFile;
    FtpSettings m_settings;
};
