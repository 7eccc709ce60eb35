// bass.h — the audio library's calls: output, MP3 streams from files, play, pause,
// position and the spectrum, in the generation whose stream-from-file call takes 32-bit
// offset and length, whose position call takes a 64-bit byte position and no mode, and
// whose play call takes a restart flag.
//
// Use: BASS_Init once, BASS_StreamCreateFile per file, BASS_ChannelPlay, and every frame
// BASS_ChannelGetData(handle, floats, BASS_DATA_FFT512) for 256 magnitudes of what the
// listener hears now. Positions count the decoded 16-bit stereo data, 4 bytes a frame.
// Streams are decoded with libmpg123 and mixed on SDL2's audio thread; with no audio
// device (or on the framework's constant frame time) the streams run on a virtual clock
// driven by the framework, so the spectrum at a time is the same on every run.
//
// Not provided: recording, samples, MOD music, plug-ins, effects, 3D sound, URLs.
#pragma once

#include <windows.h>

typedef uint64_t QWORD;
typedef DWORD HSTREAM;
typedef DWORD HCHANNEL;

#define BASS_OK 0
#define BASS_ERROR_MEM 1
#define BASS_ERROR_FILEOPEN 2
#define BASS_ERROR_DRIVER 3
#define BASS_ERROR_HANDLE 5
#define BASS_ERROR_FORMAT 6
#define BASS_ERROR_POSITION 7
#define BASS_ERROR_INIT 8
#define BASS_ERROR_START 9
#define BASS_ERROR_ALREADY 14
#define BASS_ERROR_NOPLAY 24
#define BASS_ERROR_ILLPARAM 20
#define BASS_ERROR_NOTAVAIL 37
#define BASS_ERROR_DECODE 38
#define BASS_ERROR_FILEFORM 41
#define BASS_ERROR_UNKNOWN -1

#define BASS_SAMPLE_LOOP 4
#define BASS_STREAM_PRESCAN 0x20000
#define BASS_STREAM_AUTOFREE 0x40000

#define BASS_DATA_AVAILABLE 0
#define BASS_DATA_FFT512 0x80000001
#define BASS_DATA_FFT1024 0x80000002
#define BASS_DATA_FFT2048 0x80000003

#define BASS_ACTIVE_STOPPED 0
#define BASS_ACTIVE_PLAYING 1
#define BASS_ACTIVE_STALLED 2
#define BASS_ACTIVE_PAUSED 3

BOOL BASS_Init(int device, DWORD freq, DWORD flags, HWND win, const GUID* dsguid);
BOOL BASS_Free();
int BASS_ErrorGetCode();

// mem FALSE: file is a NUL-terminated file name, found by the platform's media search.
HSTREAM BASS_StreamCreateFile(BOOL mem, const void* file, DWORD offset, DWORD length, DWORD flags);
BOOL BASS_StreamFree(HSTREAM handle);

BOOL BASS_ChannelPlay(DWORD handle, BOOL restart);
BOOL BASS_ChannelPause(DWORD handle);
BOOL BASS_ChannelStop(DWORD handle);
DWORD BASS_ChannelIsActive(DWORD handle);
QWORD BASS_ChannelGetLength(DWORD handle);
BOOL BASS_ChannelSetPosition(DWORD handle, QWORD pos);
QWORD BASS_ChannelGetPosition(DWORD handle);
double BASS_ChannelBytes2Seconds(DWORD handle, QWORD pos);
QWORD BASS_ChannelSeconds2Bytes(DWORD handle, double pos);
// BASS_DATA_FFT512: 256 floats, the magnitudes of a 512-sample FFT, lowest band first.
// Returns the number of bytes read from the stream, or (DWORD)-1 on failure.
DWORD BASS_ChannelGetData(DWORD handle, void* buffer, DWORD length);
