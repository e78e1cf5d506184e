// AResourcesManagerJson: AResourcesManager::LoadJson, which reads a text asset as JSON into a
// value. It lives apart from AResourcesManager.h so that only the sources that read JSON text
// assets compile the JSON library; such a source includes this header.
#pragma once

#include <optional>
#include <string>

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "game/core/AResourcesManager.h"

namespace game {

template <class T>
std::optional<T> AResourcesManager::LoadJson(const std::string& file) {
    engine::AssetDatabase* db = engine::AssetDatabase::Current();
    const auto text = db ? db->ReadText(file) : std::nullopt;
    if (!text) {
        spdlog::info("[ JSON: {} not found !", file);
        return std::nullopt;
    }
    try {
        return nlohmann::json::parse(*text).get<T>();
    } catch (const nlohmann::json::exception& e) {
        spdlog::error("[ JSON: {} is not valid: {}", file, e.what());
        return std::nullopt;
    }
}

}  // namespace game
