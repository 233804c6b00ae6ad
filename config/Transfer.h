#pragma once
// A transfer: where and how an image is sent (FTP server and account, remote folder and file
// name, annotation, local copy). One record per file in the transfer folder.
#include <cstdint>
#include <string>

class CArchive;

class CTransfer {
public:
    // Stored fields, in declaration order; every text empty and every number 0 when new.
    bool m_bSavePassword = false;
    bool m_bSaveLocally = false;
    bool m_bAnnotate = false;
    std::string m_strRemoteFile;
    std::string m_strRemoteDir;
    std::string m_strReserved1;  // never set or used; kept as read
    int32_t m_nRemoteCounter = 0;
    std::string m_strLocalFile;
    std::string m_strLocalDir;
    std::string m_strReserved2;  // never set or used; kept as read
    int32_t m_nLocalCounter = 0;
    std::string m_strPassword;  // always plain in memory
    std::string m_strUser;
    std::string m_strName;
    std::string m_strHost;
    std::string m_strAnnotation;
    int32_t m_nRemoteMax = 0;
    int32_t m_nLocalMax = 0;
    // Not stored: the file this record was loaded from or last stored to, in its folder; empty
    // for a record that has none yet (see config/RecordLoader.h).
    std::string m_strFileName;

    // Walks the file's field list; loading fills only the stored fields.
    void Serialize(CArchive& ar);

    // The password as it is kept in the file: each byte rotated left by kPasswordRotation bits.
    static constexpr int kPasswordRotation = 3;
    static std::string ScramblePassword(const std::string& plain);
    static std::string UnscramblePassword(const std::string& stored);

    bool GetSavePassword() const { return m_bSavePassword; }
    void SetSavePassword(bool value) { m_bSavePassword = value; }
    bool GetSaveLocally() const { return m_bSaveLocally; }
    void SetSaveLocally(bool value) { m_bSaveLocally = value; }
    bool GetAnnotate() const { return m_bAnnotate; }
    void SetAnnotate(bool value) { m_bAnnotate = value; }
    std::string GetRemoteFile() const { return m_strRemoteFile; }
    void SetRemoteFile(const std::string& value) { m_strRemoteFile = value; }
    std::string GetRemoteDir() const { return m_strRemoteDir; }
    void SetRemoteDir(const std::string& value) { m_strRemoteDir = value; }
    std::string GetReserved1() const { return m_strReserved1; }
    void SetReserved1(const std::string& value) { m_strReserved1 = value; }
    int32_t GetRemoteCounter() const { return m_nRemoteCounter; }
    void SetRemoteCounter(int32_t value) { m_nRemoteCounter = value; }
    std::string GetLocalFile() const { return m_strLocalFile; }
    void SetLocalFile(const std::string& value) { m_strLocalFile = value; }
    std::string GetLocalDir() const { return m_strLocalDir; }
    void SetLocalDir(const std::string& value) { m_strLocalDir = value; }
    std::string GetReserved2() const { return m_strReserved2; }
    void SetReserved2(const std::string& value) { m_strReserved2 = value; }
    int32_t GetLocalCounter() const { return m_nLocalCounter; }
    void SetLocalCounter(int32_t value) { m_nLocalCounter = value; }
    std::string GetPassword() const { return m_strPassword; }
    void SetPassword(const std::string& value) { m_strPassword = value; }
    std::string GetUser() const { return m_strUser; }
    void SetUser(const std::string& value) { m_strUser = value; }
    std::string GetName() const { return m_strName; }
    void SetName(const std::string& value) { m_strName = value; }
    std::string GetHost() const { return m_strHost; }
    void SetHost(const std::string& value) { m_strHost = value; }
    std::string GetAnnotation() const { return m_strAnnotation; }
    void SetAnnotation(const std::string& value) { m_strAnnotation = value; }
    int32_t GetRemoteMax() const { return m_nRemoteMax; }
    void SetRemoteMax(int32_t value) { m_nRemoteMax = value; }
    int32_t GetLocalMax() const { return m_nLocalMax; }
    void SetLocalMax(int32_t value) { m_nLocalMax = value; }
};
