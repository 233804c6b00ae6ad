// JPEG files through libjpeg-turbo's jpeglib interface. Library errors come back here through
// setjmp/longjmp; every object with a destructor lives in the caller of the setjmp frame, so
// the jump never skips a destructor.
//
// Bounds of the reader: memory is the packed block (at most kMaxPixelBytes, refused from the
// header before anything is allocated) and at most kMaxLibraryMemory of the library's working
// memory; time is at most kMaxScans passes over the image, then the file is damaged.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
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

struct JpegWriteState {
    std::FILE* file = nullptr;
    const DibBlock* block = nullptr;
    const DibLayout* layout = nullptr;
    uint8_t* scanline = nullptr;  // width x 3 bytes, for indexed images
    int quality = 75;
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
    jpeg_stdio_dest(&cinfo, state->file);
    const DibLayout& layout = *state->layout;
    const DibHeader& h = layout.header;
    cinfo.image_width = static_cast<JDIMENSION>(h.width);
    cinfo.image_height = static_cast<JDIMENSION>(h.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_EXT_BGR;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, state->quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const uint8_t* table = state->block->data() + kDibHeaderSize;
    while (cinfo.next_scanline < cinfo.image_height) {
        const uint8_t* src = state->block->data() + DibTopRowOffset(layout, cinfo.next_scanline);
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
    state.file = file;
    state.block = &block;
    state.layout = &layout;
    state.scanline = scanline.data();
    state.quality = quality;
    if (!EncodeJpeg(&state)) {
        m_nError = kDibErrCreateWrite;
        return false;
    }
    return true;
}
