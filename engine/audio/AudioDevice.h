// AudioDevice: the process's one OpenAL device and context, opened on first use. It tries, in
// order, the default output, OpenAL Soft's silent "No Output" device, then a loopback device
// that this class mixes itself; if all fail, sound is off for the run, and every audio call that
// needs OpenAL quietly does nothing. Lacking sound hardware is never an error: one log line says
// which output was found (or that there is none), and what the sound libraries print about the
// devices they could not open goes to the debug log.
// CUBETAMER_AUDIO=off in the environment turns sound off on purpose.
//
// Buffers and sources are created and deleted through it (clips and audio sources hold their
// names), so every OpenAL call that needs the context goes through one place that knows whether
// there is one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

namespace engine {

struct PcmData;

class AudioDevice {
public:
    enum class Output {
        None,      // no device could be opened: audio calls do nothing
        Speakers,  // a real output
        Silent,    // OpenAL Soft's null output (headless, CI): mixes in real time, plays nothing
        Loopback,  // mixed on demand by Advance, nothing leaves the process
    };

    static AudioDevice& Instance();
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Opens the device on the first call.
    Output output();
    bool available() { return output() != Output::None; }
    const std::string& deviceName();

    // A loopback device only advances when asked: mixes `seconds` of sound into nowhere.
    void Advance(float seconds);

    // OpenAL names, 0 when audio is off or OpenAL refused.
    unsigned CreateBuffer(const PcmData& pcm);
    void DeleteBuffer(unsigned buffer);
    unsigned CreateSource();
    void DeleteSource(unsigned source);

    // Listener pose in engine (world) coordinates.
    void SetListener(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& up);

    // The engine's axes are left-handed (+Z forward), OpenAL's right-handed (-Z forward).
    static glm::vec3 ToOpenAl(const glm::vec3& v) { return {v.x, v.y, -v.z}; }

private:
    AudioDevice() = default;
    void Open();
    bool MakeContext(const int* attributes);

    bool _opened = false;
    Output _output = Output::None;
    std::string _name;
    void* _device = nullptr;   // ALCdevice
    void* _context = nullptr;  // ALCcontext
    void* _render = nullptr;   // alcRenderSamplesSOFT of a loopback device
    int _loopbackRate = 0;
    std::vector<int16_t> _scratch;
    int _buffers = 0;  // live counts, to warn about leaks at shutdown
    int _sources = 0;
};

}  // namespace engine
