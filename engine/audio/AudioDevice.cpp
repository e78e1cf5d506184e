/*
 * Holds the OpenAL device and context and hands out buffers and sources on them. Open runs once,
 * on the first query, and tries the default device, then the silent one, then a loopback device. A
 * loopback device has no clock of its own, so Advance must be called with the elapsed time for its
 * sources to progress. Buffers and sources are plain ids where 0 means none: creation answers 0 on
 * failure and deletion ignores it.
 */
#include "engine/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/audio/AudioDecoder.h"
#include "engine/platform/StderrCapture.h"

namespace engine {
namespace {

using RenderSamples = void(ALC_APIENTRY*)(ALCdevice*, ALCvoid*, ALCsizei);
using LoopbackOpen = ALCdevice*(ALC_APIENTRY*)(const ALCchar*);

constexpr const char* SILENT_DEVICE = "No Output";
constexpr int LOOPBACK_RATE = 22050;  // nobody listens: the cheapest rate that mixes correctly

ALCdevice* Dev(void* d) {
    return static_cast<ALCdevice*>(d);
}
ALCcontext* Ctx(void* c) {
    return static_cast<ALCcontext*>(c);
}

}  // namespace

AudioDevice& AudioDevice::Instance() {
    static AudioDevice device;
    return device;
}

AudioDevice::~AudioDevice() {
    // MakeContext closes the device when it fails, so without a context there is nothing left to
    // close.
    if (!_context) return;
    if (_sources > 0 || _buffers > 0)
        spdlog::debug("audio: closing with {} sources and {} buffers still alive", _sources,
                      _buffers);
    // Order matters: the context must stop being current before it is destroyed, and the device
    // can be closed only once its context is gone.
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(Ctx(_context));
    alcCloseDevice(Dev(_device));
}

AudioDevice::Output AudioDevice::output() {
    if (!_opened) Open();
    return _output;
}

const std::string& AudioDevice::deviceName() {
    if (!_opened) Open();
    return _name;
}

// Creates a context on _device and makes it current; null attributes ask for the defaults. On
// failure it also closes the device and clears _device, so Open can go straight on to its next
// candidate.
bool AudioDevice::MakeContext(const int* attributes) {
    ALCcontext* context = alcCreateContext(Dev(_device), attributes);
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(Dev(_device));
        _device = nullptr;
        return false;
    }
    _context = context;
    // Clamped inverse distance: full volume near the source, silent-ish past maxDistance.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return true;
}

void AudioDevice::Open() {
    // Set before any attempt, so a run with sound off or without a device does not try again at
    // every query.
    _opened = true;
    if (const char* wanted = std::getenv("CUBETAMER_AUDIO");
        wanted && std::string(wanted) == "off") {
        spdlog::info("audio: sound is off (CUBETAMER_AUDIO=off)");
        return;
    }
    // Where there is no sound card the sound libraries print their failed attempts (ALSA's
    // missing card, OpenAL Soft's "(EE)"): expected here, so they go to the debug log.
    StderrCapture quiet;
    // With ALSOFT_DRIVERS=null the default device already is the silent one.
    const bool defaultOpened = (_device = alcOpenDevice(nullptr)) && MakeContext(nullptr);
    if (defaultOpened) {
        // OpenAL Soft answers its own name for ALC_DEVICE_SPECIFIER; the full name tells outputs
        // apart.
        const ALCchar* name = alcGetString(Dev(_device), ALC_ALL_DEVICES_SPECIFIER);
        // OpenAL may answer null, which a std::string cannot be assigned from.
        _name = name ? name : "";
        _output = _name == SILENT_DEVICE ? Output::Silent : Output::Speakers;
    } else if ((_device = alcOpenDevice(SILENT_DEVICE)) && MakeContext(nullptr)) {
        _name = SILENT_DEVICE;
        _output = Output::Silent;
    } else if (alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        // Loopback functions belong to an extension, so they are looked up at run time and both
        // must be found before use.
        auto open =
            reinterpret_cast<LoopbackOpen>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        _render = reinterpret_cast<void*>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
        // A zero-terminated list of key and value pairs. The stereo, 16-bit format has to agree
        // with the two samples per frame that Advance reserves in _scratch.
        const int attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                  ALC_STEREO_SOFT,
                                  ALC_FORMAT_TYPE_SOFT,
                                  ALC_SHORT_SOFT,
                                  ALC_FREQUENCY,
                                  LOOPBACK_RATE,
                                  0};
        if (open && _render && (_device = open(nullptr)) && MakeContext(attributes)) {
            _name = "loopback";
            _output = Output::Loopback;
            _loopbackRate = LOOPBACK_RATE;
        }
    }
    quiet.FinishToLog("audio");
    switch (_output) {
        case Output::None:
            spdlog::warn("audio: no OpenAL device could be opened; sound is off for this run");
            break;
        case Output::Speakers:
            spdlog::info("audio: output on '{}'", _name);
            break;
        case Output::Silent:
        case Output::Loopback:
            // With defaultOpened true, the default device was itself the silent one; otherwise a
            // fallback was taken after it failed.
            spdlog::info("audio: no sound output ({}); the game plays silently",
                         !defaultOpened ? "no sound device could be opened"
                                        : "the silent device was asked for");
            break;
    }
}

void AudioDevice::Advance(float seconds) {
    // Written as !(seconds > 0) so that NaN is turned away together with zero and negative times.
    if (_output != Output::Loopback || !(seconds > 0.f)) return;
    // A frame far longer than usual (a debugger pause) need not be mixed in full.
    const int frames = int(std::min(seconds, 1.f) * float(_loopbackRate));
    _scratch.resize(size_t(frames) * 2);
    // The mixed samples are discarded; rendering them is what moves playback forward on a loopback
    // device.
    reinterpret_cast<RenderSamples>(_render)(Dev(_device), _scratch.data(), frames);
}

unsigned AudioDevice::CreateBuffer(const PcmData& pcm) {
    if (!available() || pcm.samples.empty()) return 0;
    ALuint buffer = 0;
    // Clears any error left by earlier calls, so the check below reports on alGenBuffers alone.
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    const ALenum format = pcm.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    // OpenAL wants the size in bytes, two per sample, and copies the data before returning.
    alBufferData(buffer, format, pcm.samples.data(), ALsizei(pcm.samples.size() * 2),
                 pcm.sampleRate);
    if (const ALenum e = alGetError(); e != AL_NO_ERROR) {
        spdlog::error("audio: OpenAL refused a sound buffer (error {:#x})", e);
        // A refused buffer is deleted before it is counted, so _buffers covers only ids that were
        // handed out.
        alDeleteBuffers(1, &buffer);
        return 0;
    }
    ++_buffers;
    return buffer;
}

void AudioDevice::DeleteBuffer(unsigned buffer) {
    // Looks at _context directly: if no context was made, there is nothing to delete.
    if (!buffer || !_context) return;
    alDeleteBuffers(1, &buffer);
    --_buffers;
}

unsigned AudioDevice::CreateSource() {
    if (!available()) return 0;
    ALuint source = 0;
    alGetError();
    alGenSources(1, &source);
    // Implementations limit the number of sources, so callers must be ready for 0 even when sound
    // works.
    if (alGetError() != AL_NO_ERROR) {
        spdlog::warn("audio: OpenAL has no more sources to give");
        return 0;
    }
    ++_sources;
    return source;
}

void AudioDevice::DeleteSource(unsigned source) {
    if (!source || !_context) return;
    // Stopping comes first because a playing source cannot change its buffer. Detaching then frees
    // the buffer for deletion, which OpenAL refuses while a source uses it.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(1, &source);
    --_sources;
}

void AudioDevice::SetListener(const glm::vec3& worldPosition, const glm::vec3& worldForward,
                              const glm::vec3& worldUp) {
    if (!available()) return;
    const glm::vec3 position = ToOpenAl(worldPosition), forward = ToOpenAl(worldForward),
                    up = ToOpenAl(worldUp);
    alListener3f(AL_POSITION, position.x, position.y, position.z);
    // OpenAL takes the orientation as one array, forward vector first and then up. Both went
    // through the same conversion as the position, so all three share one coordinate system.
    const float orientation[6] = {forward.x, forward.y, forward.z, up.x, up.y, up.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

}  // namespace engine
