// Picture: a screenshot read back for the window tests (RGB, rows from the top), with the few
// measures they make of it.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <set>
#include <vector>

// The renderer linked into the window tests brings stb_image's code.
#include <stb/stb_image.h>

namespace window_test {

struct Picture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;

    // An empty picture when the file cannot be read.
    static Picture Load(const std::filesystem::path& file) {
        Picture p;
        int channels = 0;
        unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 3);
        if (!data) return p;
        p.rgb.assign(data, data + static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 3);
        stbi_image_free(data);
        return p;
    }
    size_t pixels() const { return rgb.size() / 3; }
    // Distinct colours, coarsely quantised: a blank or single-colour frame has a handful.
    size_t Colours() const {
        std::set<int> seen;
        for (size_t i = 0; i < pixels(); ++i)
            seen.insert((rgb[i * 3] >> 3) << 10 | (rgb[i * 3 + 1] >> 3) << 5 | (rgb[i * 3 + 2] >> 3));
        return seen.size();
    }
    // Share of pixels that differ clearly from the same pixel of `other` (1 when the two are
    // not of one size).
    double DifferenceFrom(const Picture& other) const {
        if (other.width != width || other.height != height || pixels() == 0) return 1.0;
        size_t differing = 0;
        for (size_t i = 0; i < pixels(); ++i) {
            int d = 0;
            for (int c = 0; c < 3; ++c) d += std::abs(int(rgb[i * 3 + c]) - int(other.rgb[i * 3 + c]));
            if (d > 30) ++differing;
        }
        return double(differing) / double(pixels());
    }
    // Mean brightness (0 to 255) of the rows [y0, y1).
    double Brightness(int y0, int y1) const {
        double sum = 0;
        size_t n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < width; ++x, ++n) {
                const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
                sum += (rgb[i] + rgb[i + 1] + rgb[i + 2]) / 3.0;
            }
        return n ? sum / double(n) : 0.0;
    }
    // Pixels of the rows [y0, y1) that are near white.
    size_t White(int y0, int y1) const {
        size_t n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < width; ++x) {
                const size_t i = (size_t(y) * size_t(width) + size_t(x)) * 3;
                n += rgb[i] > 230 && rgb[i + 1] > 230 && rgb[i + 2] > 230 ? 1 : 0;
            }
        return n;
    }
};

}  // namespace window_test
