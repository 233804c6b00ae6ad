#pragma once
// The folder of one record kind: one file per record, named after the record with the kind's
// extension. Files are listed by name ignoring letter case, read only when they are small regular
// files, and written whole or not at all.
#include <cstddef>
#include <string>
#include <vector>

class CRecordFolder {
public:
    // A record file holds a few short texts and numbers; anything larger is refused before it is
    // read, so a stray huge file costs no memory. The bound of every record reader: kMaxFileBytes
    // of memory for the bytes, texts cut from them only within what is there, time linear in it.
    static constexpr std::size_t kMaxFileBytes = std::size_t{1} << 20;

    enum class ReadResult { Read, Missing, Failed };

    // ownerOnly: files that may hold a secret are readable and writable by their owner alone.
    CRecordFolder(std::string dir, std::string extension, bool ownerOnly);

    const std::string& Dir() const { return m_strDir; }
    // The file named after a record: the name as it is, then the extension.
    std::string FileNameOf(const std::string& name) const { return name + m_strExtension; }
    std::string PathOf(const std::string& name) const { return PathOfFile(FileNameOf(name)); }
    std::string PathOfFile(const std::string& fileName) const { return m_strDir + "/" + fileName; }

    // The files whose names end in the extension (letter case ignored), sorted by name ignoring
    // letter case; empty when the folder cannot be listed.
    std::vector<std::string> List() const;

    // A name that makes a file in this folder and nowhere else.
    static bool IsUsableName(const std::string& name);

    // The whole content of a record file. Missing: nothing of that name (or a link to nothing).
    // Failed, with why: not a regular file, larger than kMaxFileBytes, or not readable to its end.
    static ReadResult ReadFile(const std::string& path, std::string& content, std::string& why);

    // Writes the file of that name in this folder: a new regular file, complete and on the disk
    // before it is renamed over the old one, so that a crash or a full disk leaves the previous
    // file whole. A link of that name is replaced, never written through. False when nothing was
    // written.
    bool WriteFile(const std::string& fileName, const std::string& content) const;

    // Removes the file of that name (a link itself, not what it points to); true also when
    // there was none.
    bool RemoveFile(const std::string& fileName) const;

private:
    std::string m_strDir;
    std::string m_strExtension;
    bool m_bOwnerOnly;
};
