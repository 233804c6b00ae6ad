// Memory use of an upload does not grow with the file: a 100 MB file costs no more than 2 MB
// of peak memory beyond what a 1 MB file costs.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>

#include "tests/ftp/FtpTestSession.h"

namespace {
TEST(FtpMemoryTest, PeakMemoryOfA100MbUploadIsWithin2MbOfA1MbUpload) {
    CFtpTestServer server;
    std::string why;
    ASSERT_TRUE(server.Start(why)) << why;
    QTemporaryDir dir;
    const std::string small = dir.path().toStdString() + "/small.bin";
    const std::string large = dir.path().toStdString() + "/large.bin";
    MakeFile(small, 1 << 20);
    MakeFile(large, 100 << 20);
    CFtpSession session(ShortTimeouts());
    CInternetError error;
    std::unique_ptr<CFtpConnection> connection = session.GetFtpConnection(
        server.Address(), CFtpTestServer::kUser, CFtpTestServer::kPassword, error);
    ASSERT_TRUE(connection) << error.m_strDescription;

    ResetPeak();
    ASSERT_TRUE(UploadFile(*connection, small, "small.bin", error)) << error.m_strDescription;
    const long smallPeak = PeakResidentKb();
    ResetPeak();
    ASSERT_TRUE(UploadFile(*connection, large, "large.bin", error)) << error.m_strDescription;
    const long largePeak = PeakResidentKb();

    EXPECT_EQ(std::filesystem::file_size(server.Home() + "/large.bin"), 100u << 20);
    EXPECT_LT(largePeak - smallPeak, 2048)
        << "peak " << smallPeak << " KiB for 1 MB, " << largePeak << " KiB for 100 MB";
    RecordProperty("peak_kib_1mb", std::to_string(smallPeak));
    RecordProperty("peak_kib_100mb", std::to_string(largePeak));
}
}  // namespace
