// PNG files through libpng 1.6. Library errors come back through png_jmpbuf; every object with a
// destructor lives in the caller of the setjmp frame, so the jump never skips a destructor.
// Messages go to our own handlers and are never printed.
//
// Bounds of the reader: memory is the image block (kMaxPixelBytes at most, refused from the
// header before anything is allocated) and the library's small fixed buffers: every ancillary
// chunk but tRNS is skipped unread (libpng would otherwise allocate whatever length a text or
// profile chunk claims, before reading it), and no chunk the library still holds may exceed
// kMaxChunkBytes. A length beyond the file's end makes the file damaged. Time is linear in the
// file's size and the image's, whatever the lengths in the file claim.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "imaging/DibCodec.h"

namespace {
constexpr png_alloc_size_t kMaxChunkBytes = png_alloc_size_t{8} << 20;

[[noreturn]] void PngError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

struct PngReadState {
    std::FILE* file = nullptr;
    CDibCodec* codec = nullptr;
    DibBlock* block = nullptr;
    std::vector<png_bytep>* rows = nullptr;
    int error = kDibOk;
};

// Which image a file becomes: indexed files keep their bit count (2 bits are widened to 8),
// grey files become 8 bits with the grey table, colour files 24 bits; alpha and 16-bit channels
// are dropped.
int SetReadTransforms(png_structp png, png_infop info) {
    const int colorType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    if (depth == 16) {
        png_set_scale_16(png);
    }
    if (colorType & PNG_COLOR_MASK_ALPHA) {
        png_set_strip_alpha(png);
    }
    if (colorType == PNG_COLOR_TYPE_PALETTE) {
        if (depth == 2) {
            png_set_packing(png);
            return 8;
        }
        return depth;
    }
    if ((colorType & PNG_COLOR_MASK_COLOR) == 0) {
        if (depth < 8) {
            png_set_expand_gray_1_2_4_to_8(png);
        }
        return 8;
    }
    png_set_bgr(png);
    return 24;
}

bool DecodePng(PngReadState* state) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (png == nullptr) {
        state->error = kDibErrNoPixelMemory;
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        state->error = kDibErrNoPixelMemory;
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        state->block->clear();
        if (state->error == kDibOk) {
            state->error = kDibErrBadData;
        }
        return false;
    }
    png_set_user_limits(png, 65535, 65535);
    png_set_chunk_malloc_max(png, kMaxChunkBytes);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_init_io(png, state->file);
    png_read_info(png, info);
    const int bits = SetReadTransforms(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    if (!CDibCodec::DimensionsFit(width, height, bits)) {
        state->error = kDibErrTooLarge;
        png_error(png, "too large");
    }

    uint8_t triples[kTripleBytes] = {};
    if (bits == 8 && png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE) {
        CDibCodec::GreyTriples(triples);
    } else if (bits <= 8) {
        png_colorp palette = nullptr;
        int count = 0;
        if (png_get_PLTE(png, info, &palette, &count) == 0) {
            png_error(png, "no palette");
        }
        for (int i = 0; i < count && i < 256; ++i) {
            triples[3 * i] = palette[i].red;
            triples[3 * i + 1] = palette[i].green;
            triples[3 * i + 2] = palette[i].blue;
        }
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);

    *state->block = state->codec->CreateDib(static_cast<int>(width), static_cast<int>(height),
                                            bits <= 8 ? triples : nullptr, bits);
    if (state->block->empty()) {
        state->error = kDibErrNoPixelMemory;
        png_error(png, "no memory");
    }
    DibLayout layout;
    GetDibLayout(*state->block, layout);
    // The rows libpng hands out must fit the packed rows they are read into.
    if (png_get_rowbytes(png, info) > layout.rowBytes) {
        png_error(png, "unexpected row size");
    }
    state->rows->resize(height);
    for (png_uint_32 i = 0; i < height; ++i) {
        (*state->rows)[i] = state->block->data() + DibTopRowOffset(layout, i);
    }
    png_read_image(png, state->rows->data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

struct PngWriteState {
    std::FILE* file = nullptr;
    const DibLayout* layout = nullptr;
    const uint8_t* triples = nullptr;
    std::vector<png_bytep>* rows = nullptr;
};

bool EncodePng(PngWriteState* state) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
    if (png == nullptr) {
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, state->file);
    const DibHeader& h = state->layout->header;
    if (h.bitCount > 8) {
        png_set_IHDR(png, info, h.width, h.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    } else {
        png_set_IHDR(png, info, h.width, h.height, h.bitCount, PNG_COLOR_TYPE_PALETTE,
                     PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_color palette[256];
        const int count = 1 << h.bitCount;
        for (int i = 0; i < count; ++i) {
            palette[i].red = state->triples[3 * i];
            palette[i].green = state->triples[3 * i + 1];
            palette[i].blue = state->triples[3 * i + 2];
        }
        png_set_PLTE(png, info, palette, count);
    }
    png_write_info(png, info);
    if (h.bitCount > 8) {
        png_set_bgr(png);
    }
    png_write_image(png, state->rows->data());
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

DibBlock CDibCodec::ReadPngStream(std::FILE* file) {
    DibBlock block;
    std::vector<png_bytep> rows;
    PngReadState state;
    state.file = file;
    state.codec = this;
    state.block = &block;
    state.rows = &rows;
    if (!DecodePng(&state)) {
        m_nError = state.error;
        return {};
    }
    return block;
}

bool CDibCodec::WritePngStream(std::FILE* file, const DibBlock& block) {
    DibLayout layout;
    if (!GetWritableLayout(block, layout)) {
        return false;
    }
    uint8_t triples[kTripleBytes] = {};
    GetColorTriples(block, triples);
    std::vector<png_bytep> rows(layout.header.height);
    uint8_t* data = const_cast<uint8_t*>(block.data());
    for (int32_t i = 0; i < layout.header.height; ++i) {
        rows[i] = data + DibTopRowOffset(layout, static_cast<uint32_t>(i));
    }
    PngWriteState state;
    state.file = file;
    state.layout = &layout;
    state.triples = triples;
    state.rows = &rows;
    if (!EncodePng(&state)) {
        m_nError = kDibErrCreateWrite;
        return false;
    }
    return true;
}
