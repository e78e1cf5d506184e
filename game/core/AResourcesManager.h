// AResourcesManager: generic loading of content by asset path, shared by the game's catalogue
// and the framework's catalogues (sounds, localisation). Loads go through the current asset
// database; a missing asset is none, broken content is a ContentError.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include <spdlog/spdlog.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "game/core/MVBehaviour.h"

namespace game {

class AResourcesManager : public MVBehaviour {
public:
    // The asset of type T at `path`; none when there is no such asset.
    template <class T>
    static T* Load(const std::string& path) {
        engine::AssetDatabase* db = engine::AssetDatabase::Current();
        return db ? db->Load<T>(path) : nullptr;
    }

    // path + startIndex, path + (startIndex + 1), ... up to the first index that loads nothing.
    // Logs "[<path>] : <count> <type> load !". A numbered file the list would never reach (after
    // a gap, one without a T, or with leading zeros) is a ContentError naming it: left alone, it
    // would be dropped without a word.
    template <class T>
    static std::vector<T*> LoadIterator(const std::string& path, int startIndex) {
        std::vector<T*> list;
        int end = startIndex;
        for (;; ++end) {
            T* asset = Load<T>(path + std::to_string(end));
            if (!asset) break;
            list.push_back(asset);
        }
        LogLoaded(path, list.size(), ShortName<T>());
        if (engine::AssetDatabase* db = engine::AssetDatabase::Current())
            CheckNumbering(*db, path, startIndex, end, ShortName<T>());
        return list;
    }

    // Throws ContentError for the first file numbered path + k that a list loaded from
    // `startIndex` and ending at `end` (the first index that loaded nothing) leaves out.
    static void CheckNumbering(const engine::AssetDatabase& db, const std::string& path,
                               int startIndex, int end, const std::string& typeName);

    // Every asset of type T in the folder `path`, by asset name (a later one replaces an
    // earlier one of the same name). Logs like LoadIterator.
    template <class T>
    static std::map<std::string, T*> LoadDictionary(const std::string& path) {
        std::map<std::string, T*> table;
        if (engine::AssetDatabase* db = engine::AssetDatabase::Current())
            for (T* asset : db->LoadAll<T>(path))
                table[AssetName(db->PathOf(asset->gameObject()))] = asset;
        LogLoaded(path, table.size(), ShortName<T>());
        return table;
    }

    // The text asset at `file` parsed as JSON into a T; none (and a log line) when missing or
    // not JSON of that shape.
    // (Defined in AResourcesManagerJson.h, for the sources that read JSON text assets.)
    template <class T>
    static std::optional<T> LoadJson(const std::string& file);

    // Asks for unused assets to be released on the next frame.
    void UnloadUnusedAssets() { _needUnload = true; }
    void Update() override;

    template <class T>
    static void DebugCheckNbResources(const std::string&, int) {}

    static void LogLoaded(const std::string& path, size_t count, const std::string& typeName);
    static std::string AssetName(const std::string& path);

    template <class T>
    static std::string ShortName() {
        const engine::ComponentType* type = engine::ComponentRegistry::Instance().Find(typeid(T));
        return type ? type->name : "Object";
    }

protected:
    bool _needUnload = false;
};

}  // namespace game
