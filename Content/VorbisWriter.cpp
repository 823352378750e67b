/*
 * Encodes a stereo float buffer as an Ogg Vorbis file: it sets up the VBR encoder, writes the
 * three header packets on pages of their own, then feeds the audio in chunks of 4096 frames and
 * writes every page the stream yields until the end-of-stream page appears. The Encoder struct
 * pairs each encoder init with its clear, and its ready flags record which inits succeeded, so its
 * destructor clears only those. Failures are thrown as std::runtime_error, and on a throw
 * FileCloser closes the output file.
 */
#include "VorbisWriter.h"

#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <stdexcept>

namespace Content {

namespace {

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};

// Owns the encoder's state so every exit path clears it.
struct Encoder {
    Encoder()
    {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    // Clears in reverse order of setup; info and comment were initialized in the constructor, so
    // they are cleared unconditionally.
    ~Encoder()
    {
        if (streamReady)
            ogg_stream_clear(&stream);
        if (blockReady)
            vorbis_block_clear(&block);
        if (dspReady)
            vorbis_dsp_clear(&dsp);
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
    vorbis_info info;
    vorbis_comment comment;
    vorbis_dsp_state dsp;
    vorbis_block block;
    ogg_stream_state stream;
    bool dspReady = false, blockReady = false, streamReady = false;
};

void WritePage(FILE* file, const ogg_page& page)
{
    if (std::fwrite(page.header, 1, page.header_len, file) != static_cast<size_t>(page.header_len) ||
        std::fwrite(page.body, 1, page.body_len, file) != static_cast<size_t>(page.body_len))
        throw std::runtime_error("Unable to write the music file");
}

} // namespace

void WriteOggVorbis(const std::string& fileName, const StereoBuffer& audio, float quality)
{
    Encoder e;
    if (vorbis_encode_init_vbr(&e.info, 2, SampleRate, quality) != 0)
        throw std::runtime_error("Unable to set up the Vorbis encoder");
    vorbis_comment_add_tag(&e.comment, "TITLE", "Ride the Signal");
    vorbis_comment_add_tag(&e.comment, "ARTIST", "Vantor3D");
    e.dspReady = vorbis_analysis_init(&e.dsp, &e.info) == 0;
    // Each init runs only if the one before it succeeded, so a failed step leaves every later flag
    // false and the destructor skips those states.
    e.blockReady = e.dspReady && vorbis_block_init(&e.dsp, &e.block) == 0;
    // A fixed serial number keeps the file the same from build to build.
    e.streamReady = e.blockReady && ogg_stream_init(&e.stream, 0x52545331) == 0;
    if (!e.streamReady)
        throw std::runtime_error("Unable to set up the Vorbis encoder");

    std::unique_ptr<FILE, FileCloser> file(std::fopen(fileName.c_str(), "wb"));
    if (!file)
        throw std::runtime_error("Unable to create " + fileName);

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&e.stream, &header);
    ogg_stream_packetin(&e.stream, &headerComment);
    ogg_stream_packetin(&e.stream, &headerCode);
    ogg_page page;
    // Flushing forces the header packets onto their own pages before any audio page is written.
    while (ogg_stream_flush(&e.stream, &page) != 0)
        WritePage(file.get(), page);

    const size_t chunk = 4096;
    size_t done = 0;
    bool ended = false, last = false;
    while (!last) {
        // The number of frames still to send; once every frame has been sent this is 0, which
        // starts the end of the stream.
        size_t count = std::min(chunk, audio.frames() - done);
        if (count == 0) {
            if (ended)
                throw std::runtime_error("The Vorbis encoder did not end its stream");
            // Writing 0 frames tells the encoder the input is over, so it emits its last packets
            // and a page marked end of stream. If a later pass again finds nothing to send and
            // still no such page came out, the loop throws instead of spinning forever.
            vorbis_analysis_wrote(&e.dsp, 0);
            ended = true;
        } else {
            float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(count));
            for (size_t i = 0; i < count; ++i) {
                buffer[0][i] = audio.left[done + i];
                buffer[1][i] = audio.right[done + i];
            }
            vorbis_analysis_wrote(&e.dsp, static_cast<int>(count));
            done += count;
        }
        // Drains every block the analysis has ready, passing it through bitrate management into
        // packets and then pages; each full page is written at once.
        while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
            vorbis_analysis(&e.block, nullptr);
            vorbis_bitrate_addblock(&e.block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&e.dsp, &packet) == 1) {
                ogg_stream_packetin(&e.stream, &packet);
                while (ogg_stream_pageout(&e.stream, &page) != 0) {
                    WritePage(file.get(), page);
                    if (ogg_page_eos(&page))
                        last = true;
                }
            }
        }
    }
    // The file is closed here so a failing close, which can flush buffered bytes, is reported;
    // release keeps the deleter from closing it a second time.
    if (std::fclose(file.release()) != 0)
        throw std::runtime_error("Unable to write the music file");
}

} // namespace Content
