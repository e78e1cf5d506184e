// TextureCache: sprite and texture images by asset path ("Sprites/Star" is
// Resources/Sprites/Star.png under the content root or an overlay), loaded once with stb_image
// and kept for the life of the renderer. A path that is not a relative asset path to an existing
// image inside the content roots, or an unreadable image, is logged once and answers nullptr, so
// the caller draws the plain colour instead.
//
// A path may instead be provided with a painter: a picture the game draws itself (a monster's
// portrait, see PortraitStudio) rather than reads from a file. It is painted the first time Get
// asks for it, and kept like a loaded image; a provided path wins over a file of the same name.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/render/Gl.h"

namespace engine {

class AssetDatabase;

class TextureCache {
public:
    // Answers the picture to keep for its path (null: the plain colour, for good), or nothing
    // when it cannot be painted at this moment and should be asked again at the next Get.
    using Painter = std::function<std::optional<std::unique_ptr<gl::Texture>>()>;

    explicit TextureCache(const AssetDatabase& assets) : _assets(assets) {}
    // nullptr for an empty path, an image that cannot be read, or a painter that has not
    // painted (yet). The texture stays valid for the life of the cache, unless Provide replaces
    // its path.
    const gl::Texture* Get(const std::string& path);
    // Paints `path` with `paint` from the next Get on, dropping what was kept for it.
    void Provide(const std::string& path, Painter paint);

private:
    const AssetDatabase& _assets;
    std::unordered_map<std::string, std::unique_ptr<gl::Texture>> _textures;  // null: failed
    std::unordered_map<std::string, Painter> _painters;  // provided paths not painted yet
};

}  // namespace engine
