/*
 * Keeps a running tally of upload results and combines it with the application's present state
 * into one JSON answer. OnUploaded changes the tally, while Report only reads it and takes the
 * rest from the application at the moment of the call.
 */
#include "app/InstanceStatus.h"

#include <unistd.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include "app/TessivoApp.h"
#include "capture/DriverList.h"
#include "schedule/NextSendText.h"

namespace {
QString Text(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
QString Time(std::time_t when) {
    return QDateTime::fromSecsSinceEpoch(when).toString(Qt::ISODate);
}
}  // namespace

void CInstanceStatus::OnUploaded(const std::string& remotePath, bool landed, std::time_t when) {
    // The conditional picks the counter itself, so one landed and one failed upload leave both
    // counters at 1.
    ++(landed ? m_nUploads : m_nFailures);
    m_bHasLast = true;
    m_strLastName = remotePath;
    m_timeLast = when;
    m_bLastLanded = landed;
}

std::string CInstanceStatus::Report(const CTessivoApp& app, const std::string& program) const {
    QJsonObject camera{{"name", Text(app.CameraName())}, {"connected", app.CaptureConnected()}};
    QJsonObject report{
        {"program", Text(program)},
        {"pid", static_cast<qint64>(::getpid())},
        {"base_folder", Text(app.m_strBaseDir)},
        {"started", Time(m_timeStarted)},
        {"camera", camera},
        {"current_transfer",
         app.m_pCurrentTransfer != nullptr ? Text(app.m_pCurrentTransfer->m_strName) : QString()},
        {"next_send", Text(NextSendText(app.m_pActiveSchedule))},
        {"sending", app.m_bSending.load()},
        {"uploads", m_nUploads},
        {"failures", m_nFailures},
    };
    // Before the first upload the key is still present, as null, so a reader can tell "none yet"
    // from a failed one.
    if (m_bHasLast) {
        report["last_upload"] = QJsonObject{{"name", Text(m_strLastName)},
                                            {"time", Time(m_timeLast)},
                                            {"result", m_bLastLanded ? "landed" : "failed"}};
    } else {
        report["last_upload"] = QJsonValue::Null;
    }
    // Compact form puts no line breaks in the text, which matters because CInstanceGuard ends the
    // reply with one.
    return QJsonDocument(report).toJson(QJsonDocument::Compact).toStdString();
}
