#include "engine/assets/AssetDatabase.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include <spdlog/spdlog.h>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Instantiate.h"

namespace engine {
namespace {

AssetDatabase* currentDatabase = nullptr;
std::vector<AssetDatabase*>& Databases() {
    static std::vector<AssetDatabase*> list;
    return list;
}

uint64_t Key(ObjectId id) {
    return (uint64_t(id.index) << 32) | id.generation;
}

constexpr std::string_view NODE_KEYS[] = {"name",     "active",   "layer",      "position",
                                          "rotation", "scale",    "components", "children",
                                          "template", "overrides"};
constexpr std::string_view PATCH_KEYS[] = {"name",     "active", "layer",      "position",
                                           "rotation", "scale",  "components", "children"};
// Keys of a component entry that are not declared fields.
constexpr std::string_view COMPONENT_KEYS[] = {"type", "enabled"};

std::string Stem(std::string_view path) {
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

// Builds object trees from content JSON in two passes: first every object and component (so that
// any {"ref"} can find its target), then every value.
class TemplateBuilder {
public:
    TemplateBuilder(AssetDatabase& db, Scene& scene, std::string file) : _db(db), _scene(scene) {
        _ctx.file = std::move(file);
        _ctx.assets = &db;
    }

    void SetRefRoots(std::function<GameObject*(std::string_view)> resolver) {
        _ctx.resolveRef = std::move(resolver);
    }

    GameObject* BuildNode(const nlohmann::json& node, Transform* parent,
                          const std::string& defaultName, std::vector<std::string> pointer) {
        Point(pointer);
        if (!node.is_object()) _ctx.Fail("expected an object tree node, got " + JsonKind(node));
        CheckKeys(node, NODE_KEYS);
        GameObject* object;
        if (node.contains("template")) {
            const auto& t = node["template"];
            Point(pointer, "template");
            if (!t.is_string()) _ctx.Fail("expected an asset path, got " + JsonKind(t));
            const std::string path = t.get<std::string>();
            if (std::string why = AssetDatabase::CheckPath(path); !why.empty()) _ctx.Fail(why);
            GameObject* nested = _db.LoadTemplate(path);
            if (!nested) _ctx.Fail("no template at '" + path + "'");
            object = CloneTree(*nested, _scene, parent);
            ApplyStructure(object, node, pointer, true);
            if (node.contains("overrides")) {
                const auto& overrides = node["overrides"];
                Point(pointer, "overrides");
                if (!overrides.is_object())
                    _ctx.Fail("expected an object, got " + JsonKind(overrides));
                for (const auto& [path, patch] : overrides.items()) {
                    auto p = pointer;
                    p.push_back("overrides");
                    p.push_back(path);
                    Point(p);
                    if (!patch.is_object()) _ctx.Fail("expected an object, got " + JsonKind(patch));
                    CheckKeys(patch, PATCH_KEYS);
                    Transform* target = object->transform()->Find(path);
                    if (!target)
                        _ctx.Fail("the template '" + t.get<std::string>() + "' has no object at '" +
                                  path + "'");
                    ApplyStructure(target->gameObject(), patch, p, true);
                }
            }
        } else {
            if (node.contains("overrides")) {
                Point(pointer, "overrides");
                _ctx.Fail("\"overrides\" needs a \"template\"");
            }
            object = _scene.CreateUnderConstruction(defaultName, parent);
            ApplyStructure(object, node, pointer, false);
        }
        return object;
    }

    // Second pass: every value, in the order the nodes were met.
    void LoadValues() {
        for (const PendingNode& n : _nodes) {
            Transform* t = n.object->transform();
            const nlohmann::json& node = *n.json;
            auto field = [&](const char* key, auto& value) {
                if (!node.contains(key)) return;
                Point(n.pointer, key);
                detail::Load(value, node[key], _ctx);
            };
            bool active = n.object->activeSelf();
            field("active", active);
            n.object->SetActive(active);
            field("layer", n.object->layer);
            field("position", t->localPosition);
            field("rotation", t->localRotation);
            field("scale", t->localScale);
        }
        for (const PendingComponent& c : _components) {
            Point(c.pointer);
            FieldCollector fields;
            c.component->Fields(fields);
            LoadFields(fields.entries, *c.json, _ctx, COMPONENT_KEYS);
            if (c.json->contains("enabled")) {
                Point(c.pointer, "enabled");
                bool enabled = true;
                detail::Load(enabled, (*c.json)["enabled"], _ctx);
                c.component->SetEnabled(enabled);
            }
        }
    }

private:
    struct PendingNode {
        GameObject* object;
        const nlohmann::json* json;
        std::vector<std::string> pointer;
    };
    struct PendingComponent {
        Component* component;
        const nlohmann::json* json;
        std::vector<std::string> pointer;
    };

    void Point(const std::vector<std::string>& pointer, const char* key = nullptr) {
        _ctx.SetPath(pointer);
        if (key) _ctx.AppendPath(key);
    }

    void CheckKeys(const nlohmann::json& node, std::span<const std::string_view> allowed) {
        for (const auto& [key, value] : node.items())
            if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
                _ctx.AppendPath(key);
                _ctx.Fail("unknown key \"" + key + "\"");
            }
    }

    void ApplyStructure(GameObject* object, const nlohmann::json& node,
                        const std::vector<std::string>& pointer, bool patch) {
        if (node.contains("name")) {
            Point(pointer, "name");
            detail::Load(object->name, node["name"], _ctx);
        }
        _nodes.push_back({object, &node, pointer});
        if (node.contains("components")) {
            const auto& list = node["components"];
            Point(pointer, "components");
            if (!list.is_array()) _ctx.Fail("expected an array, got " + JsonKind(list));
            for (size_t i = 0; i < list.size(); ++i) {
                auto p = pointer;
                p.push_back("components");
                p.push_back(std::to_string(i));
                Point(p);
                const auto& entry = list[i];
                if (!entry.is_object())
                    _ctx.Fail("expected a component object, got " + JsonKind(entry));
                if (!entry.contains("type") || !entry["type"].is_string()) {
                    _ctx.AppendPath("type");
                    _ctx.Fail("a component needs a \"type\" name");
                }
                const std::string typeName = entry["type"].get<std::string>();
                const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
                if (!type) {
                    _ctx.AppendPath("type");
                    _ctx.Fail("unknown component type \"" + typeName + "\"");
                }
                Component* component = nullptr;
                if (patch)
                    for (const auto& c : object->components())
                        if (std::type_index(typeid(*c)) == type->type) {
                            component = c.get();
                            break;
                        }
                if (!component) component = object->AddComponent(type->create());
                _components.push_back({component, &entry, p});
            }
        }
        if (node.contains("children")) {
            const auto& children = node["children"];
            Point(pointer, "children");
            if (!children.is_array()) _ctx.Fail("expected an array, got " + JsonKind(children));
            for (size_t i = 0; i < children.size(); ++i) {
                auto p = pointer;
                p.push_back("children");
                p.push_back(std::to_string(i));
                BuildNode(children[i], object->transform(), "GameObject", p);
            }
        }
    }

    AssetDatabase& _db;
    Scene& _scene;
    LoadContext _ctx;
    std::vector<PendingNode> _nodes;
    std::vector<PendingComponent> _components;
};

AssetDatabase::AssetDatabase(std::filesystem::path contentRoot) : _root(std::move(contentRoot)) {
    Databases().push_back(this);
    currentDatabase = this;
}

AssetDatabase::~AssetDatabase() {
    auto& list = Databases();
    list.erase(std::find(list.begin(), list.end(), this));
    if (currentDatabase == this) currentDatabase = list.empty() ? nullptr : list.back();
}

AssetDatabase* AssetDatabase::Current() {
    return currentDatabase;
}
void AssetDatabase::SetCurrent(AssetDatabase* database) {
    currentDatabase = database;
}

std::string AssetDatabase::CheckPath(std::string_view path) {
    if (path.empty()) return "an asset path may not be empty";
    if (path.front() == '/' || path.find(':') != std::string_view::npos)
        return "the asset path '" + std::string(path) + "' is absolute; asset paths are relative";
    if (path.find('\\') != std::string_view::npos)
        return "the asset path '" + std::string(path) + "' contains '\\'; use '/'";
    if (path.find('\0') != std::string_view::npos) return "the asset path contains a NUL byte";
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string_view part = path.substr(
            start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (part == "..") return "the asset path '" + std::string(path) + "' leaves the asset root";
        if (part.empty() || part == ".")
            return "the asset path '" + std::string(path) + "' has an empty or '.' part";
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return {};
}

void AssetDatabase::AddOverlay(std::filesystem::path root) {
    _overlays.push_back(std::move(root));
}

std::filesystem::path AssetDatabase::FileOf(std::string_view path,
                                            std::string_view extension) const {
    const std::string relative = std::string(path) + std::string(extension);
    std::error_code ec;
    for (const auto& overlay : _overlays) {
        std::filesystem::path file = overlay / "Resources" / relative;
        if (std::filesystem::is_regular_file(file, ec)) return file;
    }
    return _root / "Resources" / relative;
}

bool AssetDatabase::Exists(std::string_view path) const {
    if (!CheckPath(path).empty()) return false;
    std::error_code ec;
    return std::filesystem::is_regular_file(FileOf(path), ec);
}

nlohmann::json AssetDatabase::ReadJson(const std::filesystem::path& file,
                                       const std::string& label) const {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(label, "", "cannot be read");
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        size_t line = 1, column = 1;
        for (size_t i = 0; i < e.byte && i < text.size(); ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        // nlohmann counts the byte it stopped at; report the column of that byte.
        throw ContentError(label, "",
                           "invalid JSON at line " + std::to_string(line) + ", column " +
                               std::to_string(column > 1 ? column - 1 : 1));
    }
}

GameObject* AssetDatabase::LoadTemplate(std::string_view path) {
    if (std::string why = CheckPath(path); !why.empty())
        throw ContentError(std::string(path), "", why);
    const std::string key(path);
    if (auto it = _templates.find(key); it != _templates.end()) {
        if (GameObject* root = it->second.Get()) return root;
        _templates.erase(it);
    }
    if (!Exists(path)) return nullptr;
    const std::string label = "Resources/" + key + ".json";
    if (_loading.count(key)) throw ContentError(label, "", "the template contains itself");
    _loading.insert(key);
    struct Done {
        std::unordered_set<std::string>& set;
        std::string key;
        ~Done() { set.erase(key); }
    } done{_loading, key};

    const nlohmann::json json = ReadJson(FileOf(path), label);
    TemplateBuilder builder(*this, _storage, label);
    GameObject* root = nullptr;
    builder.SetRefRoots([&root](std::string_view refPath) -> GameObject* {
        Transform* t = root ? root->transform()->Find(refPath) : nullptr;
        return t ? t->gameObject() : nullptr;
    });
    try {
        root = builder.BuildNode(json, nullptr, Stem(path), {});
        builder.LoadValues();
    } catch (...) {
        if (root) _storage.DestroyImmediate(root);
        throw;
    }
    _storage.FinishConstruction(root);
    _templates[key] = Ref<GameObject>(root);
    _pathByRoot[Key(root->id())] = key;
    return root;
}

std::vector<std::string> AssetDatabase::List(std::string_view folder,
                                             std::string_view extension) const {
    std::vector<std::string> out;
    std::vector<std::filesystem::path> roots{_root};
    roots.insert(roots.end(), _overlays.begin(), _overlays.end());
    for (const auto& root : roots) {
        const std::filesystem::path base = root / "Resources";
        const std::filesystem::path dir = folder.empty() ? base : base / std::string(folder);
        std::error_code ec;
        if (!std::filesystem::is_directory(dir, ec)) continue;
        for (auto it = std::filesystem::recursive_directory_iterator(dir, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file() || it->path().extension() != extension) continue;
            std::filesystem::path rel = std::filesystem::relative(it->path(), base, ec);
            rel.replace_extension();
            out.push_back(rel.generic_string());
        }
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::optional<std::string> AssetDatabase::ReadText(std::string_view path) const {
    if (!CheckPath(path).empty()) return std::nullopt;
    for (const char* ext : {".json", ".txt"}) {
        std::ifstream in(FileOf(path, ext), std::ios::binary);
        if (!in) continue;
        std::stringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    }
    return std::nullopt;
}

std::string AssetDatabase::PathOf(const GameObject* templateRoot) const {
    if (!templateRoot) return {};
    auto it = _pathByRoot.find(Key(templateRoot->id()));
    return it == _pathByRoot.end() ? std::string{} : it->second;
}

void AssetDatabase::LoadScene(std::string_view name, Scene& scene) {
    if (std::string why = CheckPath(name); !why.empty())
        throw ContentError(std::string(name), "", why);
    const std::string label = "Scenes/" + std::string(name) + ".json";
    const std::filesystem::path file = _root / "Scenes" / (std::string(name) + ".json");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) throw ContentError(label, "", "no such scene");
    const nlohmann::json json = ReadJson(file, label);
    if (!json.is_object() || !json.contains("objects") || !json["objects"].is_array())
        throw ContentError(label, "", "a scene is an object with an \"objects\" array");
    for (const auto& [key, value] : json.items())
        if (key != "objects") throw ContentError(label, "/" + key, "unknown key \"" + key + "\"");

    std::vector<GameObject*> roots;
    TemplateBuilder builder(*this, scene, label);
    builder.SetRefRoots([&roots](std::string_view refPath) -> GameObject* {
        const size_t slash = refPath.find('/');
        const std::string_view first = refPath.substr(0, slash);
        for (GameObject* r : roots) {
            if (r->name != first) continue;
            if (slash == std::string_view::npos) return r;
            if (Transform* t = r->transform()->Find(refPath.substr(slash + 1)))
                return t->gameObject();
        }
        return nullptr;
    });
    const auto& objects = json["objects"];
    try {
        for (size_t i = 0; i < objects.size(); ++i)
            roots.push_back(builder.BuildNode(objects[i], nullptr, "GameObject",
                                              {"objects", std::to_string(i)}));
        builder.LoadValues();
    } catch (...) {
        for (GameObject* r : roots) scene.DestroyImmediate(r);
        throw;
    }
    // Every object exists before the first hook runs, so a component's Awake may search the scene.
    std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
    for (auto& r : refs)
        if (GameObject* o = r.Get()) scene.FinishConstruction(o);
}

std::vector<std::string> AssetDatabase::CheckAll() {
    std::vector<std::string> errors;
    auto checkTree = [&errors](GameObject* root, const std::string& label) {
        CheckContext ctx;
        std::vector<GameObject*> stack{root};
        while (!stack.empty()) {
            GameObject* o = stack.back();
            stack.pop_back();
            for (size_t i = 1; i < o->components().size(); ++i) {
                Component* c = o->components()[i].get();
                ctx.where =
                    label + ": " + o->transform()->Path() + " " + std::string(c->typeName());
                FieldCollector fields;
                c->Fields(fields);
                CheckFields(fields.entries, ctx);
                c->CheckContent(ctx.errors);
            }
            for (Transform* child : o->transform()->children())
                stack.push_back(child->gameObject());
        }
        errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
    };
    for (const std::string& path : List("")) {
        // A second extension (Hero.controller.json) marks a text asset of another kind: the
        // component that reads it checks it (Component::CheckContent).
        if (path.substr(path.rfind('/') + 1).find('.') != std::string::npos) continue;
        try {
            if (GameObject* root = LoadTemplate(path)) checkTree(root, path);
        } catch (const ContentError& e) {
            errors.push_back(e.what());
        }
    }
    std::error_code ec;
    const std::filesystem::path scenes = _root / "Scenes";
    if (std::filesystem::is_directory(scenes, ec)) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(scenes, ec))
            if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            Scene scratch(Scene::Kind::Storage);
            try {
                LoadScene(name, scratch);
                for (GameObject* root : scratch.roots()) checkTree(root, "Scenes/" + name);
            } catch (const ContentError& e) {
                errors.push_back(e.what());
            }
        }
    }
    return errors;
}

}  // namespace engine
