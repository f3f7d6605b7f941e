/*
 * Plays clips through a pool of OpenAL sources that Open creates once. A voice is the 1-based
 * number of a pool slot: CreateVoice takes a number from free_ and attaches the clip's buffer to
 * that slot's source, and DestroyVoice detaches it and puts the number back. Buffers are shared
 * between voices by clip id and carry a count of users, which Collect consults before deleting.
 * The calls work on the current context, which Open sets and the destructor clears.
 */
#include "platform/audio/OpenALBackend.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <cstdio>
#include <spdlog/spdlog.h>
#include <unistd.h>

#include "platform/audio/AudioClip.h"

namespace hm {

namespace {

// Voices mixed at once: plenty for this game, light enough for a phone.
constexpr int kVoices = 32;

// OpenAL Soft and ALSA write straight to stderr while looking for a device; on a machine
// without a sound card that is a screenful of noise. Catch it and keep it for the log.
class StderrCatcher {
public:
    // Swaps file descriptor 2 itself for a temporary file, so output is caught whether a library
    // writes through stdio or straight to the descriptor. The flush first sends text already
    // buffered to the real stderr. If a step fails, saved_ is -1 and stderr stays as it was.
    StderrCatcher() {
        std::fflush(stderr);
        tmp_ = std::tmpfile();
        saved_ = tmp_ ? ::dup(STDERR_FILENO) : -1;
        if (saved_ >= 0 && ::dup2(::fileno(tmp_), STDERR_FILENO) < 0) {
            ::close(saved_);
            saved_ = -1;
        }
    }
    // Restores stderr and returns what was written meanwhile.
    std::string finish() {
        std::string text;
        if (saved_ >= 0) {
            // This flush must come before the restore, so that text still buffered lands in the
            // temporary file and not on the real stderr. The rewind is needed because both
            // descriptors share one file offset, left at the end by the writes. At most 16384
            // bytes are kept.
            std::fflush(stderr);
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
            saved_ = -1;
            std::rewind(tmp_);
            char buf[512];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, tmp_)) > 0 && text.size() < 16384) text.append(buf, n);
        }
        if (tmp_) std::fclose(tmp_);
        tmp_ = nullptr;
        return text;
    }
    // After an explicit finish() this second call finds saved_ at -1 and tmp_ null, and does
    // nothing.
    ~StderrCatcher() { finish(); }

private:
    std::FILE* tmp_ = nullptr;
    int saved_ = -1;
};

// Logs one entry per line and skips empty lines: "a\n\nb" gives two entries. A last line without a
// newline still counts.
void logCaught(const std::string& text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        if (end > start) spdlog::debug("audio device: {}", text.substr(start, end - start));
        start = end + 1;
    }
}

const char* alErrorName(ALenum e) {
    switch (e) {
        case AL_INVALID_NAME: return "invalid name";
        case AL_INVALID_ENUM: return "invalid enum";
        case AL_INVALID_VALUE: return "invalid value";
        case AL_INVALID_OPERATION: return "invalid operation";
        case AL_OUT_OF_MEMORY: return "out of memory";
        default: return "error";
    }
}

// alGetError clears the error it returns, and OpenAL holds the first one until it is read. Places
// that drop errors on purpose call alGetError() alone, so an old error is not blamed on the next
// step checked here.
bool checkAl(const char* what) {
    const ALenum e = alGetError();
    if (e == AL_NO_ERROR) return true;
    spdlog::error("OpenAL: {} failed ({})", what, alErrorName(e));
    return false;
}

// Scene frame (left-handed, z forward) to OpenAL's (right-handed, -z forward).
void setPosition(ALuint src, const Vec3& p) { alSource3f(src, AL_POSITION, p.x, p.y, -p.z); }

}  // namespace

std::unique_ptr<OpenALBackend> OpenALBackend::Open(const std::string& device, std::string& error) {
    StderrCatcher catcher;
    ALCdevice* dev = alcOpenDevice(device.empty() ? nullptr : device.c_str());
    // Ends the capture right after the device search, before anything is logged, so the log's own
    // output is not caught.
    logCaught(catcher.finish());
    if (!dev) {
        error = device.empty() ? "no default output device" : "no output device named \"" + device + "\"";
        return nullptr;
    }
    ALCcontext* ctx = alcCreateContext(dev, nullptr);
    // No object owns the device or context yet, so a failure here must release them by hand. Once
    // b holds them, its destructor does that.
    if (!ctx || !alcMakeContextCurrent(ctx)) {
        if (ctx) alcDestroyContext(ctx);
        alcCloseDevice(dev);
        error = "the device opened but no mixing context could be made";
        return nullptr;
    }
    std::unique_ptr<OpenALBackend> b(new OpenALBackend());
    b->device_ = dev;
    b->context_ = ctx;
    const ALCchar* devName = alcGetString(dev, ALC_DEVICE_SPECIFIER);
    b->deviceName_ = devName ? devName : "";
    alDistanceModel(AL_NONE);
    alDopplerFactor(0.0f);
    alGetError();
    for (int i = 0; i < kVoices; ++i) {
        ALuint src = 0;
        alGenSources(1, &src);
        // A device may grant fewer than kVoices sources. The loop keeps those it got, and
        // maxVoices() reports that number.
        if (alGetError() != AL_NO_ERROR) break;
        alSourcei(src, AL_SOURCE_RELATIVE, AL_TRUE);
        alSourcef(src, AL_ROLLOFF_FACTOR, 0.0f);
        b->sources_.push_back({src, 0});
    }
    if (b->sources_.empty()) {
        error = "the device gives no sources to play on";
        return nullptr;  // the destructor closes the device
    }
    // Filled from the highest number down, because CreateVoice takes from the back: voice 1 goes
    // out first.
    for (int i = static_cast<int>(b->sources_.size()); i >= 1; --i) b->free_.push_back(static_cast<Voice>(i));
    return b;
}

OpenALBackend::~OpenALBackend() {
    // Sources go before buffers, since OpenAL refuses to delete a buffer still attached to a
    // source. Both need the context current, and it is made non-current before it is destroyed.
    if (context_) alcMakeContextCurrent(context_);
    for (auto& s : sources_) {
        alSourceStop(s.source);
        alSourcei(s.source, AL_BUFFER, 0);
        alDeleteSources(1, &s.source);
    }
    for (auto& [id, b] : buffers_) alDeleteBuffers(1, &b.id);
    alGetError();
    alcMakeContextCurrent(nullptr);
    if (context_) alcDestroyContext(context_);
    if (device_) alcCloseDevice(device_);
}

// Voice v lives at index v - 1, and 0 means no voice. A clipId of 0 marks the slot free, so clip
// ids must not be 0. Numbers are reused: a caller must forget a voice once it is destroyed, or it
// will reach the slot's next user.
OpenALBackend::Slot* OpenALBackend::slot(Voice v) {
    if (v == 0 || v > sources_.size()) return nullptr;
    Slot& s = sources_[v - 1];
    return s.clipId ? &s : nullptr;
}

// Returns the clip's cached buffer, or uploads one and caches it. 0 means failure or a clip
// without samples, as OpenAL gives no real buffer that name. The count of users starts at 0;
// CreateVoice raises it.
unsigned OpenALBackend::bufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = buffers_.find(clip->id());
    if (it != buffers_.end()) return it->second.id;
    const auto& pcm = clip->pcm();
    if (pcm.empty()) return 0;
    ALuint id = 0;
    alGenBuffers(1, &id);
    if (!checkAl("making a buffer")) return 0;
    alBufferData(id, clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(pcm[0])), clip->frequency());
    if (!checkAl("uploading a clip")) {
        alDeleteBuffers(1, &id);
        return 0;
    }
    // The entry holds the clip weakly, so the cache does not keep it alive and Collect can tell
    // when it is gone.
    buffers_.emplace(clip->id(), Buffer{id, clip, 0});
    // OpenAL keeps its own copy: a clip that can make its samples again need not hold them.
    if (clip->deferred()) clip->Release();
    return id;
}

AudioBackend::Voice OpenALBackend::CreateVoice(const std::shared_ptr<const AudioClip>& clip, const VoiceMix& mix) {
    // Checking for a free slot first avoids an upload that no voice could use. The slot is taken
    // only after the buffer exists, so a failed upload costs no slot.
    if (!clip || free_.empty()) return 0;
    const ALuint buf = bufferFor(clip);
    if (!buf) return 0;
    const Voice v = free_.back();
    free_.pop_back();
    Slot& s = sources_[v - 1];
    // This marks the slot as used; without it the SetMix call below would find no voice and
    // return.
    s.clipId = clip->id();
    buffers_[s.clipId].users++;
    alSourcei(s.source, AL_BUFFER, static_cast<ALint>(buf));
    // A reused source may still be AL_STOPPED from its last voice. Rewinding makes it AL_INITIAL,
    // which SetRunning will start and Finished does not take for an ended voice.
    alSourceRewind(s.source);
    checkAl("setting up a voice");
    SetMix(v, mix);
    return v;
}

void OpenALBackend::SetMix(Voice v, const VoiceMix& mix) {
    Slot* s = slot(v);
    if (!s) return;
    alSourcef(s->source, AL_GAIN, mix.gain);
    alSourcef(s->source, AL_PITCH, mix.pitch);
    alSourcei(s->source, AL_LOOPING, mix.loop ? AL_TRUE : AL_FALSE);
    setPosition(s->source, mix.position);
    checkAl("mixing a voice");
}

void OpenALBackend::SetRunning(std::span<const Voice> voices, bool running) {
    // Sources are gathered and switched with one call, so voices started together stay in step.
    // Those already playing are left out of a start, because playing them again would restart
    // them.
    std::vector<ALuint> list;
    for (Voice v : voices) {
        Slot* s = slot(v);
        if (!s) continue;
        ALint state = 0;
        alGetSourcei(s->source, AL_SOURCE_STATE, &state);
        // Starting a stopped source would replay it from the start.
        if (running ? (state == AL_INITIAL || state == AL_PAUSED) : state == AL_PLAYING) list.push_back(s->source);
    }
    if (list.empty()) return;
    if (running)
        alSourcePlayv(static_cast<ALsizei>(list.size()), list.data());
    else
        alSourcePausev(static_cast<ALsizei>(list.size()), list.data());
    checkAl(running ? "starting voices" : "pausing voices");
}

void OpenALBackend::DestroyVoice(Voice v) {
    Slot* s = slot(v);
    if (!s) return;
    // The source must stop first, since OpenAL rejects a buffer change on a playing or paused
    // source. The buffer itself stays cached, so playing the clip again needs no upload.
    alSourceStop(s->source);
    alSourcei(s->source, AL_BUFFER, 0);
    checkAl("releasing a voice");
    auto it = buffers_.find(s->clipId);
    if (it != buffers_.end()) it->second.users--;
    s->clipId = 0;
    free_.push_back(v);
}

bool OpenALBackend::Finished(Voice v) {
    Slot* s = slot(v);
    if (!s) return true;
    ALint state = 0;
    alGetSourcei(s->source, AL_SOURCE_STATE, &state);
    // A voice not yet started is AL_INITIAL and a paused one AL_PAUSED, so neither counts as
    // finished.
    return state == AL_STOPPED;
}

float OpenALBackend::Position(Voice v) {
    Slot* s = slot(v);
    if (!s) return 0.0f;
    ALfloat sec = 0.0f;
    alGetSourcef(s->source, AL_SEC_OFFSET, &sec);
    return sec;
}

void OpenALBackend::SetMasterGain(float gain) {
    alListenerf(AL_GAIN, gain);
    checkAl("setting the master volume");
}

void OpenALBackend::Collect() {
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        // Both conditions are needed: a sounding voice may outlive its clip, and a living clip may
        // be played again. erase returns the next entry, so only the other branch advances.
        if (it->second.users <= 0 && it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.id);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
    alGetError();
}

}  // namespace hm
