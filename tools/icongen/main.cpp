// icongen: renders the game's desktop icon (IconPainter.h) to PNG files, at build time.
//   icongen <output folder> <size>...
// writes <output folder>/<size>x<size>/cubetamer.png for each size, the hicolor theme's layout.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "tools/icongen/IconPainter.h"

namespace fs = std::filesystem;

namespace {

// Both ends are accepted sizes; at 1024 PaintIcon fills 1024 x 1024 x 4 bytes, which is 4 MiB.
constexpr int MIN_SIZE = 16, MAX_SIZE = 1024;

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: icongen <output folder> <size>...\n";
        return 2;
    }
    // Sizes are checked one at a time, so a bad third size ends the run with the first two files
    // already written.
    for (int i = 2; i < argc; ++i) {
        const std::string text = argv[i];
        char* end = nullptr;
        const long size = std::strtol(text.c_str(), &end, 10);
        // The parse stops at the first character that is not part of the number, so 48px fails on
        // its p. An overflowing number comes back as a limit of long and fails the range test.
        if (text.empty() || *end != '\0' || size < MIN_SIZE || size > MAX_SIZE) {
            std::cerr << "icongen: size '" << text << "' is not a whole number of pixels from "
                      << MIN_SIZE << " to " << MAX_SIZE << "\n";
            return 2;
        }
        const fs::path folder = fs::path(argv[1]) / (text + "x" + text);
        std::error_code ec;
        fs::create_directories(folder, ec);
        const fs::path file = folder / "cubetamer.png";
        const int side = static_cast<int>(size);
        const auto pixels = icongen::PaintIcon(side);
        // A folder error kept in ec is reported here too, with the same message and exit code 1.
        if (ec || !stbi_write_png(file.c_str(), side, side, 4, pixels.data(), side * 4)) {
            std::cerr << "icongen: cannot write '" << file.string() << "'\n";
            return 1;
        }
    }
    return 0;
}
