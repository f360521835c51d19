#pragma once
// The OpenAL entry-point table. The engine never links OpenAL: every call goes
// through these function pointers, bound at run time from the system library.
// While no library is bound every pointer reaches a stub of its own that
// ignores its arguments, writes no output and returns a fixed "nothing" value.
#include "platform/types.h"

typedef char ALboolean;
typedef char ALchar;
typedef signed char ALbyte;
typedef unsigned char ALubyte;
typedef short ALshort;
typedef unsigned short ALushort;
typedef int ALint;
typedef unsigned int ALuint;
typedef int ALsizei;
typedef int ALenum;
typedef float ALfloat;
typedef double ALdouble;
typedef void ALvoid;

struct ALCdevice_struct;
struct ALCcontext_struct;
typedef struct ALCdevice_struct ALCdevice;
typedef struct ALCcontext_struct ALCcontext;
typedef char ALCboolean;
typedef char ALCchar;
typedef int ALCint;
typedef int ALCenum;

enum : ALenum
{
   AL_NONE = 0,
   AL_FALSE = 0,
   AL_TRUE = 1,
   AL_SOURCE_RELATIVE = 0x202,
   AL_CONE_INNER_ANGLE = 0x1001,
   AL_CONE_OUTER_ANGLE = 0x1002,
   AL_PITCH = 0x1003,
   AL_POSITION = 0x1004,
   AL_DIRECTION = 0x1005,
   AL_VELOCITY = 0x1006,
   AL_LOOPING = 0x1007,
   AL_BUFFER = 0x1009,
   AL_GAIN = 0x100A,
   AL_ORIENTATION = 0x100F,
   AL_SOURCE_STATE = 0x1010,
   AL_INITIAL = 0x1011,
   AL_PLAYING = 0x1012,
   AL_PAUSED = 0x1013,
   AL_STOPPED = 0x1014,
   AL_BUFFERS_QUEUED = 0x1015,
   AL_BUFFERS_PROCESSED = 0x1016,
   AL_REFERENCE_DISTANCE = 0x1020,
   AL_ROLLOFF_FACTOR = 0x1021,
   AL_CONE_OUTER_GAIN = 0x1022,
   AL_MAX_DISTANCE = 0x1023,
   AL_SEC_OFFSET = 0x1024,
   AL_SAMPLE_OFFSET = 0x1025,
   AL_FORMAT_MONO8 = 0x1100,
   AL_FORMAT_MONO16 = 0x1101,
   AL_FORMAT_STEREO8 = 0x1102,
   AL_FORMAT_STEREO16 = 0x1103,
   AL_FREQUENCY = 0x2001,
   AL_BITS = 0x2002,
   AL_CHANNELS = 0x2003,
   AL_SIZE = 0x2004,
   AL_NO_ERROR = 0,
   AL_INVALID_NAME = 0xA001,
   AL_INVALID_ENUM = 0xA002,
   AL_INVALID_VALUE = 0xA003,
   AL_INVALID_OPERATION = 0xA004,
   AL_OUT_OF_MEMORY = 0xA005,
   AL_VENDOR = 0xB001,
   AL_VERSION = 0xB002,
   AL_RENDERER = 0xB003,
   AL_EXTENSIONS = 0xB004,
   AL_DISTANCE_MODEL = 0xD000,
   AL_INVERSE_DISTANCE = 0xD001,
   /// The sound layer's own parameter number for a linear volume; no OpenAL
   /// header defines it.
   AL_GAIN_LINEAR = 0xFF01,
   ALC_INVALID_DEVICE = 0xA001
};

// name, result, parameters, stub result. Binding order is the order below.
#define OPENAL_CORE_FUNCTIONS(X)                                                                       \
   X(alEnable, void, (ALenum capability), )                                                           \
   X(alDisable, void, (ALenum capability), )                                                          \
   X(alIsEnabled, ALboolean, (ALenum capability), AL_FALSE)                                           \
   X(alGetBoolean, ALboolean, (ALenum param), AL_FALSE)                                               \
   X(alGetInteger, ALint, (ALenum param), 0)                                                          \
   X(alGetFloat, ALfloat, (ALenum param), 0.0f)                                                       \
   X(alGetDouble, ALdouble, (ALenum param), 0.0)                                                      \
   X(alGetBooleanv, void, (ALenum param, ALboolean* data), )                                          \
   X(alGetIntegerv, void, (ALenum param, ALint* data), )                                              \
   X(alGetFloatv, void, (ALenum param, ALfloat* data), )                                              \
   X(alGetDoublev, void, (ALenum param, ALdouble* data), )                                            \
   X(alGetString, const ALchar*, (ALenum param), nullptr)                                             \
   X(alGetError, ALenum, (void), AL_INVALID_VALUE)                                                    \
   X(alIsExtensionPresent, ALboolean, (const ALchar* extname), AL_FALSE)                              \
   X(alGetProcAddress, void*, (const ALchar* fname), nullptr)                                         \
   X(alGetEnumValue, ALenum, (const ALchar* ename), AL_INVALID_ENUM)                                  \
   X(alListeneri, void, (ALenum param, ALint value), )                                                \
   X(alListenerf, void, (ALenum param, ALfloat value), )                                              \
   X(alListener3f, void, (ALenum param, ALfloat v1, ALfloat v2, ALfloat v3), )                        \
   X(alListenerfv, void, (ALenum param, const ALfloat* values), )                                     \
   X(alGetListeneri, void, (ALenum param, ALint* value), )                                            \
   X(alGetListenerf, void, (ALenum param, ALfloat* value), )                                          \
   X(alGetListener3f, void, (ALenum param, ALfloat* v1, ALfloat* v2, ALfloat* v3), )                  \
   X(alGetListenerfv, void, (ALenum param, ALfloat* values), )                                        \
   X(alGenSources, void, (ALsizei n, ALuint* sources), )                                              \
   X(alDeleteSources, void, (ALsizei n, const ALuint* sources), )                                     \
   X(alIsSource, ALboolean, (ALuint source), AL_FALSE)                                                \
   X(alSourcei, void, (ALuint source, ALenum param, ALint value), )                                   \
   X(alSourcef, void, (ALuint source, ALenum param, ALfloat value), )                                 \
   X(alSource3f, void, (ALuint source, ALenum param, ALfloat v1, ALfloat v2, ALfloat v3), )           \
   X(alSourcefv, void, (ALuint source, ALenum param, const ALfloat* values), )                        \
   X(alGetSourcei, void, (ALuint source, ALenum param, ALint* value), )                               \
   X(alGetSourcef, void, (ALuint source, ALenum param, ALfloat* value), )                             \
   X(alGetSourcefv, void, (ALuint source, ALenum param, ALfloat* values), )                           \
   X(alSourcePlayv, void, (ALsizei n, const ALuint* sources), )                                       \
   X(alSourcePausev, void, (ALsizei n, const ALuint* sources), )                                      \
   X(alSourceStopv, void, (ALsizei n, const ALuint* sources), )                                       \
   X(alSourceRewindv, void, (ALsizei n, const ALuint* sources), )                                     \
   X(alSourcePlay, void, (ALuint source), )                                                           \
   X(alSourcePause, void, (ALuint source), )                                                          \
   X(alSourceStop, void, (ALuint source), )                                                           \
   X(alSourceRewind, void, (ALuint source), )                                                         \
   X(alGenBuffers, void, (ALsizei n, ALuint* buffers), )                                              \
   X(alDeleteBuffers, void, (ALsizei n, const ALuint* buffers), )                                     \
   X(alIsBuffer, ALboolean, (ALuint buffer), AL_FALSE)                                                \
   X(alBufferData, void, (ALuint buffer, ALenum format, const ALvoid* data, ALsizei size, ALsizei freq), ) \
   X(alGetBufferi, void, (ALuint buffer, ALenum param, ALint* value), )                               \
   X(alGetBufferf, void, (ALuint buffer, ALenum param, ALfloat* value), )                             \
   X(alSourceQueueBuffers, void, (ALuint source, ALsizei n, const ALuint* buffers), )                 \
   X(alSourceUnqueueBuffers, void, (ALuint source, ALsizei n, ALuint* buffers), )                     \
   X(alDistanceModel, void, (ALenum model), )                                                         \
   X(alDopplerFactor, void, (ALfloat value), )                                                        \
   X(alDopplerVelocity, void, (ALfloat value), )                                                      \
   X(alcOpenDevice, ALCdevice*, (const ALCchar* deviceName), nullptr)                                 \
   X(alcCloseDevice, ALCboolean, (ALCdevice* device), AL_FALSE)                                       \
   X(alcCreateContext, ALCcontext*, (ALCdevice* device, const ALCint* attributes), nullptr)           \
   X(alcMakeContextCurrent, ALCboolean, (ALCcontext* context), AL_FALSE)                              \
   X(alcProcessContext, void, (ALCcontext* context), )                                                \
   X(alcGetCurrentContext, ALCcontext*, (void), nullptr)                                              \
   X(alcGetContextsDevice, ALCdevice*, (ALCcontext* context), nullptr)                                \
   X(alcSuspendContext, void, (ALCcontext* context), )                                                \
   X(alcDestroyContext, void, (ALCcontext* context), )                                                \
   X(alcGetError, ALCenum, (ALCdevice* device), ALC_INVALID_DEVICE)

// The EAX extension, looked up through alGetProcAddress.
#define OPENAL_EAX_FUNCTIONS(X)                                                                                 \
   X(EAXSet, ALenum, (const void* propertySet, ALuint property, ALuint source, ALvoid* value, ALuint size), 0) \
   X(EAXGet, ALenum, (const void* propertySet, ALuint property, ALuint source, ALvoid* value, ALuint size), 0)

#define OPENAL_DECLARE_POINTER(name, result, params, stubResult) extern result(*name) params;
OPENAL_CORE_FUNCTIONS(OPENAL_DECLARE_POINTER)
OPENAL_EAX_FUNCTIONS(OPENAL_DECLARE_POINTER)
#undef OPENAL_DECLARE_POINTER

/// Loads the OpenAL library and binds the table. A library already loaded is
/// released first. False (the table left at its stubs, no library held) when
/// the library is absent or lacks a core entry point; each missing core name is
/// reported. Missing EAX entry points are reported but do not fail the load.
bool loadOpenALLibrary();
/// Points every entry of the table back at its stub.
void resetOpenALBindings();
/// Looks up the core entry points in the loaded library; true when all were found.
bool bindOpenALFunctions();
/// Looks up the EAX entry points through the library's alGetProcAddress.
bool bindEAXFunctions();
/// Resets the table to its stubs, then releases the library (in that order, so
/// no pointer ever reaches unloaded code).
void unloadOpenALLibrary();
/// True while a library is bound.
bool isOpenALLibraryLoaded();

/// The shared-library file name the loader opens ("libopenal.so.1" by default).
/// A symbol filter, when set, may hide names from the binder (it answers
/// whether the name may be bound); both are for tests. Null restores the default.
typedef bool (*OpenALSymbolFilter)(const char* name);
void setOpenALLibraryName(const char* fileName);
void setOpenALSymbolFilter(OpenALSymbolFilter filter);
