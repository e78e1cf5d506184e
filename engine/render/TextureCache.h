// TextureCache: sprite and texture images by asset path ("Sprites/Star" is
// Resources/Sprites/Star.png under the content root or an overlay), loaded once with stb_image
// and kept for the life of the renderer. A path that is not a relative asset path to an existing
// image inside the content roots, or an unreadable image, is logged once and answers nullptr, so
// the caller draws the plain colour instead.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/Gl.h"

namespace engine {

class AssetDatabase;

class TextureCache {
public:
    explicit TextureCache(const AssetDatabase& assets) : _assets(assets) {}
    // nullptr for an empty path or an image that cannot be read.
    const gl::Texture* Get(const std::string& path);

private:
    const AssetDatabase& _assets;
    std::unordered_map<std::string, std::unique_ptr<gl::Texture>> _textures;  // null: failed
};

}  // namespace engine
