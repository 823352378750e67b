#pragma once
// The audio-library operations the production calls, on libvorbisfile and SDL2 audio.
// Streams decode Ogg Vorbis files; output runs on SDL's audio thread, so the caller's
// thread only starts streams and asks where they are.
#include "wintypes.h"

#include <cstdint>

typedef uint64_t QWORD;
typedef DWORD HSTREAM;
typedef struct HWND__* HWND;

constexpr DWORD BASS_CONFIG_GVOL_STREAM = 5;
constexpr DWORD BASS_POS_BYTE = 0;
constexpr DWORD BASS_ACTIVE_STOPPED = 0;
constexpr DWORD BASS_ACTIVE_PLAYING = 1;

constexpr int BASS_OK = 0;
constexpr int BASS_ERROR_FILEOPEN = 2;
constexpr int BASS_ERROR_INIT = 8;
constexpr int BASS_ERROR_ILLPARAM = 20;
constexpr int BASS_ERROR_FILEFORM = 41;
constexpr int BASS_ERROR_UNKNOWN = -1;

// Opens the output at freq Hz, 16-bit stereo. Without a usable audio device the output
// falls back to SDL's dummy driver, which consumes samples in real time. FALSE when the
// output is already open or cannot be opened at all. device, flags, win and clsid are
// accepted and not used.
BOOL BASS_Init(int device, DWORD freq, DWORD flags, HWND win, const void* clsid);

// A stream over the Ogg Vorbis file named by file (mem FALSE, offset 0, length 0; other
// forms are not offered). 0 when the output is not open or the file cannot be opened or
// decoded. flags are accepted and not used: every stream plays once.
HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, QWORD offset, QWORD length, DWORD flags);

// Why the last BASS_StreamCreateFile failed: BASS_ERROR_INIT without an open output,
// BASS_ERROR_ILLPARAM for a form not offered, BASS_ERROR_FILEOPEN for a file that cannot be
// opened or read, BASS_ERROR_FILEFORM for one that is not Ogg Vorbis; BASS_OK after a success.
int BASS_ErrorGetCode();

// Starts the stream from where it stands; a playing stream goes on. flush and flags are
// accepted and not used. FALSE for an unknown handle.
BOOL BASS_StreamPlay(HSTREAM handle, BOOL flush, DWORD flags);

// BASS_CONFIG_GVOL_STREAM: 0 to 100, scales every stream's samples mixed from then on.
// FALSE for another option or a value above 100.
BOOL BASS_SetConfig(DWORD option, DWORD value);

// Bytes of the stream's decoded PCM (16-bit, its own channels) that have been played,
// not merely decoded; (QWORD)-1 for an unknown handle.
QWORD BASS_ChannelGetPosition(DWORD handle);

// Bytes of the stream's whole decoded PCM (as BASS_ChannelGetPosition counts them), as the
// file's index tells; (QWORD)-1 for an unknown handle, a mode other than BASS_POS_BYTE, or a
// file without an index. A damaged file may play shorter than its index says.
QWORD BASS_ChannelGetLength(DWORD handle, DWORD mode);

// BASS_ACTIVE_PLAYING from BASS_StreamPlay until all of the stream has been played, then
// BASS_ACTIVE_STOPPED for good; BASS_ACTIVE_STOPPED also before play and for an unknown handle.
DWORD BASS_ChannelIsActive(DWORD handle);

// Seconds that pos bytes of the stream last; negative for an unknown handle.
double BASS_ChannelBytes2Seconds(DWORD handle, QWORD pos);

// Stops the output and frees every stream. FALSE when the output was not open.
BOOL BASS_Free();

// Seam of the stand-in: the global stream volume as last set (0 to 100), for tests.
DWORD GetGlobalStreamVolume();
