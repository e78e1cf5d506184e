// The asset database: content read from a content root holding `Resources/` (templates and text
// assets, addressed by path below it without extension: "Maps/Map3") and `Scenes/`.
//
// Template file format (JSON), one object tree:
//   { "name": "Monster3", "active": true, "layer": 0,
//     "position": [0,0,0], "rotation": [0,0,0] (Euler degrees), "scale": [1,1,1],
//     "components": [ {"type": "Monster", "hp": 4, ...}, ... ],
//     "children":   [ <node>, ... ] }
// A child may be another template: { "template": "Common/HpBar", <node keys>, "overrides": {
// "Fill": <patch>, ... } }. Its own keys and each patch (keyed by a path inside the nested
// template) may rename, move or (de)activate, set fields of components already there (matched by
// type), add components and append children.
// ContentSchema.h describes this format as a JSON Schema, for editors. Field values: see
// FieldVisitor.h. {"ref": "Body/Top"} points at an object of the same file by
// path from the file's root; {"asset": "Monsters/Monster4"} at another template, resolved lazily.
// Scene files: { "objects": [ <node>, ... ] }, refs starting with a root's name.
// JSON files whose name has a second extension (Hero.controller.json) are not templates but text
// assets read by the code that owns them.
//
// Templates are loaded once and kept, as objects of a storage scene that never runs hooks.
// Broken content raises ContentError naming the file and the JSON pointer. Besides what the
// fields declare (FieldVisitor.h), a file is broken when it repeats a key within one object,
// holds a number JSON cannot represent, nests deeper than MAX_JSON_DEPTH, or builds an object
// tree deeper than MAX_TREE_DEPTH levels (nested templates included); every asset path, of any
// kind, must be relative and name an existing file inside the content roots.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/assets/ContentError.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Scene.h"

namespace engine {

class AssetDatabase {
public:
    // Levels of an object tree, its root being level 1 (a deeper tree is broken content).
    static constexpr int MAX_TREE_DEPTH = 64;
    // Objects one template makes, its nested templates included: ten times the largest the
    // game ships, and far below what would stall a level (a larger one is broken content).
    static constexpr size_t MAX_TREE_OBJECTS = 5000;
    // Nesting of arrays and objects in one JSON file.
    static constexpr int MAX_JSON_DEPTH = 256;
    // The keys an object tree node may have; those of a nested template's patch (overrides);
    // those of a component entry besides its declared fields.
    static constexpr std::string_view NODE_KEYS[] = {
        "name",  "active",     "layer",    "position", "rotation",
        "scale", "components", "children", "template", "overrides"};
    static constexpr std::string_view PATCH_KEYS[] = {
        "name", "active", "layer", "position", "rotation", "scale", "components", "children"};
    static constexpr std::string_view COMPONENT_KEYS[] = {"type", "enabled"};

    explicit AssetDatabase(std::filesystem::path contentRoot);
    ~AssetDatabase();
    AssetDatabase(const AssetDatabase&) = delete;
    AssetDatabase& operator=(const AssetDatabase&) = delete;

    // The database that lazy asset references and game code use. The most recently created one
    // still alive, unless set otherwise.
    static AssetDatabase* Current();
    static void SetCurrent(AssetDatabase* database);

    const std::filesystem::path& root() const { return _root; }
    // Another content root searched before this one for files (generated sounds, for instance,
    // live in the build folder, not in the source tree).
    void AddOverlay(std::filesystem::path root);

    // The JSON value of a content file's text, read with the rules above (`label` names the file
    // in errors); throws ContentError.
    static nlohmann::json ParseJson(std::string_view text, const std::string& label);

    // Empty when `path` is a usable asset path, else why not (absolute, "..", backslash...).
    static std::string CheckPath(std::string_view path);

    // Empty when `path` is a usable asset path naming a file with one of `extensions` in the
    // content roots (an overlay or the root, not leaving them through a link), else why not.
    // The file CheckFile accepts for `path` (with the first of `extensions` found); none when it
    // finds none.
    std::optional<std::filesystem::path> FileOf(std::string_view path,
                                                std::span<const std::string_view> extensions) const;
    std::string CheckFile(std::string_view path,
                          std::span<const std::string_view> extensions) const;

    // True when a template file exists at `path`.
    bool Exists(std::string_view path) const;

    // The template at `path`, loaded on first use; nullptr when there is no such asset.
    // Throws ContentError when the file exists but is broken, or the path is not acceptable.
    GameObject* LoadTemplate(std::string_view path);
    // The root component T of the template at `path`; nullptr when there is no such asset or the
    // root carries no T.
    template <class T>
    T* Load(std::string_view path) {
        GameObject* root = LoadTemplate(path);
        if (!root) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>)
            return root;
        else
            return root->GetComponent<T>();
    }

    // Asset paths of the files with `extension` in `folder` and below, sorted.
    std::vector<std::string> List(std::string_view folder,
                                  std::string_view extension = ".json") const;
    // Every template of `folder` whose root carries a T, in path order.
    template <class T>
    std::vector<T*> LoadAll(std::string_view folder) {
        std::vector<T*> out;
        for (const std::string& path : List(folder))
            if (T* t = Load<T>(path)) out.push_back(t);
        return out;
    }

    // Text of the asset at `path` (.json or .txt); none when missing.
    std::optional<std::string> ReadText(std::string_view path) const;
    // File of an asset path (for messages and for other kinds of assets: sounds, images).
    std::filesystem::path FileOf(std::string_view path, std::string_view extension = ".json") const;

    // Asset path of a loaded template root; empty for any other object.
    std::string PathOf(const GameObject* templateRoot) const;
    // Where a component of a loaded template was last written: the file and the JSON pointer of
    // its entry ("/children/0/components/1"); when it came unchanged from a
    // nested template or the database did not load it: empty.
    std::pair<std::string, std::string> WhereIs(const Component* component) const;
    // The same as a message's prefix, "Resources/Maps/Stadium.json: /components/0", for a
    // component's own content errors; its object's name where WhereIs knows no file. Uses the
    // current database; the object's name without one.
    static std::string Place(const Component& component);

    // Builds Scenes/<name>.json into `scene`; hooks run once every object exists (live scenes).
    void LoadScene(std::string_view name, Scene& scene);

    // Loads every template and scene and resolves every asset reference; the errors found. Each
    // scene of `required` (the one a game starts, say) must be there: a missing one is an error.
    std::vector<std::string> CheckAll(const std::vector<std::string>& required = {});
    // The same for the one template at `path` (and what it refers to).
    std::vector<std::string> Check(std::string_view path);

    Scene& storage() { return _storage; }

private:
    friend class TemplateBuilder;

    nlohmann::json ReadJson(const std::filesystem::path& file, const std::string& label) const;
    // The file of `relative` below Resources/ of the first root holding it; none when no root
    // does, or (saying why in `why`) when the file found leads outside its root through a link.
    std::optional<std::filesystem::path> Locate(const std::string& relative,
                                                std::string* why = nullptr) const;
    bool Inside(const std::filesystem::path& file, const std::filesystem::path& root) const;
    // Levels of a loaded template's tree (1 for a lone object).
    int HeightOf(const GameObject* root) const;

    std::filesystem::path _root;
    std::vector<std::filesystem::path> _overlays;
    Scene _storage{Scene::Kind::Storage};
    std::unordered_map<std::string, Ref<GameObject>> _templates;
    std::unordered_map<uint64_t, std::string> _pathByRoot;
    std::unordered_map<uint64_t, int> _heightByRoot;  // levels of each loaded template
    std::unordered_map<uint64_t, std::pair<std::string, std::string>> _whereByComponent;
    std::unordered_set<std::string> _loading;  // nested template cycle detection
};

}  // namespace engine
