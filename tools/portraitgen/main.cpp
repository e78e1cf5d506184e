// portraitgen: renders the portrait of every monster template at build time, for the team
// buttons.
//   portraitgen <Resources folder> <content root> [<stamp file>]
// reads <Resources folder>/Monsters/*.json and writes <content root>/<spriteMonster>.png for each
// monster whose customisation names a portrait sprite.
#include <filesystem>
#include <fstream>
#include <iostream>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include "tools/portraitgen/PortraitRenderer.h"

namespace fs = std::filesystem;

namespace {
constexpr int SIZE = 192;

// The portrait sprite path of a monster template; empty when it names none.
std::string SpriteOf(const nlohmann::json& root) {
    for (const auto& c : root.value("components", nlohmann::json::array())) {
        const std::string type = c.value("type", "");
        if (type != "Monster" && type != "LegendaryMonster") continue;
        const auto custom = c.value("monsterCustomization", nlohmann::json::object());
        return custom.value("spriteMonster", "");
    }
    return "";
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::cerr << "usage: portraitgen <Resources folder> <content root> [<stamp file>]\n";
        return 2;
    }
    const fs::path resources = argv[1];
    const fs::path root = argv[2];
    int written = 0;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(resources / "Monsters", ec)) {
        if (entry.path().extension() != ".json") continue;
        try {
            std::ifstream in(entry.path());
            const nlohmann::json j = nlohmann::json::parse(in);
            const std::string sprite = SpriteOf(j);
            if (sprite.empty() || sprite.find("..") != std::string::npos || fs::path(sprite).is_absolute())
                continue;
            const auto pixels = portraitgen::Render(portraitgen::CollectParts(j), SIZE);
            const fs::path file = root / (sprite + ".png");
            fs::create_directories(file.parent_path(), ec);
            if (!stbi_write_png(file.string().c_str(), SIZE, SIZE, 4, pixels.data(), SIZE * 4)) {
                std::cerr << "portraitgen: cannot write " << file.string() << "\n";
                return 1;
            }
            ++written;
        } catch (const std::exception& e) {
            std::cerr << "portraitgen: " << entry.path().string() << ": " << e.what() << "\n";
            return 1;
        }
    }
    if (argc == 4) std::ofstream(argv[3]) << written << " portraits\n";
    std::cout << "portraitgen: " << written << " portraits into " << root.string() << "\n";
    return 0;
}
