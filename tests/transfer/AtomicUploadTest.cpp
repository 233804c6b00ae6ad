// Atomic upload: a reader of the remote folder (as a web server reads it) never finds part of a
// picture while the option is on, and an upload that does not land leaves the old picture and
// no temporary file behind.
#include <filesystem>
#include <thread>

#include "tests/transfer/SendFixture.h"

namespace {
// A picture large enough that an upload takes many chunks, saved once and copied for each
// capture, so that every whole copy on the server equals it.
class CLargeJpegCapture : public IFrameCapture {
public:
    explicit CLargeJpegCapture(std::string baseDir) : m_strBaseDir(std::move(baseDir)) {
        CDibCodec codec;
        CDibBMP dib;
        const std::string path = m_strBaseDir + "/source.jpg";
        if (dib.SetDib(codec.CreateDib(640, 480, nullptr, 24))) {
            const std::string noise = RandomBytes(std::size_t(dib.m_nRowBytes) * dib.m_nHeight);
            std::copy(noise.begin(), noise.end(), dib.m_pBits);
            dib.Save(path);
        }
        m_strJpeg = ReadDiskFile(path);
    }
    bool CaptureAndSave(const CTransfer&, IStatusText&) override {
        if (onCapture) {
            onCapture();
        }
        std::ofstream out(m_strBaseDir + "/image.jpg", std::ios::binary | std::ios::trunc);
        out.write(m_strJpeg.data(), static_cast<std::streamsize>(m_strJpeg.size()));
        return static_cast<bool>(out);
    }
    std::string m_strBaseDir;
    std::string m_strJpeg;
    // On the send thread, before each frame.
    std::function<void()> onCapture;
};

std::vector<std::string> DotFiles(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        if (name[0] == '.') {
            names.push_back(name);
        }
    }
    return names;
}

struct ReaderFindings {
    int nWhole = 0;
    int nPartial = 0;
    int nMissing = 0;  // after a first picture was seen
};

class AtomicUploadTest : public SendTest {
protected:
    // Fifty uploads in a row while a reader fetches the remote file as fast as it can.
    ReaderFindings UploadFiftyWhileReading(bool atomic) {
        CFtpTestServer server;
        StartServer(server);
        CLargeJpegCapture capture(Dir());
        EXPECT_GT(capture.m_strJpeg.size(), 100u * 1024);
        m_host.m_bAtomicUpload = atomic;
        m_nDelay = 0;
        CConnectionManager* manager = &Manager();
        // Stopped on the send thread before the 51st upload: the results reach this thread
        // later, and a stop from here would come during that upload.
        std::atomic<int> frames{0};
        capture.onCapture = [&] {
            if (++frames == 51) {
                manager->StopSending();
            }
        };
        std::atomic<bool> done{false};
        ReaderFindings found;
        std::thread reader([&] {
            const std::string remote = server.Home() + "/cam.jpg";
            bool seen = false;
            while (!done) {
                std::ifstream in(remote, std::ios::binary);
                if (!in) {
                    found.nMissing += seen ? 1 : 0;
                    continue;
                }
                seen = true;
                std::ostringstream bytes;
                bytes << in.rdbuf();
                ++(bytes.str() == capture.m_strJpeg ? found.nWhole : found.nPartial);
            }
        });
        SendRequest request = Request(true);
        request.pCapture = std::shared_ptr<IFrameCapture>(&capture, [](IFrameCapture*) {});
        EXPECT_TRUE(manager->Send(std::move(request)));
        EXPECT_TRUE(WaitForEnd(120000));
        done = true;
        reader.join();
        EXPECT_EQ(m_host.m_nLanded, 50);
        EXPECT_EQ(ReadDiskFile(server.Home() + "/cam.jpg"), capture.m_strJpeg);
        EXPECT_TRUE(DotFiles(server.Home()).empty());
        return found;
    }
};

TEST_F(AtomicUploadTest, AReaderDuringFiftyUploadsFindsOnlyWholePicturesWithTheOptionOn) {
    const ReaderFindings found = UploadFiftyWhileReading(true);
    EXPECT_GT(found.nWhole, 0);
    EXPECT_EQ(found.nPartial, 0);
    EXPECT_EQ(found.nMissing, 0);
}

TEST_F(AtomicUploadTest, WithTheOptionOffTheSameReaderFindsPartPictures) {
    const ReaderFindings found = UploadFiftyWhileReading(false);
    EXPECT_GT(found.nPartial + found.nMissing, 0);
    EXPECT_GT(found.nPartial, 0);
}

// What does not land: the old picture stays whole, nothing is counted as sent and no temporary
// file is left behind.
struct SFailedUpload {
    const char* label;
    const char* fault;
    bool stop;        // Stop Send as the copy begins
    const char* log;  // a line the log must hold, or null
};

TEST_F(AtomicUploadTest, AnUploadThatDoesNotLandKeepsTheOldPictureAndNoTemporaryFile) {
    const SFailedUpload cases[] = {
        {"data connection dropped", "drop-data", false, nullptr},
        {"rename refused", "refuse-rename", false,
         "The server kept the image under a temporary name and would not rename it over the old "
         "one. Let this user rename and overwrite files on the server, or turn Atomic Upload off "
         "under Options > Customize."},
        {"stopped", "", true, nullptr},
    };
    for (const SFailedUpload& c : cases) {
        SCOPED_TRACE(c.label);
        CFtpTestServer server(c.fault, 4096);
        StartServer(server);
        const std::string old = "an older picture";
        { std::ofstream(server.Home() + "/cam.jpg", std::ios::binary) << old; }
        m_capture.m_nRawBytes = 4 << 20;
        m_host.m_bAtomicUpload = true;
        m_host.m_nLanded = 0;
        m_host.m_nFailed = 0;
        CConnectionManager& manager = Manager();
        m_log.onText = [&](const std::string& line) {
            if (c.stop && line.rfind("Sending: ", 0) == 0) {
                std::thread([&] { manager.StopSending(); }).join();
            }
        };
        ASSERT_TRUE(manager.Send(Request()));
        ASSERT_TRUE(WaitForEnd());
        m_log.onText = nullptr;
        EXPECT_EQ(ReadDiskFile(server.Home() + "/cam.jpg"), old);
        EXPECT_EQ(DotFiles(server.Home()), std::vector<std::string>{});
        EXPECT_EQ(m_host.m_nLanded, 0);
        EXPECT_EQ(server.CountCommands("DELE"), 1);  // the temporary file, never the picture
        if (c.log != nullptr) {
            EXPECT_TRUE(m_log.Has(c.log));
        }
        // Only a stop ends as a completed send; a failure ends on its own text.
        EXPECT_EQ(m_status.All().back() == "Transfer Complete", c.stop) << m_status.All().back();
    }
}
}  // namespace
