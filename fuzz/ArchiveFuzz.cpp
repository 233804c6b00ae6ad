// The record archive under libFuzzer: the input is the content of a transfer, schedule and
// annotation file in turn. A record that loads must store bytes that load again without a
// failure and store the very same bytes: what is written is what the next read returns.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "annotation/Annotation.h"
#include "config/Archive.h"
#include "config/Schedule.h"
#include "config/Transfer.h"

namespace {
// Record files are tiny; larger inputs only repeat long texts.
constexpr std::size_t kMaxInput = 16 * 1024;

template <class Record>
void RoundTrip(const std::string& content) {
    CArchive load(content);
    Record record;
    record.Serialize(load);
    if (load.Failed()) {
        if (load.Error().empty()) {
            std::abort();
        }
        return;
    }
    CArchive store;
    record.Serialize(store);
    CArchive again(store.Bytes());
    Record copy;
    copy.Serialize(again);
    CArchive storeAgain;
    copy.Serialize(storeAgain);
    if (again.Failed() || storeAgain.Bytes() != store.Bytes()) {
        std::abort();
    }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > kMaxInput) {
        return -1;
    }
    const std::string content(reinterpret_cast<const char*>(data), size);
    RoundTrip<CTransfer>(content);
    RoundTrip<CSchedule>(content);
    RoundTrip<CAnnotation>(content);
    return 0;
}
