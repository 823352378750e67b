/*
 * Wraps one audio library stream. load initialises output and opens the file, play starts the
 * stream, and the getters read position and length from the stream handle. load must come before
 * the other calls; until then the handle is 0 and the getters fall back to 0 or -1. The destructor
 * frees the library.
 */
#include "VDS_Music.h"

#include "V3D_ExceptionBase.h"
#include "V3D_FileProblem.h"
#include "bass.h"

#include <string>
#include <utility>

namespace Vantor3D {

Music::Music() : m_handle(0) {}

Music::~Music()
{
    BASS_Free();
}

namespace {

// Why the library made no stream of the file: the file's own problem first.
std::string StreamProblem(const char* fileName)
{
    const std::string problem = FileProblem(fileName);
    if (!problem.empty())
        return problem;
    switch (BASS_ErrorGetCode()) {
    case BASS_ERROR_FILEFORM:
        return "Not an Ogg Vorbis file";
    case BASS_ERROR_FILEOPEN:
        return "Unable to open the file";
    case BASS_ERROR_INIT:
        return "No audio output";
    default:
        return "Audio library error " + std::to_string(BASS_ErrorGetCode());
    }
}

}

void Music::load(const char* fileName)
{
    BASS_Init(1, 44100, 0, nullptr, nullptr);
    m_handle = BASS_StreamCreateFile(FALSE, fileName, 0, 0, 0x40000);
    try {
        // On failure the exception is rethrown with the file name and the likeliest cause added as
        // context.
        V3D_ENFORCE(m_handle != 0, "Unable to create music stream");
    } catch (ExceptionBase& e) {
        e.addContext(ReadingFileText(fileName, StreamProblem(fileName)));
        throw;
    }
}

void Music::play()
{
    V3D_ENFORCE(BASS_StreamPlay(m_handle, FALSE, 0), "Unable to play music stream");
}

void Music::setVolume(float volume)
{
    // The value is truncated: 0.5 gives 50, and 0.999 gives 99.
    const DWORD value = DWORD(volume * 100.0);
    V3D_ENFORCE(BASS_SetConfig(BASS_CONFIG_GVOL_STREAM, value), "Unable to set music volume");
}

float Music::getPosition()
{
    if (m_positionSource)
        return m_positionSource();
    if (m_handle == 0)
        return 0.0f;
    QWORD position = BASS_ChannelGetPosition(m_handle);
    // The library signals an error with all bits set, which reads as -1 here; such a position
    // counts as 0.
    if (int64_t(position) < 0)
        position = 0;
    return float(BASS_ChannelBytes2Seconds(m_handle, position));
}

float Music::getLength()
{
    if (m_handle == 0)
        return -1.0f;
    const QWORD length = BASS_ChannelGetLength(m_handle, BASS_POS_BYTE);
    if (int64_t(length) < 0)
        return -1.0f;
    return float(BASS_ChannelBytes2Seconds(m_handle, length));
}

bool Music::hasStopped()
{
    return BASS_ChannelIsActive(m_handle) == BASS_ACTIVE_STOPPED;
}

void Music::setPositionSource(PositionSource source)
{
    m_positionSource = std::move(source);
}

}
