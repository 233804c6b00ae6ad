#pragma once
// The folder of one record kind: one file per record, named after the record with the kind's
// extension. Files are listed by name ignoring letter case and are written whole or not at all.
#include <string>
#include <vector>

// Record and file names are compared as text, letter case ignored.
bool EqualIgnoringCase(const std::string& a, const std::string& b);
// The order of record lists and folder listings.
bool LessIgnoringCase(const std::string& a, const std::string& b);

class CRecordFolder {
public:
    // ownerOnly: files that may hold a secret are readable and writable by their owner alone.
    CRecordFolder(std::string dir, std::string extension, bool ownerOnly);

    const std::string& Dir() const { return m_dir; }
    std::string PathOf(const std::string& name) const;

    // The files whose names end in the extension (letter case ignored), sorted by name ignoring
    // letter case; empty when the folder cannot be listed.
    std::vector<std::string> List() const;

    // A name that makes a file in this folder and nowhere else.
    static bool IsUsableName(const std::string& name);

    // The file's whole content; false when it cannot be opened or read.
    static bool ReadFile(const std::string& path, std::string& content);

    // Writes the record's file through a temporary file renamed over the old one, so that a crash
    // or a full disk leaves the previous file whole; then removes the files of the same name in
    // other letter cases, so one file stays per record. False when nothing was written.
    bool Write(const std::string& name, const std::string& content) const;

private:
    void RemoveOtherSpellings(const std::string& fileName) const;

    std::string m_dir;
    std::string m_extension;
    bool m_ownerOnly;
};
