// Recordings: any text is either a recording or a RecordingError naming its line.
#include <cstdint>
#include <sstream>
#include <string>

#include "app/Recording.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    try {
        (void)app::ReadRecording(in, "fuzz");
    } catch (const app::RecordingError&) {
    }
    return 0;
}
