#pragma once
// Transfer names, and the image file names that a transfer's numbering counters build.
#include <cstdint>
#include <string>

class CTransfer;

// The characters that transfer names may not hold, in the order they are searched.
inline constexpr char kTransferNameInvalid[] = "/\\~!@#$%^&*(){}][:;<>,.?\"'";
// Schedule names forbid plus and equals too.
inline constexpr char kScheduleNameInvalid[] = "/\\~!@#$%^&*()+={}][:;<>,.?\"'";

// The message of the first name rule broken, or empty when the name may be used.
std::string CheckTransferName(const std::string& name);
std::string CheckScheduleName(const std::string& name);
// Annotation names forbid what schedule names forbid; an empty one has a text of its own.
std::string CheckAnnotationName(const std::string& name);

// The image extensions with their index in the dialog's lists: ".JPG" ".BMP" ".GIF" ".PNG"
// ".jpg" ".bmp" ".gif" ".png". A capital letter after the dot searches the first half only;
// mixed spellings are unknown (-1).
int ExtensionIndex(const std::string& extension);

// The stored file name, numbered when asked and the counter is not 0. A counter above its
// maximum starts again at 1, in the record.
std::string BuildRemoteName(CTransfer& transfer, bool numbered);
std::string BuildLocalName(CTransfer& transfer, bool numbered);

// The folder, a "/" unless it is empty or ends in one, and the numbered name.
std::string GetRemotePath(CTransfer& transfer);
std::string GetLocalPath(CTransfer& transfer, bool numbered);

// After each image: a counter of 0 stays 0; otherwise it goes up and after the maximum
// starts again at 1.
void AdvanceCounter(int32_t& counter, int32_t maximum);
void AdvanceRemoteCounter(CTransfer& transfer);
void AdvanceLocalCounter(CTransfer& transfer);
