/*
 * Reads or writes one transfer record through an archive; the same walk serves both directions, so
 * its order is the file's layout. The password passes through a local text, scrambled before
 * storing and unscrambled after loading, by rotating the bits of each byte.
 */
#include "config/Transfer.h"

#include "config/Archive.h"

namespace {
// With count 3, 0x41 becomes 0x0A: the bits shifted out at the top come back at the bottom.
unsigned char RotateLeft(unsigned char byte, int count) {
    return static_cast<unsigned char>((byte << count) | (byte >> (8 - count)));
}

std::string RotateEach(const std::string& text, int count) {
    std::string out = text;
    for (char& c : out) {
        c = static_cast<char>(RotateLeft(static_cast<unsigned char>(c), count));
    }
    return out;
}
}  // namespace

std::string CTransfer::ScramblePassword(const std::string& plain) {
    return RotateEach(plain, kPasswordRotation);
}

std::string CTransfer::UnscramblePassword(const std::string& stored) {
    // Rotating right by n is rotating left by 8 - n.
    return RotateEach(stored, 8 - kPasswordRotation);
}

void CTransfer::Serialize(CArchive& ar) {
    ar.Field(m_strName);
    ar.Field(m_strAnnotation);
    ar.Field(m_strHost);
    ar.Field(m_strUser);
    // Without "Save Password" the password never reaches the disk.
    std::string password =
        ar.IsStoring() && m_bSavePassword ? ScramblePassword(m_strPassword) : std::string();
    ar.Field(password);
    // m_bSavePassword comes later in the file, so loading cannot consult it here; an empty text
    // gives an empty password.
    if (ar.IsLoading()) {
        m_strPassword = UnscramblePassword(password);
    }
    ar.Field(m_strRemoteDir);
    ar.Field(m_strRemoteFile);
    ar.Field(m_strReserved1);
    ar.Field(m_nRemoteCounter);
    ar.Field(m_nRemoteMax);
    ar.Field(m_strLocalDir);
    ar.Field(m_strLocalFile);
    ar.Field(m_strReserved2);
    ar.Field(m_nLocalCounter);
    ar.Field(m_nLocalMax);
    ar.Field(m_bSavePassword);
    ar.Field(m_bAnnotate);
    ar.Field(m_bSaveLocally);
}
