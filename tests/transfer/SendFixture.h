#pragma once
// What the send-engine tests share: the application's side of a send (log, status field,
// boxes, a capture that writes a real picture, the shared flags), a transfer aimed at a real
// FTP server on 127.0.0.1, and waits with time-outs.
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
#include "imaging/DibBMP.h"
#include "imaging/DibCodec.h"
#include "tests/ftp/FtpTestSession.h"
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
    bool WaitFor(const std::string& text,
                 std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] {
            return std::find(m_texts.begin(), m_texts.end(), text) != m_texts.end();
        });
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
};

// Saves a small real picture where the capture pipeline would: the numbered local path, or
// image.jpg in the base folder. rawBytes instead writes that many bytes, for large uploads.
class CFakeCapture : public IFrameCapture {
public:
    std::string m_strBaseDir;
    std::size_t m_nRawBytes = 0;
    bool m_bFail = false;
    std::atomic<int> m_nCalls{0};

    bool CaptureAndSave(CTransfer& transfer) override {
        ++m_nCalls;
        if (m_bFail) {
            return false;
        }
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

class CTestHost : public ISendHost {
public:
    std::atomic<int32_t> m_nUseRas{0};
    std::atomic<bool> m_bAtomicUpload{false};
    std::string m_strRasEntry;
    std::string m_strTrustedCaFile;
    std::string m_strBaseDir;
    std::atomic<int> m_nReschedules{0};
    std::atomic<int> m_nLanded{0};
    std::atomic<int> m_nFailed{0};
    std::atomic<int> m_nEndSendFileMode{0};
    std::atomic<bool>* m_pSendFileMode = nullptr;
    // Runs on the send thread after each upload.
    std::function<void(bool landed)> onUpload;

    int32_t GetUseRas() override { return m_nUseRas; }
    std::string GetRasEntryName() override { return m_strRasEntry; }
    bool GetAtomicUpload() override { return m_bAtomicUpload; }
    std::string GetTrustedCaFile() override { return m_strTrustedCaFile; }
    std::string GetBaseDir() override { return m_strBaseDir; }
    void Reschedule() override { ++m_nReschedules; }
    void EndSendFileMode() override {
        ++m_nEndSendFileMode;
        *m_pSendFileMode = false;
    }
    void OnUploadDone(bool landed, const std::string&) override {
        ++(landed ? m_nLanded : m_nFailed);
        if (onUpload) {
            onUpload(landed);
        }
    }
};

class SendTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_host.m_strBaseDir = Dir();
        m_host.m_pSendFileMode = &m_bSendFileMode;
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

    CConnectionManager& Manager(ConnectionTimings timings = {},
                                CConnectionManager::DialerFactory dialer = {},
                                FtpSettings ftp = ShortTimeouts()) {
        m_pManager = std::make_unique<CConnectionManager>(
            SendServices{m_log, m_status, m_prompt, m_capture, m_host,
                         SendFlags{m_bSending, m_bSendFileMode, m_nDelay}},
            std::move(ftp), std::move(dialer), timings);
        return *m_pManager;
    }

    bool WaitForEnd() { return m_pManager->WaitForEnd(std::chrono::seconds(20)); }

    // A continuous send that waits five minutes before its first upload, once logged in.
    bool StartWaitingSend(CConnectionManager& manager) {
        m_nDelay = 300000;
        return manager.StartContinuous(m_transfer) && m_log.WaitFor("FTP Connected");
    }

    QTemporaryDir m_dir;
    CTestLog m_log;
    CTestStatus m_status;
    CPromptRecorder m_prompt;
    CFakeCapture m_capture;
    CTestHost m_host;
    std::atomic<bool> m_bSending{false};
    std::atomic<bool> m_bSendFileMode{false};
    std::atomic<int32_t> m_nDelay{0};
    CTransfer m_transfer;
    std::unique_ptr<CConnectionManager> m_pManager;
};
