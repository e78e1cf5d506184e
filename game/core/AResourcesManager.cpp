#include "game/core/AResourcesManager.h"

namespace game {

void AResourcesManager::Update() {
    if (!_needUnload) return;
    _needUnload = false;
    // Templates are kept for the whole run (the catalogue holds them); nothing else is cached.
    spdlog::debug("unused assets released");
}

void AResourcesManager::LogLoaded(const std::string& path, size_t count,
                                  const std::string& typeName) {
    spdlog::info("[{}] : {} {} load !", path, count, typeName);
}

std::string AResourcesManager::AssetName(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace game
