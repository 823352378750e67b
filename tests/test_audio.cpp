// The audio stand-in and the music stream over it. SDL's "disk" driver writes what was
// played to a file, which the tests compare with the file's own decoding.
#include "VDS_Music.h"
#include "V3D_ExceptionBase.h"
#include "bass.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace Vantor3D;

namespace {

using Clock = std::chrono::steady_clock;

// RATE and CHANNELS match the BASS_Init rate and the stereo tone files. BUFFER_SAMPLES counts
// int16 values, not frames: 1024 frames times 2 channels gives 2048.
constexpr long RATE = 44100;
constexpr int CHANNELS = 2;
constexpr size_t BUFFER_SAMPLES = 1024 * CHANNELS;  // one output callback

void WritePage(std::ofstream& out, const ogg_page& page)
{
    // A header followed by its body forms one Ogg page in the file.
    out.write(reinterpret_cast<const char*>(page.header), page.header_len);
    out.write(reinterpret_cast<const char*>(page.body), page.body_len);
}

// A loud tone, another pitch on each channel, so scaling and channel order both show.
void EncodeTone(const std::string& path, double seconds, long rate = RATE, int channels = CHANNELS)
{
    vorbis_info info;
    vorbis_info_init(&info);
    // On failure ASSERT_EQ returns from this void function at once, leaving the encoder structures
    // uncleared.
    ASSERT_EQ(vorbis_encode_init_vbr(&info, channels, rate, 0.5f), 0);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);

    std::ofstream out(path, std::ios::binary);
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // Flushing puts the three header packets into pages of their own before any audio page,
    // because Vorbis decoders read the headers first.
    while (ogg_stream_flush(&stream, &page) != 0)
        WritePage(out, page);

    // Feeds the audio in chunks of up to 1024 frames; 0.6 s at 44100 Hz is 26460 frames, so 25
    // full chunks and one of 860.
    const long frames = long(seconds * rate);
    long done = 0;
    bool ended = false;
    while (!ended) {
        const long count = std::min<long>(1024, frames - done);
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, int(count));
            for (long i = 0; i < count; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] = float((0.7 - 0.1 * c) * std::sin(2 * M_PI * (440.0 + 220.0 * c) * double(done + i) / rate));
            vorbis_analysis_wrote(&dsp, int(count));
            done += count;
        } else {
            // Writing zero frames marks the end of input; the loop keeps draining until the page
            // flagged end-of-stream has been written.
            vorbis_analysis_wrote(&dsp, 0);
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                // The !ended test stops page output right after the end-of-stream page.
                while (!ended && ogg_stream_pageout(&stream, &page) != 0) {
                    WritePage(out, page);
                    ended = ogg_page_eos(&page) != 0;
                }
            }
        }
    }
    // Clears the structures in reverse order of their creation.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
}

// Decodes to interleaved 16-bit samples, with ov_read asked for little-endian (0), two-byte (2)
// and signed (1) output. got counts bytes, so got / 2 values are appended. A file that will not
// open gives an empty vector.
std::vector<int16_t> Decode(const std::string& path)
{
    OggVorbis_File file;
    std::vector<int16_t> samples;
    if (ov_fopen(path.c_str(), &file) != 0)
        return samples;
    char pcm[4096];
    int section = 0;
    long got;
    while ((got = ov_read(&file, pcm, sizeof pcm, 0, 2, 1, &section)) > 0) {
        const int16_t* begin = reinterpret_cast<const int16_t*>(pcm);
        samples.insert(samples.end(), begin, begin + got / 2);
    }
    ov_clear(&file);
    return samples;
}

// Treats the whole file as interleaved int16 samples, dropping an odd trailing byte; a missing
// file gives an empty vector.
std::vector<int16_t> ReadRaw(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<int16_t> samples(bytes.size() / 2);
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    return samples;
}

// Integer division truncates toward zero: 12345 at volume 30 gives 370350 / 100 = 3703, and -12345
// gives -3703. The tests expect the output to follow exactly this model.
int16_t Scaled(int16_t sample, int volume)
{
    return int16_t(int32_t(sample) * volume / 100);
}

// The output runs silent until the first stream plays, so the tone starts at a buffer
// boundary of the file; returns the file from there on.
std::vector<int16_t> PlayedFrom(const std::string& path, const std::vector<int16_t>& tone, int volume)
{
    // Tries each start that is a multiple of BUFFER_SAMPLES, compares one buffer's worth with the
    // scaled tone, and returns the file from the first match. It returns empty when nothing
    // matches, which fails the callers' size assertions. The tone must hold at least
    // BUFFER_SAMPLES values.
    const std::vector<int16_t> raw = ReadRaw(path);
    for (size_t start = 0; start + tone.size() <= raw.size(); start += BUFFER_SAMPLES) {
        size_t i = 0;
        while (i < BUFFER_SAMPLES && raw[start + i] == Scaled(tone[i], volume))
            ++i;
        if (i == BUFFER_SAMPLES)
            return std::vector<int16_t>(raw.begin() + long(start), raw.end());
    }
    return {};
}

// Writes what is played to rawPath from the next BASS_Init on.
void PlayToFile(const std::string& rawPath)
{
    // Takes effect at the next BASS_Init; a test may still override SDL_AUDIODRIVER after calling
    // this, as AStreamStopsOnceAllOfItHasBeenPlayed does.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", rawPath.c_str(), 1);
}

class AudioStandIn : public ::testing::Test {
protected:
    // The reference tones are encoded and decoded once per suite and shared by every test.
    static void SetUpTestSuite()
    {
        EncodeTone("tone_long.ogg", 0.6);
        EncodeTone("tone_short.ogg", 0.3);
        s_long = Decode("tone_long.ogg");
        s_short = Decode("tone_short.ogg");
    }

    void TearDown() override
    {
        // Freeing the output and restoring the global volume to 100 after every test, passed or
        // failed, keeps one test's volume or open device from reaching the next.
        BASS_Free();
        BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, 100);
    }

    // Decoded reference samples, interleaved stereo at RATE.
    static std::vector<int16_t> s_long;
    static std::vector<int16_t> s_short;
};

std::vector<int16_t> AudioStandIn::s_long;
std::vector<int16_t> AudioStandIn::s_short;

}

TEST_F(AudioStandIn, PositionFollowsWhatIsPlayedAndReachesTheLength)
{
    // More than half a second of stereo means more than 44100 values.
    ASSERT_GT(s_long.size(), size_t(0.5 * RATE * CHANNELS));
    // Length in bytes: two bytes per int16 value.
    const QWORD length = s_long.size() * 2;
    PlayToFile("audio_position.raw");
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    const HSTREAM stream = BASS_StreamCreateFile(FALSE, "tone_long.ogg", 0, 0, 0x40000);
    ASSERT_NE(stream, 0u);
    EXPECT_EQ(BASS_ChannelGetPosition(stream), 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // A created stream stays at position 0 while not playing, even as time passes.
    EXPECT_EQ(BASS_ChannelGetPosition(stream), 0u) << "a stream not yet playing stays at 0";

    const Clock::time_point started = Clock::now();
    ASSERT_TRUE(BASS_StreamPlay(stream, FALSE, 0));
    QWORD last = 0;
    bool seenBetween = false;
    while (Clock::now() - started < std::chrono::seconds(5)) {
        const QWORD position = BASS_ChannelGetPosition(stream);
        const double elapsed = std::chrono::duration<double>(Clock::now() - started).count();
        ASSERT_GE(position, last);
        // The position always falls on whole frames: four bytes per stereo frame.
        ASSERT_EQ(position % (2 * CHANNELS), 0u);
        // The position may not exceed the wall time since just before play, with 5 ms of slack.
        ASSERT_LE(BASS_ChannelBytes2Seconds(stream, position), elapsed + 0.005)
            << "the position ran ahead of real time";
        seenBetween = seenBetween || (position > 0 && position < length);
        last = position;
        if (position == length)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(seenBetween);
    EXPECT_EQ(last, length);
    // The whole length in seconds is frames divided by rate.
    EXPECT_DOUBLE_EQ(BASS_ChannelBytes2Seconds(stream, length), double(s_long.size() / CHANNELS) / RATE);
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(BASS_ChannelGetPosition(stream), length) << "a finished stream stays at its end";
    EXPECT_TRUE(BASS_Free());

    const std::vector<int16_t> played = PlayedFrom("audio_position.raw", s_long, 100);
    ASSERT_GE(played.size(), s_long.size());
    // The output must match the decoded tone sample for sample, at full volume.
    EXPECT_TRUE(std::equal(s_long.begin(), s_long.end(), played.begin()));
    for (size_t i = s_long.size(); i < played.size(); ++i)
        ASSERT_EQ(played[i], 0) << "after the end only silence, at sample " << i;
}

namespace {

// Removes the files when the test ends, failed or not.
struct RemovedAtEnd {
    // Names of files to remove; the destructor runs even when an ASSERT returns early.
    std::vector<std::string> names;
    ~RemovedAtEnd()
    {
        for (const std::string& name : names)
            std::remove(name.c_str());
    }
};

// The whole pages of a file's first part and its last two pages, as when the middle of a file
// is lost: the end still tells the whole length, the stream plays much less.
void CutOutTheMiddle(const std::string& from, const std::string& to, double keptPart)
{
    std::ifstream in(from, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // keptEnd is the first page start at or after keptPart of the file; with 0.2 that is the first
    // page boundary past 20 percent.
    const size_t keptEnd = bytes.find("OggS", size_t(double(bytes.size()) * keptPart));
    // Searching back from just before the last page start finds the second-to-last page, so the
    // two final pages are kept.
    const size_t lastPages = bytes.rfind("OggS", bytes.rfind("OggS") - 1);
    ASSERT_NE(keptEnd, std::string::npos);
    // Keeps the kept head and the final pages from overlapping.
    ASSERT_LT(keptEnd, lastPages);
    const std::string cut = bytes.substr(0, keptEnd) + bytes.substr(lastPages);
    std::ofstream(to, std::ios::binary).write(cut.data(), std::streamsize(cut.size()));
}

}

// The player tells music that has ended by these two: the length where the file tells it, and
// the stream stopping once all of it has been played, with a device behind it or without.
TEST_F(AudioStandIn, AStreamStopsOnceAllOfItHasBeenPlayed)
{
    const RemovedAtEnd made{{"tone_whole.ogg", "tone_cut.ogg", "audio_stop.raw"}};
    EncodeTone("tone_whole.ogg", 8.0);
    CutOutTheMiddle("tone_whole.ogg", "tone_cut.ogg", 0.2);
    const struct {
        const char* driver;
        const char* file;
    } cases[] = {
        {"disk", "tone_short.ogg"},
        {"disk", "tone_cut.ogg"},
        {"no-such-driver", "tone_short.ogg"},
        {"no-such-driver", "tone_cut.ogg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.driver) + " " + c.file);
        // Only the short file is whole; the cut file reports a length, from its last page, larger
        // than what it can play.
        const bool whole = std::strcmp(c.file, "tone_short.ogg") == 0;
        PlayToFile("audio_stop.raw");
        // Overrides the disk driver set by PlayToFile for the no-such-driver rows, in which
        // BASS_Init must still succeed.
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
        const HSTREAM stream = BASS_StreamCreateFile(FALSE, c.file, 0, 0, 0x40000);
        ASSERT_NE(stream, 0u);
        const QWORD length = BASS_ChannelGetLength(stream, BASS_POS_BYTE);
        if (whole) {
            EXPECT_EQ(length, s_short.size() * 2);
        }
        // Any position mode other than bytes returns -1.
        EXPECT_EQ(BASS_ChannelGetLength(stream, BASS_POS_BYTE + 1), QWORD(-1)) << "only bytes are offered";
        EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED) << "not yet playing";

        ASSERT_TRUE(BASS_StreamPlay(stream, FALSE, 0));
        EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_PLAYING);
        const Clock::time_point started = Clock::now();
        // The wait is bounded in wall time; a stream that never stops fails the next assertion.
        while (BASS_ChannelIsActive(stream) == BASS_ACTIVE_PLAYING && Clock::now() - started < std::chrono::seconds(8))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const QWORD end = BASS_ChannelGetPosition(stream);
        ASSERT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED);
        if (whole) {
            EXPECT_EQ(end, length) << "stopped with all of it played";
        } else {
            EXPECT_LT(end, length) << "stopped where the sound ends, short of the length the file tells";
        }
        // After a further 60 ms, a stopped stream must neither restart nor move.
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        EXPECT_EQ(BASS_ChannelIsActive(stream), BASS_ACTIVE_STOPPED) << "a stopped stream stays stopped";
        EXPECT_EQ(BASS_ChannelGetPosition(stream), end);
        BASS_Free();
    }
}

TEST_F(AudioStandIn, OtherRatesAndChannelCountsAreConverted)
{
    EncodeTone("tone_mono.ogg", 0.3, 22050, 1);
    const std::vector<int16_t> mono = Decode("tone_mono.ogg");
    // 0.3 s at 22050 Hz is about 6615 mono frames, so more than 6000 values.
    ASSERT_GT(mono.size(), 6000u);
    PlayToFile("audio_mono.raw");
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    const HSTREAM stream = BASS_StreamCreateFile(FALSE, "tone_mono.ogg", 0, 0, 0);
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(BASS_StreamPlay(stream, FALSE, 0));
    // 6615 frames become 13230 bytes in the stream's own format, not in the stereo output's.
    const QWORD length = mono.size() * 2;  // the stream's own format: 16-bit mono
    const Clock::time_point started = Clock::now();
    while (BASS_ChannelGetPosition(stream) < length && Clock::now() - started < std::chrono::seconds(5))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(BASS_ChannelGetPosition(stream), length);
    // Seconds are computed at the stream's own rate of 22050.
    EXPECT_DOUBLE_EQ(BASS_ChannelBytes2Seconds(stream, length), double(mono.size()) / 22050);
    BASS_Free();

    // Both output channels carry the tone at twice the rate.
    const std::vector<int16_t> played = ReadRaw("audio_mono.raw");
    size_t loud = 0;
    for (size_t i = 0; i + 1 < played.size(); i += 2) {
        // Conversion to stereo copies the mono sample into both channels.
        EXPECT_EQ(played[i], played[i + 1]) << "frame " << i / 2;
        // Only the left value of each frame is counted. At double rate, a tone peaking near 0.7 of
        // full scale exceeds 8000 in roughly three quarters of about 2 × mono.size() frames, well
        // above mono.size(), which a tone left at its own rate could not reach.
        loud += std::abs(played[i]) > 8000;
    }
    EXPECT_GT(loud, mono.size());
}

namespace {
// Waits until the stream's position reaches bytes; the clock only bounds the wait.
QWORD WaitForPosition(HSTREAM stream, QWORD bytes)
{
    // Polls every millisecond for up to 5 s and returns the last position, which stays below bytes
    // on timeout.
    const Clock::time_point started = Clock::now();
    QWORD position = BASS_ChannelGetPosition(stream);
    while (position < bytes && Clock::now() - started < std::chrono::seconds(5)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        position = BASS_ChannelGetPosition(stream);
    }
    return position;
}
}

TEST_F(AudioStandIn, GlobalVolumeScalesWhatIsPlayedFromThenOn)
{
    PlayToFile("audio_volume.raw");
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    const HSTREAM stream = BASS_StreamCreateFile(FALSE, "tone_long.ogg", 0, 0, 0);
    ASSERT_NE(stream, 0u);
    ASSERT_TRUE(BASS_StreamPlay(stream, FALSE, 0));
    const QWORD length = s_long.size() * 2;
    // The change is placed by the stream's own position, however late this thread runs.
    const QWORD before = WaitForPosition(stream, length / 4);
    ASSERT_TRUE(BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, 30));
    const QWORD after = BASS_ChannelGetPosition(stream);
    WaitForPosition(stream, length);
    BASS_Free();
    // If the tone had already ended, the change had nothing to act on and the test cannot place
    // it.
    if (before >= length)
        GTEST_SKIP() << "the tone had ended before this thread could change the volume";

    const std::vector<int16_t> played = PlayedFrom("audio_volume.raw", s_long, 100);
    ASSERT_GE(played.size(), s_long.size());
    size_t change = 0;
    // change is the first value that differs from the unscaled tone.
    while (change < s_long.size() && played[change] == s_long[change])
        ++change;
    // What had sounded keeps its volume; the change falls between two output buffers, at the
    // latest after the two handed out but not yet heard.
    EXPECT_GE(change, before / 2);
    EXPECT_LE(change, after / 2 + 2 * BUFFER_SAMPLES);
    EXPECT_LT(change, s_long.size());
    EXPECT_EQ(change % BUFFER_SAMPLES, 0u);
    // From the change on, every value must be the tone scaled to 30 percent.
    for (size_t i = change; i < s_long.size(); ++i)
        ASSERT_EQ(played[i], Scaled(s_long[i], 30)) << "sample " << i;
}

TEST_F(AudioStandIn, WithoutAUsableDriverThePositionFollowsRealTime)
{
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    const HSTREAM stream = BASS_StreamCreateFile(FALSE, "tone_short.ogg", 0, 0, 0x40000);
    ASSERT_NE(stream, 0u);
    const Clock::time_point beforePlay = Clock::now();
    ASSERT_TRUE(BASS_StreamPlay(stream, FALSE, 0));
    const Clock::time_point afterPlay = Clock::now();
    const QWORD length = s_short.size() * 2;
    QWORD position = 0;
    int samples = 0;
    // Polls every 5 ms, about 60 times over the 0.3 s tone, and checks each position against the
    // clock read around it.
    while (position < length && Clock::now() - beforePlay < std::chrono::seconds(5)) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const Clock::time_point before = Clock::now();
        position = BASS_ChannelGetPosition(stream);
        const Clock::time_point after = Clock::now();
        if (position == length)
            break;
        const double seconds = BASS_ChannelBytes2Seconds(stream, position);
        const double frame = 1.0 / RATE;
        // The position may lag the time since play returned, and may lead the time since play was
        // called, by at most one frame.
        ASSERT_GE(seconds, std::chrono::duration<double>(before - afterPlay).count() - frame);
        ASSERT_LE(seconds, std::chrono::duration<double>(after - beforePlay).count() + frame);
        ++samples;
    }
    EXPECT_EQ(position, length);
    // More than ten checks ensure the tone did not end before real time could be compared.
    EXPECT_GT(samples, 10);
}

TEST_F(AudioStandIn, BadFilesAndRefusedCallsGiveTheirFailureValues)
{
    // Before BASS_Init, stream creation returns 0 and BASS_Free reports nothing to free.
    EXPECT_EQ(BASS_StreamCreateFile(FALSE, "tone_short.ogg", 0, 0, 0), 0u) << "before BASS_Init";
    EXPECT_FALSE(BASS_Free()) << "nothing to free";

    {
        std::ofstream("not_vorbis.ogg") << "this is plain text, not an Ogg Vorbis file\n";
        std::ofstream("empty.ogg");
        std::ifstream whole("tone_short.ogg", std::ios::binary);
        std::vector<char> head(60);
        // truncated.ogg holds only the first 60 bytes of a valid file.
        whole.read(head.data(), std::streamsize(head.size()));
        std::ofstream("truncated.ogg", std::ios::binary).write(head.data(), std::streamsize(head.size()));
    }
    PlayToFile("audio_bad.raw");
    ASSERT_TRUE(BASS_Init(1, 44100, 0, nullptr, nullptr));
    // A second BASS_Init fails while the first output is still open.
    EXPECT_FALSE(BASS_Init(1, 44100, 0, nullptr, nullptr)) << "already open";
    for (const char* name : {"no_such_file.ogg", "not_vorbis.ogg", "empty.ogg", "truncated.ogg"})
        EXPECT_EQ(BASS_StreamCreateFile(FALSE, name, 0, 0, 0x40000), 0u) << name;

    // An unknown handle gives each call's failure value: FALSE, -1, stopped, or negative seconds.
    EXPECT_FALSE(BASS_StreamPlay(12345, FALSE, 0));
    EXPECT_EQ(BASS_ChannelGetPosition(12345), QWORD(-1));
    EXPECT_EQ(BASS_ChannelGetLength(12345, BASS_POS_BYTE), QWORD(-1));
    EXPECT_EQ(BASS_ChannelIsActive(12345), BASS_ACTIVE_STOPPED);
    EXPECT_LT(BASS_ChannelBytes2Seconds(12345, 4), 0.0);
    // Volumes above 100 and unknown options are refused, while 0 is accepted; TearDown then
    // restores 100.
    EXPECT_FALSE(BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, 101));
    EXPECT_FALSE(BASS_SetConfig(BASS_CONFIG_GVOL_STREAM + 1, 50));
    EXPECT_TRUE(BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, 0));
}

TEST_F(AudioStandIn, MusicVolumeIsTruncatedToWholePercent)
{
    struct Case {
        float volume;
        int percent;
    };
    // 0.7f is just below 0.7, so truncating to a whole percent gives 69, not 70.
    for (const Case& c : {Case{0.1f, 10}, Case{0.7f, 69}, Case{1.0f, 100}}) {
        const std::string raw = "audio_music_" + std::to_string(c.percent) + ".raw";
        PlayToFile(raw);
        {
            Music music;
            music.load("tone_short.ogg");
            EXPECT_EQ(music.getPosition(), 0.0f);
            music.setVolume(c.volume);
            music.play();
            const float length = float(double(s_short.size() / CHANNELS) / RATE);
            const Clock::time_point started = Clock::now();
            while (music.getPosition() < length && Clock::now() - started < std::chrono::seconds(5))
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // At the end the position equals the length in seconds exactly.
            EXPECT_EQ(music.getPosition(), length);
        }  // the destructor frees the output, which closes the file
        // The raw file is compared with the tone scaled by the truncated percent.
        const std::vector<int16_t> played = PlayedFrom(raw, s_short, c.percent);
        ASSERT_GE(played.size(), s_short.size());
        size_t wrong = 0;
        for (size_t i = 0; i < s_short.size(); ++i)
            wrong += played[i] != Scaled(s_short[i], c.percent);
        EXPECT_EQ(wrong, 0u) << "volume " << c.volume;
    }
}

TEST_F(AudioStandIn, MusicTellsItsLengthAndThatItHasStopped)
{
    const RemovedAtEnd made{{"audio_music_stop.raw"}};
    PlayToFile("audio_music_stop.raw");
    {
        Music music;
        music.load("tone_short.ogg");
        // Length is frames divided by rate, computed as a double and then narrowed to float, as
        // the comparison expects.
        const float length = float(double(s_short.size() / CHANNELS) / RATE);
        EXPECT_EQ(music.getLength(), length);
        // A loaded stream that has not been played counts as stopped.
        EXPECT_TRUE(music.hasStopped()) << "before play";
        music.play();
        EXPECT_FALSE(music.hasStopped());
        const Clock::time_point started = Clock::now();
        while (!music.hasStopped() && Clock::now() - started < std::chrono::seconds(5))
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        EXPECT_TRUE(music.hasStopped());
        EXPECT_EQ(music.getPosition(), length) << "stopped at its end";
    }  // the destructor frees the output, which closes the file
}

TEST_F(AudioStandIn, MusicWithoutAStreamFailsToLoadAndStaysAtZero)
{
    PlayToFile("audio_music_bad.raw");
    Music music;
    // With no stream loaded, position is 0, length is negative and hasStopped is true.
    EXPECT_EQ(music.getPosition(), 0.0f);
    EXPECT_LT(music.getLength(), 0.0f);
    EXPECT_TRUE(music.hasStopped());
    try {
        music.load("no_such_file.ogg");
        FAIL() << "loading a missing file must throw";
    } catch (const GeneralException& e) {
        // The message carries the failed condition, the source file, the music file name and the
        // system error text.
        EXPECT_EQ(std::string(e.what()),
                  "Enforcement 'm_handle != 0' failed with message 'Unable to create music stream' in "
                  "file 'Main/VDS_Music.cpp' while reading 'no_such_file.ogg': No such file or directory");
    }
    EXPECT_EQ(music.getPosition(), 0.0f);
    // After the failed load, play throws because there is still no stream.
    EXPECT_THROW(music.play(), GeneralException);
}
