/*
 * Reads JPEG images from memory behind an IJL-style interface, using libjpeg. ijlInit allocates
 * the hidden state (decoder, error manager, jump buffer and pending failure code) and stores it in
 * the properties record. ijlRead with READPARAMS fills in the JPG size and colour fields from the
 * header. READWHOLEIMAGE decodes into the caller's RGB buffer, whose size must match the image
 * exactly. ijlFree destroys the decoder and clears the pointer. A libjpeg error long-jumps back to
 * the setjmp of the running call, which aborts decoding and returns the failure code that was set
 * last.
 */
#include "ijl.h"

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <new>

#include <jerror.h>
#include <jpeglib.h>

struct IJLState {
    jpeg_decompress_struct decoder;
    jpeg_error_mgr errors;
    std::jmp_buf jump;
    // Each call sets this before its risky step, so a jump returns the error for the stage that
    // failed.
    IJLERR failure;
};

namespace {

// libjpeg reports fatal errors here; unwinding goes back to the setjmp of the running call.
void ExitOnError(j_common_ptr decoder)
{
    IJLState* state = static_cast<IJLState*>(decoder->client_data);
    // Only out-of-memory changes the code. Every other fatal error keeps the code the running call
    // preset.
    if (decoder->err->msg_code == JERR_OUT_OF_MEMORY)
        state->failure = IJL_OUT_OF_MEMORY;
    std::longjmp(state->jump, 1);
}

// Warnings are silent, except running out of data, in the file or in a scan: libjpeg would
// pad the image with grey, for as many pixels as the header claims.
void EmitMessage(j_common_ptr decoder, int level)
{
    // libjpeg passes negative levels for warnings.
    if (level < 0 && (decoder->err->msg_code == JWRN_JPEG_EOF || decoder->err->msg_code == JWRN_HIT_MARKER)) {
        IJLState* state = static_cast<IJLState*>(decoder->client_data);
        state->failure = IJL_TRUNCATED_DATA;
        std::longjmp(state->jump, 1);
    }
}

// libjpeg would otherwise print messages to stderr.
void OutputMessage(j_common_ptr) {}

IJL_COLOR ToIJLColor(J_COLOR_SPACE space)
{
    switch (space) {
    case JCS_GRAYSCALE: return IJL_G;
    case JCS_RGB: return IJL_RGB;
    case JCS_YCbCr: return IJL_YCBCR;
    case JCS_CMYK: return IJL_CMYK;
    case JCS_YCCK: return IJL_YCCK;
    default: return IJL_OTHER;
    }
}

bool HasSource(const JPEG_CORE_PROPERTIES* properties)
{
    // A null buffer or a size of 0 or less is rejected before libjpeg sees it.
    return properties->JPGBytes && properties->JPGSizeBytes > 0;
}

// Each caller of setjmp keeps its working values in the state or the properties record,
// never in locals, so nothing is lost or skipped when libjpeg jumps back.
IJLERR ReadHeader(JPEG_CORE_PROPERTIES* properties)
{
    IJLState* state = properties->state;
    // Any failure while reading the header reports IJL_BAD_HEADER.
    state->failure = IJL_BAD_HEADER;
    if (setjmp(state->jump)) {
        jpeg_abort_decompress(&state->decoder);
        return state->failure;
    }
    jpeg_mem_src(&state->decoder, properties->JPGBytes, properties->JPGSizeBytes);
    // Passing TRUE makes a tables-only stream an error, not a success without an image.
    jpeg_read_header(&state->decoder, TRUE);
    properties->JPGWidth = int32_t(state->decoder.image_width);
    properties->JPGHeight = int32_t(state->decoder.image_height);
    properties->JPGChannels = state->decoder.num_components;
    properties->JPGColor = ToIJLColor(state->decoder.jpeg_color_space);
    // Aborting returns the decoder to its idle state, so the next read can start again with a
    // fresh source.
    jpeg_abort_decompress(&state->decoder);
    return IJL_OK;
}

bool DestinationFits(const JPEG_CORE_PROPERTIES* properties)
{
    // Only a 3-channel RGB destination with a positive size and non-negative row padding is
    // accepted.
    return properties->DIBBytes && properties->DIBChannels == 3 && properties->DIBColor == IJL_RGB &&
           properties->DIBPadBytes >= 0 && properties->DIBWidth > 0 && properties->DIBHeight > 0;
}

IJLERR ReadImage(JPEG_CORE_PROPERTIES* properties)
{
    IJLState* state = properties->state;
    jpeg_decompress_struct* decoder = &state->decoder;
    state->failure = IJL_BAD_HEADER;
    if (setjmp(state->jump)) {
        jpeg_abort_decompress(&state->decoder);
        return state->failure;
    }
    jpeg_mem_src(decoder, properties->JPGBytes, properties->JPGSizeBytes);
    jpeg_read_header(decoder, TRUE);
    // No scaling is done: the destination must be exactly the image's size.
    if (int64_t(decoder->image_width) != properties->DIBWidth ||
        int64_t(decoder->image_height) != properties->DIBHeight) {
        jpeg_abort_decompress(decoder);
        return IJL_BAD_DESTINATION;
    }
    // The JPGColor value set by the caller, or by an earlier READPARAMS, overrides libjpeg's guess
    // of the source colour space. Any other value keeps the guess.
    switch (properties->JPGColor) {
    case IJL_G: decoder->jpeg_color_space = JCS_GRAYSCALE; break;
    case IJL_RGB: decoder->jpeg_color_space = JCS_RGB; break;
    case IJL_YCBCR: decoder->jpeg_color_space = JCS_YCbCr; break;
    default: break;
    }
    decoder->out_color_space = JCS_RGB;
    // From here on, errors are decode failures, not header failures.
    state->failure = IJL_DECODE_FAILED;
    jpeg_start_decompress(decoder);
    // If libjpeg cannot convert the source to 3-component RGB, the image is rejected before any
    // row is written.
    if (decoder->output_components != 3) {
        jpeg_abort_decompress(decoder);
        return IJL_BAD_DESTINATION;
    }
    // For example, a width of 100 with 2 pad bytes gives a stride of 302 bytes. The caller's
    // buffer must hold DIBHeight rows of this stride.
    const size_t stride = size_t(properties->DIBWidth) * 3 + size_t(properties->DIBPadBytes);
    while (decoder->output_scanline < decoder->output_height) {
        // Up to 4 rows are written per call, top row first.
        JSAMPROW rows[4];
        const JDIMENSION first = decoder->output_scanline;
        JDIMENSION count = decoder->output_height - first;
        if (count > 4)
            count = 4;
        for (JDIMENSION i = 0; i < count; ++i)
            rows[i] = properties->DIBBytes + (first + i) * stride;
        // libjpeg may return fewer rows than asked for. The loop re-reads output_scanline, so it
        // asks for the remainder next time.
        jpeg_read_scanlines(decoder, rows, count);
    }
    jpeg_finish_decompress(decoder);
    return IJL_OK;
}

}

IJLERR ijlInit(JPEG_CORE_PROPERTIES* properties)
{
    if (!properties)
        return IJL_INVALID_ARGUMENT;
    *properties = JPEG_CORE_PROPERTIES();
    IJLState* state = new (std::nothrow) IJLState();
    if (!state)
        return IJL_OUT_OF_MEMORY;
    state->decoder.err = jpeg_std_error(&state->errors);
    state->errors.error_exit = ExitOnError;
    state->errors.emit_message = EmitMessage;
    state->errors.output_message = OutputMessage;
    state->decoder.client_data = state;
    // A failure inside jpeg_create_decompress is reported as out of memory, and the half-built
    // state is freed.
    state->failure = IJL_OUT_OF_MEMORY;
    if (setjmp(state->jump)) {
        jpeg_destroy_decompress(&state->decoder);
        delete state;
        return IJL_OUT_OF_MEMORY;
    }
    jpeg_create_decompress(&state->decoder);
    properties->state = state;
    return IJL_OK;
}

IJLERR ijlRead(JPEG_CORE_PROPERTIES* properties, IJLIOTYPE ioType)
{
    if (!properties)
        return IJL_INVALID_ARGUMENT;
    if (!properties->state)
        return IJL_NOT_INITIALIZED;
    if (!HasSource(properties))
        return IJL_BAD_BUFFER;
    switch (ioType) {
    // The header is read afresh on each call, so READPARAMS needs no earlier call, and
    // READWHOLEIMAGE needs no earlier READPARAMS.
    case IJL_JBUFF_READPARAMS:
        return ReadHeader(properties);
    case IJL_JBUFF_READWHOLEIMAGE:
        if (!DestinationFits(properties))
            return IJL_BAD_DESTINATION;
        return ReadImage(properties);
    default:
        return IJL_UNSUPPORTED_IOTYPE;
    }
}

IJLERR ijlFree(JPEG_CORE_PROPERTIES* properties)
{
    if (!properties)
        return IJL_INVALID_ARGUMENT;
    if (!properties->state)
        return IJL_NOT_INITIALIZED;
    jpeg_destroy_decompress(&properties->state->decoder);
    delete properties->state;
    // The pointer is cleared so that later calls report IJL_NOT_INITIALIZED.
    properties->state = nullptr;
    return IJL_OK;
}
