/*
 * Answers from the kept textures first, then from a painter given for the path, then from the
 * image file. A null entry counts as an answer, so a failed file is neither read nor logged again
 * until Provide clears its path.
 */
#include "engine/render/TextureCache.h"

#include <spdlog/spdlog.h>
#include <stb/stb_image.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/FieldVisitor.h"

namespace engine {

const gl::Texture* TextureCache::Get(const std::string& path) {
    if (path.empty()) return nullptr;
    auto it = _textures.find(path);
    if (it != _textures.end()) return it->second.get();
    if (auto painter = _painters.find(path); painter != _painters.end()) {
        std::optional<std::unique_ptr<gl::Texture>> painted = painter->second();
        if (!painted) return nullptr;
        _painters.erase(painter);
        return _textures.emplace(path, std::move(*painted)).first->second.get();
    }
    std::unique_ptr<gl::Texture> texture;
    // The path comes from content (or from code passing content along): never let it reach a
    // file outside the content roots.
    if (std::string why = _assets.CheckFile(path, IMAGE_FILES); !why.empty()) {
        spdlog::error("image '{}': {}", path, why);
        return _textures.emplace(path, nullptr).first->second.get();
    }
    const std::filesystem::path file = _assets.FileOf(path, ".png");
    int w = 0, h = 0, channels = 0;
    // Asking for 4 channels gives RGBA pixels whatever the file holds.
    if (unsigned char* pixels = stbi_load(file.string().c_str(), &w, &h, &channels, 4)) {
        texture = std::make_unique<gl::Texture>(w, h, pixels, true);
        stbi_image_free(pixels);
    } else {
        spdlog::error("image '{}' ({}): {}", path, file.string(), stbi_failure_reason());
    }
    return _textures.emplace(path, std::move(texture)).first->second.get();
}

void TextureCache::Provide(const std::string& path, Painter paint) {
    // Kept textures are looked up before painters, so the old entry must go for the new painter to
    // be reached. This destroys the texture, and pointers Get gave out for the path dangle.
    _textures.erase(path);
    _painters[path] = std::move(paint);
}

}  // namespace engine
