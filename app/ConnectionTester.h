#pragma once
// Test Connection on the FTP layer: the login that `tessivo-cli test-transfer` makes, with the
// values of the Transfer Entry form.
#include "config/ConnectionTest.h"
#include "ftp/FtpSettings.h"

class ILogWriter;

class CConnectionTester : public IConnectionTest {
public:
    // The test's log lines go to log, marked as the test's.
    explicit CConnectionTester(ILogWriter& log, FtpSettings settings = {});

    bool Run(const CTransfer& values, IStatusText& status,
             const std::function<bool()>& stopRequested) override;

private:
    ILogWriter& m_log;
    FtpSettings m_settings;
};
