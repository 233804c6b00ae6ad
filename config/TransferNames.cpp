/*
 * Checks record names, maps extensions to list positions and builds the file names and paths of a
 * transfer from its stored name and counter. A counter of 0 means no numbering. Building a
 * numbered name may set a counter above its maximum back to 1 in the record itself, while stepping
 * to the next number is left to the Advance functions.
 */
#include "config/TransferNames.h"

#include <array>

#include "config/Transfer.h"

namespace {
std::string CheckName(const std::string& name, const std::string& kind, const char* invalid) {
    if (name.empty()) {
        return "Please specify a name for the " + kind + ".";
    }
    if (name == "Untitled") {
        return "The " + kind + " name cannot be 'Untitled'.";
    }
    const std::size_t at = name.find_first_of(invalid);
    if (at != std::string::npos) {
        return "The " + name.substr(at, 1) + " is an invalid character. Please change the " + kind +
               " name.";
    }
    return {};
}

std::string BuildName(const std::string& stored, int32_t& counter, int32_t maximum, bool numbered) {
    if (!numbered || counter == 0) {
        return stored;
    }
    if (maximum < counter) {
        counter = 1;
    }
    // The number goes before the last four characters, taken as the extension with its dot:
    // "yard.jpg" with counter 7 gives "yard7.jpg". A shorter name such as "abc" gets it in front.
    const std::size_t cut = stored.size() >= 4 ? stored.size() - 4 : 0;
    return stored.substr(0, cut) + std::to_string(counter) + stored.substr(cut);
}

std::string JoinFolder(const std::string& folder, const std::string& name) {
    // An empty folder gives the bare name, not one at the root.
    if (folder.empty() || folder.back() == '/') {
        return folder + name;
    }
    return folder + "/" + name;
}

constexpr std::array<const char*, 8> kExtensions = {".JPG", ".BMP", ".GIF", ".PNG",
                                                    ".jpg", ".bmp", ".gif", ".png"};
}  // namespace

std::string CheckTransferName(const std::string& name) {
    return CheckName(name, "transfer", kTransferNameInvalid);
}

std::string CheckScheduleName(const std::string& name) {
    return CheckName(name, "schedule", kScheduleNameInvalid);
}

std::string CheckAnnotationName(const std::string& name) {
    // Caught here for its own wording; CheckName would answer an empty name differently.
    if (name.empty()) {
        return "You must specify a name for the annotation.";
    }
    return CheckName(name, "annotation", kScheduleNameInvalid);
}

int ExtensionIndex(const std::string& extension) {
    // The case of the first letter picks the half of the table, then the match is exact: ".JPG"
    // gives 0, ".jpg" 4, ".Jpg" -1.
    const bool capital = extension.size() > 1 && extension[1] >= 'A' && extension[1] <= 'Z';
    const int first = capital ? 0 : 4;
    for (int i = first; i < first + 4; ++i) {
        if (extension == kExtensions[i]) {
            return i;
        }
    }
    return -1;
}

std::string BuildRemoteName(CTransfer& transfer, bool numbered) {
    return BuildName(transfer.m_strRemoteFile, transfer.m_nRemoteCounter, transfer.m_nRemoteMax,
                     numbered);
}

std::string BuildLocalName(CTransfer& transfer, bool numbered) {
    return BuildName(transfer.m_strLocalFile, transfer.m_nLocalCounter, transfer.m_nLocalMax,
                     numbered);
}

std::string GetRemotePath(CTransfer& transfer) {
    return JoinFolder(transfer.m_strRemoteDir, BuildRemoteName(transfer, true));
}

std::string GetLocalPath(CTransfer& transfer, bool numbered) {
    return JoinFolder(transfer.m_strLocalDir, BuildLocalName(transfer, numbered));
}

// With maximum 3 a running counter goes 1, 2, 3, 1; a maximum of 0 keeps it at 1.
void AdvanceCounter(int32_t& counter, int32_t maximum) {
    if (counter == 0) {
        return;
    }
    // Compared before adding, so a counter at the largest number cannot overflow.
    counter = counter >= maximum ? 1 : counter + 1;
}

void AdvanceRemoteCounter(CTransfer& transfer) {
    AdvanceCounter(transfer.m_nRemoteCounter, transfer.m_nRemoteMax);
}

void AdvanceLocalCounter(CTransfer& transfer) {
    AdvanceCounter(transfer.m_nLocalCounter, transfer.m_nLocalMax);
}
