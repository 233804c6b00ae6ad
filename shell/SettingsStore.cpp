/*
 * Moves single settings between the program and one group of the user's QSettings, and shows the
 * user the failures that have a text. A getter or setter picks a constant spec that carries the
 * value's name and its messages; shared helpers open the group, convert the value and choose the
 * message of the step that failed. Nothing is cached here, so a getter gives what the settings
 * hold at that moment. The group must already exist: these writes never create it, which is left
 * to the installation step.
 */
#include "shell/SettingsStore.h"

#include <QSettings>
#include <QVariant>
#include <memory>
#include <optional>

#include "framework/Prompt.h"
#include "framework/SettingsFile.h"
#include "shell/Options.h"

namespace {

// One setting's name and its message for each step that can fail. The open texts are for a missing
// group or a file that cannot be parsed, readFailure for a value that is absent or does not
// decode, writeFailure for an error after sync. That last text must not be null, since WriteValue
// looks at its first character.
struct SValueSpec {
    const char* name;
    const char* readOpenFailure;
    const char* readFailure;
    const char* writeOpenFailure;
    // Empty: a failed write is not reported.
    const char* writeFailure;
};

// clang-format off
constexpr SValueSpec kUseRas{SettingsKeys::kUseRas,
    "Could not open the Tessivo registry keys.",
    "Could not open the Use RAS registry key.",
    "Could not open Tessivo registry settings.",
    "Could not write to the registry for Use RAS"};
// With no writeFailure a failed save of this value goes unmentioned, but a missing group is still
// reported.
constexpr SValueSpec kRasEntryName{SettingsKeys::kRasEntryName,
    "Could not read the current Connection Name from the registry.",
    "Could not read the Connection Name from the registry.",
    "Could not open Tessivo registry settings.",
    ""};
constexpr SValueSpec kCurrentTransfer{SettingsKeys::kCurrentTransfer,
    "Could not open Tessivo registry keys.",
    "Could not read the Current Transfer from registry.",
    "Could not open Tessivo registry keys.",
    ""};
constexpr SValueSpec kCurrentSchedule{SettingsKeys::kCurrentSchedule,
    "Could not read the current schedule from the registry.",
    "Could not read the current schedule from the registry.",
    "Could not open the current schedule from the registry.",
    ""};
constexpr SValueSpec kCurrentAnnotation{SettingsKeys::kCurrentAnnotation,
    "Could not read the current Annotation from the registry.",
    "Could not read the current Annotation from the registry.",
    "Could not open the current Annotation from the registry.",
    ""};
constexpr SValueSpec kKeepLogFile{SettingsKeys::kKeepLogFile,
    "Could not open the Tessivo registry keys.",
    "Could not open keep log file from the registry",
    "Could not open Tessivo registry settings.",
    "Could not write to the registry for keep log file"};
constexpr SValueSpec kLogFileSize{SettingsKeys::kLogFileSize,
    "Could not open the Tessivo registry keys.",
    "Could not open the log file size from the registry",
    "Could not open Tessivo registry settings.",
    "Could not write to the registry for log file size"};
constexpr SValueSpec kToolbarStyle{SettingsKeys::kToolbarStyle,
    "Could not open the Tessivo registry keys.",
    "Could not open the toolbar style from the registry",
    "Could not open Tessivo registry settings.",
    "Could not write to the registry for toolbar style"};
constexpr SValueSpec kButtonStyle{SettingsKeys::kButtonStyle,
    "Could not open the Tessivo registry keys.",
    "Could not open the button style from the registry",
    "Could not open Tessivo registry settings.",
    "Could not write to the registry for button style"};
constexpr SValueSpec kVideoPosition{SettingsKeys::kVideoPosition,
    "Could not open the Tessivo registry keys.",
    "Could not open the video position from the registry",
    "Could not open Tessivo registry settings.",
    "Could not write to the registry for Video Position"};
// The read texts of this and the next three specs stay empty because ReadFlag and ReadQuietText do
// the reading and take no prompt. Reading one through ReadNumber or ReadText instead would put up
// an empty message.
constexpr SValueSpec kAtomicUpload{SettingsKeys::kAtomicUpload,
    "", "",
    "Could not open Tessivo registry settings.",
    "Could not write to the registry for Atomic Upload"};
constexpr SValueSpec kKeepSending{SettingsKeys::kKeepSending,
    "", "",
    "Could not open Tessivo registry settings.",
    "Could not write to the registry for Keep Sending"};
constexpr SValueSpec kTrustedCaFile{SettingsKeys::kTrustedCaFile,
    "", "",
    "Could not open Tessivo registry settings.",
    "Could not write to the registry for Trusted CA File"};
constexpr SValueSpec kCaptureDevice{SettingsKeys::kCaptureDevice,
    "", "",
    "Could not open Tessivo registry settings.",
    ""};
// clang-format on

// Texts were read into a buffer of this size together with their terminating zero; files
// written by earlier versions must behave the same.
constexpr qsizetype kTextBufferBytes = 500;

// QSettings takes a slash as the group separator, so the value is reached without beginGroup and
// there is no endGroup to forget.
QString KeyOf(const SValueSpec& spec) {
    return QString(SettingsKeys::kGroup) + '/' + QString(spec.name);
}

// Null when the group is missing; an unreadable file has no group. A file that could not be
// parsed counts as missing too, so a write never replaces contents that were not understood.
// (An access error here may only be an earlier write still pending, so it is not checked.)
std::unique_ptr<QSettings> OpenKey() {
    auto settings = OpenUserSettings();
    if (settings->status() == QSettings::FormatError ||
        !settings->childGroups().contains(SettingsKeys::kGroup)) {
        return nullptr;
    }
    return settings;
}

// Goes by way of text, so a number held as an int and one read from a file as a string decode
// alike. "12" gives 12; "abc", an empty text and "3000000000", which is over the int range, give
// no value. The assertion lets toInt's own range check stand for int32_t as well.
std::optional<int32_t> DecodeNumber(const QVariant& stored) {
    static_assert(sizeof(int) == sizeof(int32_t));
    bool ok = false;
    const int value = stored.toString().toInt(&ok, 10);
    return ok ? std::optional<int32_t>(value) : std::nullopt;
}

// Texts are bytes. One that is not UTF-8 (a Latin-1 name from an older record file) is kept as a
// byte array; every other text stays a plain string, as earlier versions wrote all of them.
std::optional<std::string> DecodeText(const QVariant& stored) {
    QByteArray bytes;
    if (stored.typeId() == QMetaType::QByteArray) {
        bytes = stored.toByteArray();
    } else if (stored.typeId() == QMetaType::QStringList || !stored.canConvert<QString>()) {
        // An unquoted comma in a hand-edited file makes a list, which is no single text.
        return std::nullopt;
    } else {
        bytes = stored.toString().toUtf8();
    }
    // One byte is left for the terminating zero: 499 bytes pass and 500 do not. Bytes count, not
    // letters, so 250 two-byte letters are already too many.
    if (bytes.size() + 1 > kTextBufferBytes) {
        return std::nullopt;
    }
    // QByteArray data is zero-terminated, so this stops at the first zero byte.
    return std::string(bytes.constData());
}

QVariant EncodeText(const std::string& value) {
    const QByteArray bytes(value.data(), qsizetype(value.size()));
    const QString text = QString::fromUtf8(bytes);
    // fromUtf8 puts a replacement character where bytes are not valid, so only real UTF-8 survives
    // the way there and back. A lone byte E9 comes back as EF BF BD, differs, and is stored as a
    // byte array.
    if (text.toUtf8() == bytes) {
        return QVariant(text);
    }
    return QVariant(bytes);
}

// Shared path of the getters that report failures: open the group, fetch, decode. Each failure
// shows one message and gives the caller failed, so no caller has to deal with an optional.
template <typename T>
T ReadValue(IPrompt& prompt, const SValueSpec& spec, std::optional<T> (*decode)(const QVariant&),
            T failed) {
    const auto settings = OpenKey();
    if (!settings) {
        prompt.Message(spec.readOpenFailure);
        return failed;
    }
    const QVariant stored = settings->value(KeyOf(spec));
    std::optional<T> value;
    // An absent value is invalid and skips decoding, so it takes the same way out as one that does
    // not decode.
    if (stored.isValid()) {
        value = decode(stored);
    }
    if (!value) {
        prompt.Message(spec.readFailure);
        return failed;
    }
    return *value;
}

// Refuses to write when the group is missing, so a stray setter cannot leave a half-filled group
// that SettingsNeedInstalling would take for an installation.
void WriteValue(IPrompt& prompt, const SValueSpec& spec, const QVariant& value) {
    const auto settings = OpenKey();
    if (!settings) {
        prompt.Message(spec.writeOpenFailure);
        return;
    }
    settings->setValue(KeyOf(spec), value);
    // setValue only changes memory; sync does the writing now, and the status says nothing about
    // this write before that.
    settings->sync();
    if (settings->status() != QSettings::NoError && spec.writeFailure[0] != '\0') {
        prompt.Message(spec.writeFailure);
    }
}

int32_t ReadNumber(IPrompt& prompt, const SValueSpec& spec) {
    return ReadValue<int32_t>(prompt, spec, DecodeNumber, CSettingsStore::kReadFailed);
}

// A failure gives the same empty string as a stored empty text; only the message tells them apart.
std::string ReadText(IPrompt& prompt, const SValueSpec& spec) {
    return ReadValue<std::string>(prompt, spec, DecodeText, std::string());
}

// A setting added since: missing or unreadable, it is empty and nobody is told.
std::string ReadQuietText(const SValueSpec& spec) {
    const auto settings = OpenKey();
    if (!settings) {
        return {};
    }
    return DecodeText(settings->value(KeyOf(spec))).value_or(std::string());
}

void WriteNumber(IPrompt& prompt, const SValueSpec& spec, int32_t value) {
    WriteValue(prompt, spec, QVariant(static_cast<int>(value)));
}

void WriteText(IPrompt& prompt, const SValueSpec& spec, const std::string& value) {
    WriteValue(prompt, spec, EncodeText(value));
}

}  // namespace

CSettingsStore::CSettingsStore(IPrompt& prompt) : m_prompt(prompt) {}

int32_t CSettingsStore::GetUseRas() {
    return ReadNumber(m_prompt, kUseRas);
}
void CSettingsStore::SetUseRas(int32_t value) {
    WriteNumber(m_prompt, kUseRas, value);
}
std::string CSettingsStore::GetRasEntryName() {
    return ReadText(m_prompt, kRasEntryName);
}
void CSettingsStore::SetRasEntryName(const std::string& value) {
    WriteText(m_prompt, kRasEntryName, value);
}
std::string CSettingsStore::GetCurrentTransfer() {
    return ReadText(m_prompt, kCurrentTransfer);
}
void CSettingsStore::SetCurrentTransfer(const std::string& value) {
    WriteText(m_prompt, kCurrentTransfer, value);
}
std::string CSettingsStore::GetCurrentSchedule() {
    return ReadText(m_prompt, kCurrentSchedule);
}
void CSettingsStore::SetCurrentSchedule(const std::string& value) {
    WriteText(m_prompt, kCurrentSchedule, value);
}
std::string CSettingsStore::GetCurrentAnnotation() {
    return ReadText(m_prompt, kCurrentAnnotation);
}
void CSettingsStore::SetCurrentAnnotation(const std::string& value) {
    WriteText(m_prompt, kCurrentAnnotation, value);
}
int32_t CSettingsStore::GetKeepLogFile() {
    return ReadNumber(m_prompt, kKeepLogFile);
}
void CSettingsStore::SetKeepLogFile(int32_t value) {
    WriteNumber(m_prompt, kKeepLogFile, value);
}
int32_t CSettingsStore::GetLogFileSize() {
    return ReadNumber(m_prompt, kLogFileSize);
}
void CSettingsStore::SetLogFileSize(int32_t value) {
    WriteNumber(m_prompt, kLogFileSize, value);
}
int32_t CSettingsStore::GetToolbarStyle() {
    return ReadNumber(m_prompt, kToolbarStyle);
}
void CSettingsStore::SetToolbarStyle(int32_t value) {
    WriteNumber(m_prompt, kToolbarStyle, value);
}
int32_t CSettingsStore::GetButtonStyle() {
    return ReadNumber(m_prompt, kButtonStyle);
}
void CSettingsStore::SetButtonStyle(int32_t value) {
    WriteNumber(m_prompt, kButtonStyle, value);
}
int32_t CSettingsStore::GetVideoPosition() {
    return ReadNumber(m_prompt, kVideoPosition);
}
void CSettingsStore::SetVideoPosition(int32_t value) {
    WriteNumber(m_prompt, kVideoPosition, value);
}

namespace {
// A setting added since: a missing or unreadable value is off, without a box.
bool ReadFlag(const SValueSpec& spec) {
    const auto settings = OpenKey();
    // Only the number 1 is on: 2 or "true" reads as off, and an empty optional never equals 1. A
    // null settings pointer ends the test before it is used.
    return settings && DecodeNumber(settings->value(KeyOf(spec))) == 1;
}
}  // namespace

bool CSettingsStore::GetAtomicUpload() {
    return ReadFlag(kAtomicUpload);
}
void CSettingsStore::SetAtomicUpload(bool on) {
    WriteNumber(m_prompt, kAtomicUpload, on ? 1 : 0);
}
bool CSettingsStore::GetKeepSending() {
    return ReadFlag(kKeepSending);
}
void CSettingsStore::SetKeepSending(bool on) {
    WriteNumber(m_prompt, kKeepSending, on ? 1 : 0);
}

std::string CSettingsStore::GetTrustedCaFile() {
    return ReadQuietText(kTrustedCaFile);
}
void CSettingsStore::SetTrustedCaFile(const std::string& path) {
    WriteText(m_prompt, kTrustedCaFile, path);
}

std::string CSettingsStore::GetCaptureDevice() {
    return ReadQuietText(kCaptureDevice);
}
void CSettingsStore::SetCaptureDevice(const std::string& name) {
    WriteText(m_prompt, kCaptureDevice, name);
}

// Each getter reports for itself, so with the group missing the user gets five messages and each
// option is left holding kReadFailed.
void CSettingsStore::FillOptions(COptions& options) {
    options.SetKeepLogFile(GetKeepLogFile());
    options.SetLogFileSize(GetLogFileSize());
    options.SetToolbarStyle(GetToolbarStyle());
    options.SetButtonStyle(GetButtonStyle());
    options.SetVideoPosition(GetVideoPosition());
}

// "New Install" is what the installation step writes as the default, and an empty name is also
// what GetCurrentSchedule returns on failure. The match is exact, so "none" counts as a real
// schedule.
bool CSettingsStore::IsNoSchedule(const std::string& name) {
    return name.empty() || name == "None" || name == "New Install";
}
