#pragma once
// What the send-engine tests share: the application's side of a send (log, status field,
// boxes, a capture that writes a real picture, the shared flags, the results applied to the
// transfer as the application does), a transfer aimed at a real FTP server on 127.0.0.1, and
// waits with time-outs that run the event loop meanwhile.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "config/Transfer.h"
#include "config/TransferNames.h"
#include "framework/LogWriter.h"
#include "framework/StatusText.h"
#include "framework/UiThread.h"
#include "imaging/DibBMP.h"
#include "imaging/DibCodec.h"
#include "tests/ftp/FtpTestSession.h"
#include "tests/support/EventLoop.h"
#include "tests/support/FtpTestServer.h"
#include "tests/support/PromptRecorder.h"
#include "transfer/ConnectionManager.h"

// Lines or texts from any thread, with a wait for one to arrive and a hook that runs first.
class CTextLog {
public:
    std::function<void(const std::string&)> onText;

    void Add(const std::string& text) {
        if (onText) {
            onText(text);
        }
        std::lock_guard lock(m_mutex);
        m_texts.push_back(text);
        m_changed.notify_all();
    }
    std::vector<std::string> All() const {
        std::lock_guard lock(m_mutex);
        return m_texts;
    }
    bool Has(const std::string& text) const {
        const auto all = All();
        return std::find(all.begin(), all.end(), text) != all.end();
    }
    bool HasPart(const std::string& part) const {
        for (const std::string& t : All()) {
            if (t.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    int Count(const std::string& text) const {
        const auto all = All();
        return static_cast<int>(std::count(all.begin(), all.end(), text));
    }
    // On the UI thread: what is posted to it is applied meanwhile.
    bool WaitFor(const std::string& text,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        return SpinUntil([&] { return Has(text); }, static_cast<int>(timeout.count()));
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::string> m_texts;
};

class CTestLog : public ILogWriter, public CTextLog {
public:
    void WriteLog(const std::string& text) override { Add(text); }
};

class CTestStatus : public IStatusText, public CTextLog {
public:
    void SetStatusText(const std::string& text) override { Add(text); }
    // A failure's reason is kept beside the texts.
    void SetErrorStatus(const std::string& text, const std::string& reason) override {
        m_reasons.Add(reason);
        Add(text);
    }
    CTextLog m_reasons;
};

// Saves a small real picture where the capture pipeline would: the numbered local path, or
// image.jpg in the base folder. rawBytes instead writes that many bytes, for large uploads.
class CFakeCapture : public IFrameCapture {
public:
    std::string m_strBaseDir;
    std::size_t m_nRawBytes = 0;
    bool m_bFail = false;
    std::atomic<int> m_nCalls{0};

    bool CaptureAndSave(const CTransfer& sent, IStatusText&) override {
        ++m_nCalls;
        if (m_bFail) {
            return false;
        }
        CTransfer transfer = sent;
        const std::string path =
            transfer.m_bSaveLocally ? GetLocalPath(transfer, true) : m_strBaseDir + "/image.jpg";
        if (m_nRawBytes != 0) {
            std::ofstream out(path, std::ios::binary);
            const std::string block(64 * 1024, 'x');
            for (std::size_t left = m_nRawBytes; left > 0;) {
                const std::size_t n = std::min(left, block.size());
                out.write(block.data(), static_cast<std::streamsize>(n));
                left -= n;
            }
            return static_cast<bool>(out);
        }
        CDibCodec codec;
        CDibBMP dib;
        if (!dib.SetDib(codec.CreateDib(64, 48, nullptr, 24))) {
            return false;
        }
        for (int i = 0; i < dib.m_nRowBytes * dib.m_nHeight; ++i) {
            dib.m_pBits[i] = static_cast<uint8_t>(i * 7);
        }
        return dib.Save(path);
    }
};

// The application's side of the results: on the UI thread, the counters go to the transfer
// of that name, as the application applies them to its record.
class CTestHost : public ISendHost {
public:
    int32_t m_nUseRas = 0;
    bool m_bAtomicUpload = false;
    std::string m_strTrustedCaFile;
    std::string m_strRasEntry;
    int m_nReschedules = 0;
    int m_nLanded = 0;
    int m_nFailed = 0;
    std::vector<SendEnd> m_ends;
    std::vector<UploadResult> m_uploads;
    CTransfer* m_pRecord = nullptr;
    bool m_bWrongThread = false;
    std::function<void(bool landed)> onUpload;

    void Reschedule() override { ++m_nReschedules; }
    void OnUploaded(const UploadResult& result) override {
        m_bWrongThread |= !OnUiThread();
        m_uploads.push_back(result);
        if (m_pRecord != nullptr && m_pRecord->m_strName == result.strTransfer) {
            m_pRecord->m_nLocalCounter = result.nLocalCounter;
            m_pRecord->m_nRemoteCounter = result.nRemoteCounter;
        }
        ++(result.bLanded ? m_nLanded : m_nFailed);
        if (onUpload) {
            onUpload(result.bLanded);
        }
    }
    void OnSendEnded(const SendEnd& end) override {
        m_bWrongThread |= !OnUiThread();
        m_ends.push_back(end);
    }
};

class SendTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_host.m_pRecord = &m_transfer;
        m_capture.m_strBaseDir = Dir();
        m_transfer.m_strName = "Roof";
        m_transfer.m_strUser = CFtpTestServer::kUser;
        m_transfer.m_strPassword = CFtpTestServer::kPassword;
        m_transfer.m_strRemoteFile = "cam.jpg";
    }

    std::string Dir() const { return m_dir.path().toStdString(); }

    // Starts the server and aims the transfer at it.
    void StartServer(CFtpTestServer& server) {
        std::string why;
        ASSERT_TRUE(server.Start(why)) << why;
        m_transfer.m_strHost = server.Address();
    }

    void TearDown() override { EXPECT_FALSE(m_host.m_bWrongThread); }

    CConnectionManager& Manager(ConnectionTimings timings = {},
                                CConnectionManager::DialerFactory dialer = {},
                                FtpSettings ftp = ShortTimeouts(),
                                CConnectionManager::EndProcess endProcess = {}) {
        m_pManager = std::make_unique<CConnectionManager>(
            SendServices{m_log, m_status, m_prompt, m_host, SendFlags{m_bSending, m_nDelay}},
            std::move(ftp), std::move(dialer), timings, std::move(endProcess));
        return *m_pManager;
    }

    // A request as the send commands build it, for the fixture's transfer or another.
    SendRequest Request(bool continuous = false, const CTransfer* transfer = nullptr) {
        SendRequest request;
        request.connection =
            m_host.m_nUseRas == 0 ? SendConnection::Network : SendConnection::DialUp;
        request.strRasEntry = m_host.m_strRasEntry;
        request.bContinuous = continuous;
        request.bAtomicUpload = m_host.m_bAtomicUpload;
        request.transfer = transfer != nullptr ? *transfer : m_transfer;
        request.strBaseDir = Dir();
        request.strTrustedCaFile = m_host.m_strTrustedCaFile;
        request.pCapture = std::shared_ptr<IFrameCapture>(&m_capture, [](IFrameCapture*) {});
        return request;
    }

    // The send has ended and its end was applied (or it is stuck on a line that never came).
    bool WaitForEnd(int milliseconds = 20000) {
        return SpinUntil(
            [this] {
                return m_pManager->WaitForEnd(std::chrono::milliseconds(0)) &&
                       (!m_bSending || m_pManager->IsSendUnderWay());
            },
            milliseconds);
    }

    // A continuous send that waits five minutes before its first upload, once logged in.
    bool StartWaitingSend(CConnectionManager& manager) {
        m_nDelay = 300000;
        return manager.Send(Request(true)) && m_log.WaitFor("FTP Connected");
    }

    QTemporaryDir m_dir;
    CTestLog m_log;
    CTestStatus m_status;
    CPromptRecorder m_prompt;
    CFakeCapture m_capture;
    CTestHost m_host;
    std::atomic<bool> m_bSending{false};
    std::atomic<int32_t> m_nDelay{0};
    CTransfer m_transfer;
    std::unique_ptr<CConnectionManager> m_pManager;
};
