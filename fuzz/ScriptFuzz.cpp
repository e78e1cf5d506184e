// Scripted-play files: any text is either a list of checked commands or a ScriptError.
#include <cstdint>
#include <string>

#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        (void)app::ParseScriptText(text, "fuzz");
    } catch (const app::ScriptError&) {
    }
    return 0;
}
