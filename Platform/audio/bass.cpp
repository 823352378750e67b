/*
 * Provides the audio-library calls on libvorbisfile and SDL2. Each stream decodes an Ogg file, and
 * an SDL_AudioStream converts it to 16-bit stereo at the device rate. SDL's audio thread calls
 * Mix, which pulls one callback's worth from every playing stream, scales it by the global volume,
 * sums into 32-bit values and clamps. A stream's position comes from bookkeeping done in Mix when
 * a real device is open, or from the wall clock since play on the dummy driver. All state sits in
 * one Output behind one mutex that the API calls and the callback both take. BASS_Init must come
 * before any stream is created.
 */
#include "bass.h"

#include <SDL2/SDL.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int OUTPUT_CHANNELS = 2;
// One output frame is 2 channels of 2-byte samples, so 4 bytes.
constexpr int OUTPUT_FRAME_BYTES = OUTPUT_CHANNELS * 2;
// This is only the size requested per callback; Mix works from whatever length it is handed.
constexpr Uint16 OUTPUT_BUFFER_FRAMES = 1024;

struct Stream {
    Stream() { std::memset(&file, 0, sizeof file); }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;
    // A stream that fails part way through creation is destroyed by its unique_ptr; only the parts
    // already set up are freed.
    ~Stream()
    {
        if (converter)
            SDL_FreeAudioStream(converter);
        if (opened)
            ov_clear(&file);
    }

    OggVorbis_File file;  // holds pointers into itself: never moved
    bool opened = false;
    int channels = 0;
    long rate = 0;
    SDL_AudioStream* converter = nullptr;  // stream format to output format
    bool playing = false;
    Clock::time_point playStart;
    int64_t totalFrames = -1;  // from the file's index; -1 when it has none
    bool decodeDone = false;
    bool drained = false;
    uint64_t decodedFrames = 0;  // in the stream's own rate

    // In output frames. A chunk handed to the device sounds from the next callback on,
    // when the chunk before it has gone out; the position follows what sounds.
    uint64_t heardBase = 0;
    // The span holds output frames handed out in the previous callback, which sound from spanStart
    // on; heardBase counts frames that have fully sounded. For example, if each callback delivers
    // 1024 frames, then after the third callback heardBase is 1024 and heardSpan is 1024.
    uint64_t heardSpan = 0;
    Clock::time_point spanStart;
    uint64_t pendingChunk = 0;
    // The running total of output frames ever delivered; DevicePlayed compares the heard count
    // against it to detect the end.
    uint64_t deliveredFrames = 0;
};

struct Output {
    std::mutex mutex;
    SDL_AudioDeviceID device = 0;
    bool running = false;
    bool clocked = false;  // no device behind the output: real time is the clock
    int rate = 0;
    // A percentage from 0 to 100, applied to samples in Mix.
    DWORD volume = 100;
    // Handles start at 1 because a handle of 0 means failure.
    DWORD nextHandle = 1;
    std::map<DWORD, std::unique_ptr<Stream>> streams;
    // The sums are kept as 32-bit values so that several streams added together do not wrap before
    // the clamp.
    std::vector<int32_t> mix;
    std::vector<int16_t> chunk;
};

// Never destroyed: the production frees the output from a static destructor of its own.
Output& output()
{
    static Output& instance = *new Output;
    return instance;
}

// Decodes until the converter holds the bytes of output asked for or the file ends.
void Decode(Stream& stream, int bytes)
{
    // The endianness flag follows the host so that ov_read's output matches AUDIO_S16SYS.
    const int bigEndian = SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0;
    char pcm[4096];
    while (!stream.decodeDone && SDL_AudioStreamAvailable(stream.converter) < bytes) {
        int section = 0;
        // A word size of 2 and signed set to 1 give 16-bit signed PCM.
        const long got = ov_read(&stream.file, pcm, sizeof pcm, bigEndian, 2, 1, &section);
        if (got == OV_HOLE)
            continue;
        // The end of the file (0), a read error (negative) or a converter failure all end
        // decoding. The flush releases the samples the converter still holds, so the tail can
        // still be taken.
        if (got <= 0 || SDL_AudioStreamPut(stream.converter, pcm, int(got)) != 0) {
            SDL_AudioStreamFlush(stream.converter);
            stream.decodeDone = true;
            break;
        }
        // Frames are bytes divided by 2 × channels; for example, 4096 bytes of stereo make 1024
        // frames.
        stream.decodedFrames += uint64_t(got) / uint64_t(2 * stream.channels);
    }
}

void Mix(void*, Uint8* bytes, int length)
{
    Output& out = output();
    std::lock_guard<std::mutex> lock(out.mutex);
    const size_t frames = size_t(length) / OUTPUT_FRAME_BYTES;
    // The buffer is zeroed on every callback, so it stays silent when no stream plays.
    out.mix.assign(frames * OUTPUT_CHANNELS, 0);
    out.chunk.resize(frames * OUTPUT_CHANNELS);
    const Clock::time_point now = Clock::now();

    for (auto& entry : out.streams) {
        Stream& stream = *entry.second;
        if (!stream.playing)
            continue;
        // The shift happens before the drained check so that a drained stream's position keeps
        // advancing until its last chunk has sounded.
        stream.heardBase += stream.heardSpan;
        stream.heardSpan = stream.pendingChunk;
        stream.spanStart = now;
        stream.pendingChunk = 0;
        if (stream.drained)
            continue;

        Decode(stream, int(frames * OUTPUT_FRAME_BYTES));
        const int got = SDL_AudioStreamGet(stream.converter, out.chunk.data(), int(frames * OUTPUT_FRAME_BYTES));
        const size_t gotFrames = got > 0 ? size_t(got) / OUTPUT_FRAME_BYTES : 0;
        // Once decoding has ended and the converter is empty, later callbacks deliver nothing for
        // this stream.
        if (stream.decodeDone && SDL_AudioStreamAvailable(stream.converter) == 0)
            stream.drained = true;
        for (size_t i = 0; i < gotFrames * OUTPUT_CHANNELS; ++i)
            out.mix[i] += int32_t(out.chunk[i]) * int32_t(out.volume) / 100;
        // Near the end gotFrames can be smaller than frames; the rest of the mix stays zero.
        stream.pendingChunk = gotFrames;
        stream.deliveredFrames += gotFrames;
    }

    int16_t* samples = reinterpret_cast<int16_t*>(bytes);
    for (size_t i = 0; i < out.mix.size(); ++i)
        samples[i] = int16_t(std::clamp<int32_t>(out.mix[i], -32768, 32767));
    // Zeroes any tail bytes that do not fill a whole frame, because frames was rounded down from
    // length.
    std::memset(bytes + out.mix.size() * 2, 0, size_t(length) - out.mix.size() * 2);
}

SDL_AudioDeviceID OpenOutput(const char* driver, DWORD freq, int& rate)
{
    if (SDL_AudioInit(driver) != 0)
        return 0;
    SDL_AudioSpec wanted;
    SDL_zero(wanted);
    wanted.freq = int(freq);
    wanted.format = AUDIO_S16SYS;
    wanted.channels = OUTPUT_CHANNELS;
    wanted.samples = OUTPUT_BUFFER_FRAMES;
    wanted.callback = Mix;
    SDL_AudioSpec obtained;
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
        // The init is undone on failure so that the next attempt, with the dummy driver, starts
        // fresh.
        SDL_AudioQuit();
        return 0;
    }
    rate = obtained.freq;
    return device;
}

// Frames of the stream's own rate that have sounded, and whether that is all of the stream.
struct Played {
    uint64_t frames = 0;
    bool all = false;
};

// The dummy driver takes samples at a pace of its own, a little off real time; with no
// device to follow, the position follows the clock.
Played ClockedPlayed(const Stream& stream)
{
    Played played;
    if (!stream.playing)
        return played;
    const double elapsed = std::chrono::duration<double>(Clock::now() - stream.playStart).count();
    // For example, 2.5 s at 44100 Hz gives 110250 frames. The value is capped at the decoded count
    // once the stream is drained, and otherwise at the file's index, so it never runs past the
    // end.
    played.frames = uint64_t(std::max(0.0, elapsed) * double(stream.rate));
    if (stream.drained)
        played.frames = std::min(played.frames, stream.decodedFrames);
    else if (stream.totalFrames >= 0)
        played.frames = std::min(played.frames, uint64_t(stream.totalFrames));
    played.all = stream.drained && played.frames == stream.decodedFrames;
    return played;
}

Played DevicePlayed(const Output& out, const Stream& stream)
{
    uint64_t heard = stream.heardBase;
    if (stream.heardSpan > 0) {
        const double elapsed = std::chrono::duration<double>(Clock::now() - stream.spanStart).count();
        // Within the current span, real time at the output rate is added, but never more than the
        // span itself, so the position moves smoothly between callbacks. For example, 10 ms at
        // 48000 Hz adds 480 frames.
        heard += std::min<uint64_t>(stream.heardSpan, uint64_t(std::max(0.0, elapsed) * out.rate));
    }
    Played played;
    // Converts output frames to the stream's own rate, rounding to the nearest frame; 48000 frames
    // heard at 48000 Hz become 44100 frames for a 44100 Hz stream.
    played.frames = uint64_t(double(heard) * double(stream.rate) / double(out.rate) + 0.5);
    played.all = stream.playing && stream.drained && heard >= stream.deliveredFrames;
    if (played.all)
        played.frames = stream.decodedFrames;
    played.frames = std::min(played.frames, stream.decodedFrames);
    return played;
}

Played PlayedOf(const Output& out, const Stream& stream)
{
    return out.clocked ? ClockedPlayed(stream) : DevicePlayed(out, stream);
}

QWORD FramesToBytes(const Stream& stream, uint64_t frames)
{
    // The size of 16-bit PCM in bytes is frames × channels × 2.
    return QWORD(frames) * QWORD(stream.channels) * 2;
}

int& LastError()
{
    static int code = BASS_OK;
    return code;
}

HSTREAM Fail(int code)
{
    LastError() = code;
    return 0;
}

Stream* FindStream(Output& out, DWORD handle)
{
    const auto found = out.streams.find(handle);
    return found == out.streams.end() ? nullptr : found->second.get();
}

}

BOOL BASS_Init(int, DWORD freq, DWORD, HWND, const void*)
{
    Output& out = output();
    std::lock_guard<std::mutex> lock(out.mutex);
    // A second Init is refused while the output is open, and so is a frequency of 0.
    if (out.device != 0 || freq == 0)
        return FALSE;
    int rate = 0;
    SDL_AudioDeviceID device = OpenOutput(nullptr, freq, rate);
    if (device == 0)
        device = OpenOutput("dummy", freq, rate);
    if (device == 0)
        return FALSE;
    out.device = device;
    out.rate = rate;
    const char* driver = SDL_GetCurrentAudioDriver();
    // The clock source is chosen by the driver actually in use, which may be the dummy driver
    // after the fallback.
    out.clocked = driver && std::strcmp(driver, "dummy") == 0;
    // The device stays paused until the first BASS_StreamPlay.
    out.running = false;
    return TRUE;
}

int BASS_ErrorGetCode()
{
    return LastError();
}

HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD)
{
    if (mem || !file || offset != 0 || length != 0)
        return Fail(BASS_ERROR_ILLPARAM);
    Output& out = output();
    std::lock_guard<std::mutex> lock(out.mutex);
    if (out.device == 0)
        return Fail(BASS_ERROR_INIT);

    std::unique_ptr<Stream> stream(new Stream);
    const int opened = ov_fopen(static_cast<const char*>(file), &stream->file);
    if (opened != 0)
        return Fail(opened == OV_ENOTVORBIS || opened == OV_EBADHEADER || opened == OV_EVERSION ? BASS_ERROR_FILEFORM
                                                                                             : BASS_ERROR_FILEOPEN);
    // From here on, the destructor calls ov_clear, including on the failures below.
    stream->opened = true;
    const vorbis_info* info = ov_info(&stream->file, -1);
    if (!info || info->channels <= 0 || info->rate <= 0)
        return Fail(BASS_ERROR_FILEFORM);
    stream->channels = info->channels;
    stream->rate = info->rate;
    // This is negative when the file has no index, and each reader tests for < 0.
    stream->totalFrames = ov_pcm_total(&stream->file, -1);
    stream->converter = SDL_NewAudioStream(AUDIO_S16SYS, Uint8(stream->channels), int(stream->rate),
                                           AUDIO_S16SYS, OUTPUT_CHANNELS, out.rate);
    if (!stream->converter)
        return Fail(BASS_ERROR_UNKNOWN);

    DWORD handle = out.nextHandle++;
    // When the counter wraps, 0 is skipped because 0 means failure.
    if (handle == 0)
        handle = out.nextHandle++;
    out.streams[handle] = std::move(stream);
    LastError() = BASS_OK;
    return handle;
}

BOOL BASS_StreamPlay(HSTREAM handle, BOOL, DWORD)
{
    Output& out = output();
    SDL_AudioDeviceID start = 0;
    {
        std::lock_guard<std::mutex> lock(out.mutex);
        Stream* stream = FindStream(out, handle);
        if (!stream)
            return FALSE;
        // A repeated play keeps the first playStart, so the clocked position is not reset.
        if (!stream->playing)
            stream->playStart = Clock::now();
        stream->playing = true;
        if (!out.running) {
            out.running = true;
            start = out.device;
        }
    }
    // Outside the lock: the callback holds the device's lock while it takes ours.
    if (start != 0)
        SDL_PauseAudioDevice(start, 0);
    return TRUE;
}

BOOL BASS_SetConfig(DWORD option, DWORD value)
{
    if (option != BASS_CONFIG_GVOL_STREAM || value > 100)
        return FALSE;
    Output& out = output();
    std::lock_guard<std::mutex> lock(out.mutex);
    out.volume = value;
    return TRUE;
}

DWORD GetGlobalStreamVolume()
{
    Output& out = output();
    std::lock_guard<std::mutex> lock(out.mutex);
    return out.volume;
}

QWORD BASS_ChannelGetPosition(DWORD handle)
{
    Output& out = output();
    std::lock_guard<std::mutex> lock(out.mutex);
    const Stream* stream = FindStream(out, handle);
    if (!stream)
        return QWORD(-1);
    return FramesToBytes(*stream, PlayedOf(out, *stream).frames);
}

QWORD BASS_ChannelGetLength(DWORD handle, DWORD mode)
{
    Output& out = output();
    std::lock_guard<std::mutex> lock(out.mutex);
    const Stream* stream = FindStream(out, handle);
    if (!stream || mode != BASS_POS_BYTE || stream->totalFrames < 0)
        return QWORD(-1);
    return FramesToBytes(*stream, uint64_t(stream->totalFrames));
}

DWORD BASS_ChannelIsActive(DWORD handle)
{
    Output& out = output();
    std::lock_guard<std::mutex> lock(out.mutex);
    const Stream* stream = FindStream(out, handle);
    if (!stream || !stream->playing || PlayedOf(out, *stream).all)
        return BASS_ACTIVE_STOPPED;
    return BASS_ACTIVE_PLAYING;
}

double BASS_ChannelBytes2Seconds(DWORD handle, QWORD pos)
{
    Output& out = output();
    std::lock_guard<std::mutex> lock(out.mutex);
    const Stream* stream = FindStream(out, handle);
    if (!stream)
        return -1.0;
    // Bytes per second are rate × channels × 2; for example, 176400 bytes of 44100 Hz stereo last
    // 1 s.
    return double(pos) / (double(stream->rate) * double(stream->channels) * 2.0);
}

BOOL BASS_Free()
{
    Output& out = output();
    SDL_AudioDeviceID device = 0;
    // The streams are moved into this local so that they are destroyed on return, after the device
    // has been closed and the callback can no longer reach them.
    std::map<DWORD, std::unique_ptr<Stream>> streams;
    {
        std::lock_guard<std::mutex> lock(out.mutex);
        if (out.device == 0)
            return FALSE;
        device = out.device;
        out.device = 0;
        out.running = false;
        streams.swap(out.streams);
    }
    // Closing waits for the audio thread, which may be waiting for our lock.
    SDL_CloseAudioDevice(device);
    // This undoes SDL_AudioInit, so a later BASS_Init can open the output again.
    SDL_AudioQuit();
    return TRUE;
}
