// sfxgen: renders every sound of a parameter file to WAV files, at build time.
//   sfxgen <parameters.json> <content root> [<stamp file>]
// writes <content root>/Sounds/Effects/<name>.wav and <content root>/Sounds/Musics/<name>.wav.
// WAV files left in those folders by an earlier run are removed first, so a renamed sound leaves
// no stale file behind.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "tools/sfxgen/SoundBook.h"
#include "tools/sfxgen/WavFile.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::cerr << "usage: sfxgen <parameters.json> <content root> [<stamp file>]\n";
        return 2;
    }
    const fs::path params = argv[1];
    const fs::path root = argv[2];
    sfxgen::SoundBook book;
    try {
        std::ifstream in(params);
        if (!in) throw std::runtime_error("cannot be read");
        book = sfxgen::SoundBook::Parse(nlohmann::json::parse(in));
    } catch (const std::exception& e) {
        std::cerr << "sfxgen: " << params.string() << ": " << e.what() << "\n";
        return 1;
    }
    const fs::path effects = root / "Sounds" / "Effects";
    const fs::path musics = root / "Sounds" / "Musics";
    std::error_code ec;
    for (const fs::path& dir : {effects, musics}) {
        fs::create_directories(dir, ec);
        for (const auto& entry : fs::directory_iterator(dir, ec))
            if (entry.path().extension() == ".wav") fs::remove(entry.path(), ec);
    }
    for (const sfxgen::Sound& sound : book.sounds) {
        const fs::path file = (sound.music ? musics : effects) / (sound.name + ".wav");
        if (!sfxgen::WavFile::Write(file, book.Render(sound), book.sampleRate)) {
            std::cerr << "sfxgen: cannot write " << file.string() << "\n";
            return 1;
        }
    }
    if (argc == 4) std::ofstream(argv[3]) << book.sounds.size() << " sounds\n";
    std::cout << "sfxgen: " << book.sounds.size() << " sounds into " << root.string() << "\n";
    return 0;
}
