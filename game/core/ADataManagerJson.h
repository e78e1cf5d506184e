// ADataManagerJson: the object and array accessors of ADataManager (GetObject, SetObject and the
// array forms), which turn values into stored JSON text and back. They live apart from
// ADataManager.h so that only the sources that store objects compile the JSON library; such a
// source includes this header.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/ADataManager.h"

namespace game {

namespace detail {
// Strict shape check: an integer array must hold integers only, in range.
template <class T>
bool HasShape(const nlohmann::json& j) {
    if constexpr (std::is_same_v<T, std::vector<int>>) {
        if (!j.is_array()) return false;
        for (const auto& e : j)
            if (!e.is_number_integer() || e.get<int64_t>() < INT32_MIN ||
                e.get<int64_t>() > INT32_MAX)
                return false;
        return true;
    } else {
        return true;
    }
}
}  // namespace detail

template <class T>
T ADataManager::GetObject(const std::string& key, const std::string& value) const {
    const std::string text = GetString(key, value);
    if (auto parsed = Parse<T>(text)) return *parsed;
    ReportDamaged(key, text);
    if (auto fallback = Parse<T>(value)) return *fallback;
    return T{};
}

template <class T>
void ADataManager::SetObject(const std::string& key, const T& value) {
    SetString(key, nlohmann::json(value).dump());
}

template <class T>
std::optional<T> ADataManager::Parse(const std::string& text) {
    try {
        const nlohmann::json j = nlohmann::json::parse(text);
        if (!detail::HasShape<T>(j)) return std::nullopt;
        return j.get<T>();
    } catch (const nlohmann::json::exception&) {
        return std::nullopt;
    }
}

}  // namespace game
