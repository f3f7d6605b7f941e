// OpenAL's functions the audio backend calls, each opening the library on first use.
#include <AL/al.h>
#include <AL/alc.h>

#include "platform/libs/LazyLibrary.h"

// Each line defines a function under OpenAL's own name with C linkage, so the audio code's
// ordinary calls land here. The macro's static pointer is filled on that function's first call and
// reused afterwards. These entries go straight to Symbol, so without the library even alGetError
// ends the run with status 127; callers need a device from alcOpenDevice first.
HM_LAZY_FORWARD(OpenAl, void, alBufferData, (ALuint buffer, ALenum format, const ALvoid *data, ALsizei size, ALsizei freq), (buffer, format, data, size, freq))
HM_LAZY_FORWARD(OpenAl, void, alDeleteBuffers, (ALsizei n, const ALuint *buffers), (n, buffers))
HM_LAZY_FORWARD(OpenAl, void, alDeleteSources, (ALsizei n, const ALuint *sources), (n, sources))
HM_LAZY_FORWARD(OpenAl, void, alDistanceModel, (ALenum distanceModel), (distanceModel))
HM_LAZY_FORWARD(OpenAl, void, alDopplerFactor, (ALfloat value), (value))
HM_LAZY_FORWARD(OpenAl, void, alGenBuffers, (ALsizei n, ALuint *buffers), (n, buffers))
HM_LAZY_FORWARD(OpenAl, void, alGenSources, (ALsizei n, ALuint *sources), (n, sources))
HM_LAZY_FORWARD(OpenAl, ALenum, alGetError, (void), ())
HM_LAZY_FORWARD(OpenAl, void, alGetSourcef, (ALuint source, ALenum param, ALfloat *value), (source, param, value))
HM_LAZY_FORWARD(OpenAl, void, alGetSourcei, (ALuint source, ALenum param, ALint *value), (source, param, value))
HM_LAZY_FORWARD(OpenAl, void, alListenerf, (ALenum param, ALfloat value), (param, value))
HM_LAZY_FORWARD(OpenAl, void, alSource3f, (ALuint source, ALenum param, ALfloat value1, ALfloat value2, ALfloat value3), (source, param, value1, value2, value3))
HM_LAZY_FORWARD(OpenAl, void, alSourcePausev, (ALsizei n, const ALuint *sources), (n, sources))
HM_LAZY_FORWARD(OpenAl, void, alSourcePlayv, (ALsizei n, const ALuint *sources), (n, sources))
HM_LAZY_FORWARD(OpenAl, void, alSourceRewind, (ALuint source), (source))
HM_LAZY_FORWARD(OpenAl, void, alSourceStop, (ALuint source), (source))
HM_LAZY_FORWARD(OpenAl, void, alSourcef, (ALuint source, ALenum param, ALfloat value), (source, param, value))
HM_LAZY_FORWARD(OpenAl, void, alSourcei, (ALuint source, ALenum param, ALint value), (source, param, value))
HM_LAZY_FORWARD(OpenAl, ALCboolean, alcCloseDevice, (ALCdevice *device), (device))
HM_LAZY_FORWARD(OpenAl, ALCcontext*, alcCreateContext, (ALCdevice *device, const ALCint* attrlist), (device, attrlist))
HM_LAZY_FORWARD(OpenAl, void, alcDestroyContext, (ALCcontext *context), (context))
HM_LAZY_FORWARD(OpenAl, const ALCchar*, alcGetString, (ALCdevice *device, ALCenum param), (device, param))
HM_LAZY_FORWARD(OpenAl, ALCboolean, alcMakeContextCurrent, (ALCcontext *context), (context))

// The way in: without the library there is no device, and the game plays on without sound.
extern "C" ALCdevice* alcOpenDevice(const ALCchar* devicename) {
    // Asked before Symbol, which would end the process. Null is also what OpenAL returns when a
    // device cannot be opened, so the caller handles both cases alike. The failed open is
    // remembered, so another call returns null again.
    if (!::hm::libs::OpenAl().available()) return nullptr;
    // Initialised only once the library is open. A library that opens but lacks this symbol still
    // ends the run.
    static const auto real = reinterpret_cast<decltype(&alcOpenDevice)>(::hm::libs::OpenAl().Symbol("alcOpenDevice"));
    return real(devicename);
}
