// JPEG files through libjpeg-turbo's jpeglib interface. Library errors come back here through
// setjmp/longjmp; every object with a destructor lives in the caller of the setjmp frame, so
// the jump never skips a destructor.
//
// Bounds of the reader: memory is the packed block (at most kMaxPixelBytes, refused from the
// header before anything is allocated) and at most kMaxLibraryMemory of the library's working
// memory; time is at most kMaxScans passes over the image, then the file is damaged.
#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

#include <jerror.h>
#include <jpeglib.h>

#include "imaging/DibCodec.h"
#include "imaging/DibRows.h"

namespace {
// Progressive files with more scans than any encoder writes only serve to keep the decoder busy.
constexpr int kMaxScans = 500;
// Working memory beyond the image itself (progressive coefficients).
constexpr long kMaxLibraryMemory = 768L << 20;

struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
};

[[noreturn]] void JpegErrorExit(j_common_ptr cinfo) {
    std::longjmp(reinterpret_cast<JpegErrorManager*>(cinfo->err)->jump, 1);
}

// Nothing goes to standard error. A file that ends early is only a warning to the library, but
// an image with made-up rows is no image here.
void JpegEmitMessage(j_common_ptr cinfo, int level) {
    if (level < 0) {
        if (cinfo->err->msg_code == JWRN_JPEG_EOF) {
            JpegErrorExit(cinfo);
        }
        cinfo->err->num_warnings++;
    }
}

void JpegOutputMessage(j_common_ptr) {}

void JpegProgress(j_common_ptr cinfo) {
    if (cinfo->is_decompressor &&
        reinterpret_cast<j_decompress_ptr>(cinfo)->input_scan_number > kMaxScans) {
        JpegErrorExit(cinfo);
    }
}

void InitErrors(JpegErrorManager& err) {
    jpeg_std_error(&err.pub);
    err.pub.error_exit = JpegErrorExit;
    err.pub.emit_message = JpegEmitMessage;
    err.pub.output_message = JpegOutputMessage;
}

struct JpegReadState {
    std::FILE* file = nullptr;
    CDibCodec* codec = nullptr;
    DibBlock* block = nullptr;
    int error = kDibOk;
};

// Returns false for "no image"; state->block is filled on success.
bool DecodeJpeg(JpegReadState* state) {
    jpeg_decompress_struct cinfo;
    JpegErrorManager err;
    jpeg_progress_mgr progress;
    InitErrors(err);
    cinfo.err = &err.pub;
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        state->block->clear();
        if (state->error == kDibOk) {
            state->error = kDibErrBadData;
        }
        return false;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = kMaxLibraryMemory;
    progress.progress_monitor = JpegProgress;
    cinfo.progress = &progress;
    jpeg_stdio_src(&cinfo, state->file);
    jpeg_read_header(&cinfo, TRUE);

    int bits = 0;
    if (cinfo.num_components == 1) {
        bits = 8;
        cinfo.out_color_space = JCS_GRAYSCALE;
    } else if (cinfo.num_components == 3) {
        bits = 24;
        cinfo.out_color_space = JCS_EXT_BGR;
    } else {
        // Four-component (CMYK) files are not read.
        state->error = kDibErrBadData;
        JpegErrorExit(reinterpret_cast<j_common_ptr>(&cinfo));
    }
    if (!CDibCodec::DimensionsFit(cinfo.image_width, cinfo.image_height, bits)) {
        state->error = kDibErrTooLarge;
        JpegErrorExit(reinterpret_cast<j_common_ptr>(&cinfo));
    }
    jpeg_start_decompress(&cinfo);

    uint8_t grey[kTripleBytes];
    CDibCodec::GreyTriples(grey);
    *state->block = state->codec->CreateDib(static_cast<int>(cinfo.output_width),
                                            static_cast<int>(cinfo.output_height),
                                            bits == 8 ? grey : nullptr, bits);
    if (state->block->empty()) {
        state->error = kDibErrNoPixelMemory;
        JpegErrorExit(reinterpret_cast<j_common_ptr>(&cinfo));
    }
    DibLayout layout;
    GetDibLayout(*state->block, layout);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = state->block->data() + DibTopRowOffset(layout, cinfo.output_scanline);
        if (jpeg_read_scanlines(&cinfo, &row, 1) != 1) {
            JpegErrorExit(reinterpret_cast<j_common_ptr>(&cinfo));
        }
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// A picture of this many pixels or more is coded in strips on several cores, each strip a
// restart interval of the file: the decoded pixels are those of a single pass, since every
// strip starts on a whole MCU row and a restart resets what the coder carries over.
constexpr long long kStripPixels = 1LL << 19;
constexpr int kMaxStrips = 4;
// The MCU height of jpeg_set_defaults' colour sampling (luma 2 x 2).
constexpr int kMcuSide = 16;

struct JpegWriteState {
    const DibBlock* block = nullptr;
    const DibLayout* layout = nullptr;
    int firstRow = 0;  // the strip's rows of the picture, top-down
    int rows = 0;
    int quality = 75;
    uint8_t* scanline = nullptr;      // width x 3 bytes, for indexed images
    std::FILE* file = nullptr;        // the whole picture into a file; when null, a strip into:
    unsigned char* memory = nullptr;  // the library's buffer, freed by the caller
    unsigned long memorySize = 0;
};

bool EncodeJpeg(JpegWriteState* state) {
    jpeg_compress_struct cinfo;
    JpegErrorManager err;
    InitErrors(err);
    cinfo.err = &err.pub;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    if (state->file != nullptr) {
        jpeg_stdio_dest(&cinfo, state->file);
    } else {
        jpeg_mem_dest(&cinfo, &state->memory, &state->memorySize);
    }
    const DibLayout& layout = *state->layout;
    const DibHeader& h = layout.header;
    cinfo.image_width = static_cast<JDIMENSION>(h.width);
    cinfo.image_height = static_cast<JDIMENSION>(state->rows);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, state->quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const uint8_t* table = state->block->data() + kDibHeaderSize;
    while (cinfo.next_scanline < cinfo.image_height) {
        const int y = state->firstRow + static_cast<int>(cinfo.next_scanline);
        const uint8_t* src = state->block->data() + DibTopRowOffset(layout, y);
        JSAMPROW row;
        if (h.bitCount == 24) {
            row = const_cast<JSAMPROW>(src);
        } else {
            ExpandDibRow(src, h.width, h.bitCount, table, layout.tableEntries, state->scanline);
            row = state->scanline;
        }
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

// Where the frame header (SOFn) of a coded strip starts and where its entropy-coded data
// starts (just past the scan header), walking the marker segments; the data runs to the EOI
// marker, the last two bytes.
struct StripParts {
    std::size_t frame = 0;
    std::size_t scan = 0;  // the scan header
    std::size_t data = 0;
};

bool FindStripParts(const unsigned char* bytes, std::size_t size, StripParts* parts) {
    if (size < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[size - 2] != 0xFF ||
        bytes[size - 1] != 0xD9) {
        return false;
    }
    bool frameSeen = false;
    std::size_t at = 2;
    while (at + 4 <= size && bytes[at] == 0xFF) {
        const unsigned marker = bytes[at + 1];
        const std::size_t length = (std::size_t{bytes[at + 2]} << 8) | bytes[at + 3];
        if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 &&
            marker != 0xCC) {
            parts->frame = at;
            frameSeen = true;
        }
        if (marker == 0xDA) {
            parts->scan = at;
            parts->data = at + 2 + length;
            return frameSeen && parts->data <= size - 2;
        }
        at += 2 + length;
    }
    return false;
}

// The strips as one file: the first strip's headers with the picture's height and the
// restart interval, then each strip's data, a restart marker between two strips.
bool WriteStrips(std::FILE* file, std::vector<JpegWriteState>& strips, int height,
                 unsigned interval) {
    std::vector<StripParts> parts(strips.size());
    for (std::size_t i = 0; i < strips.size(); ++i) {
        if (!FindStripParts(strips[i].memory, strips[i].memorySize, &parts[i])) {
            return false;
        }
    }
    unsigned char* first = strips[0].memory;
    const std::size_t frame = parts[0].frame;
    first[frame + 5] = static_cast<unsigned char>(height >> 8);
    first[frame + 6] = static_cast<unsigned char>(height & 0xFF);
    const unsigned char restartInterval[] = {0xFF,
                                             0xDD,
                                             0x00,
                                             0x04,
                                             static_cast<unsigned char>(interval >> 8),
                                             static_cast<unsigned char>(interval & 0xFF)};
    auto put = [file](const void* bytes, std::size_t size) {
        return std::fwrite(bytes, 1, size, file) == size;
    };
    bool ok = put(first, parts[0].scan) && put(restartInterval, sizeof restartInterval);
    for (std::size_t i = 0; ok && i < strips.size(); ++i) {
        const std::size_t from = i == 0 ? parts[0].scan : parts[i].data;
        if (i > 0) {
            const unsigned char restart[] = {0xFF, static_cast<unsigned char>(0xD0 + (i - 1) % 8)};
            ok = put(restart, sizeof restart);
        }
        ok = ok && put(strips[i].memory + from, strips[i].memorySize - 2 - from);
    }
    const unsigned char end[] = {0xFF, 0xD9};
    return ok && put(end, sizeof end);
}

// How a picture is coded: in `count` strips of `rows` rows (the last may have fewer), each a
// restart interval of `interval` MCUs; a count of 1 is one pass straight into the file, as is
// a picture too tall for the format, which that pass then refuses.
struct StripPlan {
    int count = 1;
    int rows = 0;
    unsigned interval = 0;
};

StripPlan PlanStrips(const DibHeader& h) {
    StripPlan plan;
    const unsigned cores = std::thread::hardware_concurrency();
    if (static_cast<long long>(h.width) * h.height < kStripPixels || cores < 2 ||
        h.height > JPEG_MAX_DIMENSION) {
        return plan;
    }
    const int wanted = static_cast<int>(std::min<unsigned>(cores, kMaxStrips));
    const int mcuRows = (h.height + kMcuSide - 1) / kMcuSide;
    const int perStrip = (mcuRows + wanted - 1) / wanted;
    const long long interval =
        static_cast<long long>(perStrip) * ((h.width + kMcuSide - 1) / kMcuSide);
    if (interval > 0xFFFF || mcuRows < 2) {
        return plan;
    }
    plan.rows = perStrip * kMcuSide;
    plan.count = (h.height + plan.rows - 1) / plan.rows;
    plan.interval = static_cast<unsigned>(interval);
    return plan;
}

bool EncodeInStrips(std::FILE* file, const JpegWriteState& whole, const StripPlan& plan) {
    const int width = whole.layout->header.width;
    const bool indexed = whole.layout->header.bitCount != 24;
    std::vector<JpegWriteState> strips(static_cast<std::size_t>(plan.count), whole);
    std::vector<std::vector<uint8_t>> scanlines(strips.size());
    std::vector<char> done(strips.size(), 0);
    for (std::size_t i = 0; i < strips.size(); ++i) {
        JpegWriteState& s = strips[i];
        s.file = nullptr;
        s.firstRow = static_cast<int>(i) * plan.rows;
        s.rows = std::min(plan.rows, whole.rows - s.firstRow);
        if (indexed) {
            scanlines[i].resize(std::size_t{3} * width);
            s.scanline = scanlines[i].data();
        }
    }
    std::vector<std::thread> helpers;
    for (std::size_t i = 1; i < strips.size(); ++i) {
        try {
            helpers.emplace_back([&strips, &done, i] { done[i] = EncodeJpeg(&strips[i]); });
        } catch (const std::system_error&) {
            done[i] = EncodeJpeg(&strips[i]);  // no thread to be had: coded here instead
        }
    }
    done[0] = EncodeJpeg(&strips[0]);
    for (std::thread& t : helpers) {
        t.join();
    }
    const bool coded = std::find(done.begin(), done.end(), 0) == done.end();
    const bool written = coded && WriteStrips(file, strips, whole.rows, plan.interval);
    for (JpegWriteState& s : strips) {
        std::free(s.memory);
    }
    return written;
}

}  // namespace

DibBlock CDibCodec::ReadJpegStream(std::FILE* file) {
    DibBlock block;
    JpegReadState state;
    state.file = file;
    state.codec = this;
    state.block = &block;
    if (!DecodeJpeg(&state)) {
        m_nError = state.error;
        return {};
    }
    return block;
}

bool CDibCodec::WriteJpegStream(std::FILE* file, const DibBlock& block, int quality) {
    DibLayout layout;
    if (!GetWritableLayout(block, layout)) {
        return false;
    }
    std::vector<uint8_t> scanline;
    if (layout.header.bitCount != 24) {
        scanline.resize(std::size_t{3} * layout.header.width);
    }
    JpegWriteState state;
    state.block = &block;
    state.layout = &layout;
    state.rows = layout.header.height;
    state.quality = quality;
    state.scanline = scanline.data();
    state.file = file;
    const StripPlan plan = PlanStrips(layout.header);
    if (!(plan.count > 1 ? EncodeInStrips(file, state, plan) : EncodeJpeg(&state))) {
        m_nError = kDibErrCreateWrite;
        return false;
    }
    return true;
}
