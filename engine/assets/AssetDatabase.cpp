/*
 * Finds content files under a content root and its overlays, parses their JSON strictly and turns
 * it into object trees. LoadTemplate and LoadScene take the same path: ReadJson and ParseJson
 * produce the document through ContentJsonReader, a TemplateBuilder first builds the structure and
 * then loads the values, and FinishConstruction completes the tree. A template is built once in
 * the database's own storage and cached by path; a node that names it gets a clone, so loading
 * recurses through nested templates. Tables keyed by object id remember where components, template
 * paths and tree heights came from. The Check methods run the same loading and collect its errors
 * in a list.
 */
#include "engine/assets/AssetDatabase.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Instantiate.h"

namespace engine {
namespace {

// The database that Current() answers with. The constructor, the destructor and SetCurrent change
// it.
AssetDatabase* currentDatabase = nullptr;
// The living databases in order of construction; the destructor takes its fallback from the end. A
// function-local static is built on first use, so a database constructed during static
// initialisation finds it ready.
std::vector<AssetDatabase*>& Databases() {
    static std::vector<AssetDatabase*> list;
    return list;
}

// Packs an id into one map key, index in the upper 32 bits and generation in the lower: index 1,
// generation 2 gives 0x0000000100000002. Two ids with the same index but another generation
// therefore have separate entries.
uint64_t Key(ObjectId id) {
    return (uint64_t(id.index) << 32) | id.generation;
}

// The last part of an asset path, which names a template's root unless its JSON gives a name:
// "Monsters/Slime" gives "Slime", and a path without '/' is returned whole.
std::string Stem(std::string_view path) {
    const size_t slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Goes through LoadContext so that the parser's errors write pointers in the same form as the
// errors met while loading values.
std::string PointerOf(const std::vector<std::string>& segments) {
    LoadContext ctx;
    ctx.SetPath(segments);
    return ctx.Pointer();
}

// Builds the JSON value of a content file from the parser's events, refusing what the parser
// itself accepts but content may not hold: a key repeated in one object (the parser would keep
// the last silently) and nesting past MAX_JSON_DEPTH. It knows the JSON pointer of every value,
// so an error (a number too large for JSON included) names where it is.
class ContentJsonReader {
public:
    using json = nlohmann::json;
    using number_integer_t = json::number_integer_t;
    using number_unsigned_t = json::number_unsigned_t;
    using number_float_t = json::number_float_t;
    using string_t = json::string_t;
    using binary_t = json::binary_t;

    // Grows in place while the parser runs, with _open pointing into it, so it may be moved out
    // only after parsing has ended.
    json root;
    std::string error;    // empty while all is well
    std::string pointer;  // of the offending value
    bool syntax = false;  // an error of the parser itself, at errorByte
    size_t errorByte = 0;

    bool null() { return Put(nullptr); }
    bool boolean(bool v) { return Put(v); }
    bool number_integer(number_integer_t v) { return Put(v); }
    bool number_unsigned(number_unsigned_t v) { return Put(v); }
    bool number_float(number_float_t v, const string_t&) { return Put(v); }
    bool string(string_t& v) { return Put(std::move(v)); }
    // The parser interface requires this handler, though JSON text has no binary values.
    bool binary(binary_t&) { return Fail("binary values are not content"); }
    bool start_object(std::size_t) { return Open(json::object()); }
    bool start_array(std::size_t) { return Open(json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    // Runs before the key's value arrives, so a key already present in the open object is a
    // repeat. _key is set before Fail because Fail derives the pointer from it, and the error then
    // names the repeated key.
    bool key(string_t& k) {
        if (_open.back()->contains(k)) {
            _key = k;
            return Fail("the key \"" + k + "\" appears twice in this object");
        }
        _key = std::move(k);
        return true;
    }
    // Called by the parser itself, unlike Fail; `syntax` tells ParseJson that errorByte is valid
    // and a line and column can be worked out.
    bool parse_error(std::size_t position, const std::string& token,
                     const nlohmann::detail::exception& e) {
        syntax = true;
        errorByte = position;
        pointer = Here();
        // 406: a number past what a double holds (1e400); the others are syntax errors.
        error = e.id == 406 ? "the number " + token + " is out of range" : "invalid JSON";
        return false;
    }

private:
    // The pointer of the value about to be added.
    std::string Here() const {
        // With no container open the value is the document's root, whose pointer is empty. Inside
        // an array the next index equals the current size: with two elements read, the value about
        // to come is number 2.
        if (_open.empty()) return {};
        std::vector<std::string> segments = _segments;
        const json& top = *_open.back();
        segments.push_back(top.is_object() ? _key : std::to_string(top.size()));
        return PointerOf(segments);
    }
    // The false it returns travels back through the handler and makes the parser stop, so the
    // first error is the one kept.
    bool Fail(std::string message) {
        pointer = Here();
        error = std::move(message);
        return false;
    }
    // Puts a value in the innermost open container, or makes it the root, and returns its address
    // there so that Open can keep filling it.
    json* Add(json value) {
        if (_open.empty()) {
            root = std::move(value);
            return &root;
        }
        json& top = *_open.back();
        if (top.is_array()) {
            top.push_back(std::move(value));
            return &top.back();
        }
        json& slot = top[_key];
        slot = std::move(value);
        return &slot;
    }
    bool Put(json value) {
        Add(std::move(value));
        return true;
    }
    // Tests the depth before adding anything: with MAX_JSON_DEPTH containers open, the next one is
    // refused.
    bool Open(json container) {
        if (_open.size() >= size_t(AssetDatabase::MAX_JSON_DEPTH))
            return Fail("nested deeper than " + std::to_string(AssetDatabase::MAX_JSON_DEPTH) +
                        " levels of arrays and objects");
        // The segment must be taken before Add, which grows the array. In [[1],[2]] the second
        // inner array opens while the outer one has size 1, so its segment is "1"; after Add the
        // size would be 2.
        if (!_open.empty()) {
            const json& top = *_open.back();
            _segments.push_back(top.is_object() ? _key : std::to_string(top.size()));
        }
        _open.push_back(Add(std::move(container)));
        return true;
    }
    bool Close() {
        _open.pop_back();
        // The root container has no segment, so _segments is one shorter than _open. Closing a
        // child of the root leaves sizes 1 and 1, and its segment goes; closing the root finds
        // _segments empty.
        if (!_segments.empty() && _open.size() == _segments.size()) _segments.pop_back();
        return true;
    }

    // These pointers stay valid because only the innermost container receives values. An outer
    // array could move its elements only by growing, and it does not grow until the inner one is
    // closed.
    std::vector<json*> _open;            // the containers being filled, outermost first
    std::vector<std::string> _segments;  // pointer segments of _open[1...]
    // The key last read. After a nested object closes it still holds an inner key, but the parser
    // delivers the outer object's next key before the next value needs it.
    std::string _key;
};

}  // namespace

// Builds object trees from content JSON in two passes: first every object and component (so that
// any {"ref"} can find its target), then every value.
class TemplateBuilder {
public:
    // `file` is the label that errors and the recorded component places carry, not a path that
    // gets opened.
    TemplateBuilder(AssetDatabase& db, Scene& scene, std::string file) : _db(db), _scene(scene) {
        _ctx.file = std::move(file);
        _ctx.assets = &db;
    }

    // Must be set before LoadValues. The resolver turns the path of a {"ref"} into an object and
    // differs by caller: a template searches below its one root, a scene starts from the names of
    // its roots.
    void SetRefRoots(std::function<GameObject*(std::string_view)> resolver) {
        _ctx.resolveRef = std::move(resolver);
    }

    // `depth`: the level the node's object sits at, the file's root being 1.
    GameObject* BuildNode(const nlohmann::json& node, Transform* parent,
                          const std::string& defaultName, std::vector<std::string> pointer,
                          int depth) {
        // Aims the error context at this node before the first check, so that a failure names it.
        Point(pointer);
        if (!node.is_object()) _ctx.Fail("expected an object tree node, got " + JsonKind(node));
        CheckKeys(node, AssetDatabase::NODE_KEYS);
        if (depth > AssetDatabase::MAX_TREE_DEPTH) _ctx.Fail(TooDeep());
        GameObject* object;
        if (node.contains("template")) {
            const auto& t = node["template"];
            Point(pointer, "template");
            if (!t.is_string()) _ctx.Fail("expected an asset path, got " + JsonKind(t));
            const std::string path = t.get<std::string>();
            if (std::string why = AssetDatabase::CheckPath(path); !why.empty()) _ctx.Fail(why);
            // May recurse into a whole other load with its own builder. The result is the shared
            // prototype in the database's storage, so it is cloned below and not changed here.
            GameObject* nested = _db.LoadTemplate(path);
            Point(pointer, "template");
            if (!nested) _ctx.Fail("no template at '" + path + "'");
            // The nested root takes this node's level, hence the -1: at depth 3 a template 4
            // levels high fills levels 3 to 6, and 3 - 1 + 4 = 6.
            if (depth - 1 + _db.HeightOf(nested) > AssetDatabase::MAX_TREE_DEPTH)
                _ctx.Fail(TooDeep() + " with the template '" + path + "' nested here");
            object = CloneTree(*nested, _scene, parent);
            // The node's own changes come before its overrides, so an override can also address a
            // child this node has just added, and its values, queued later, win in LoadValues.
            ApplyStructure(object, node, pointer, true, depth);
            if (node.contains("overrides")) {
                const auto& overrides = node["overrides"];
                Point(pointer, "overrides");
                if (!overrides.is_object())
                    _ctx.Fail("expected an object, got " + JsonKind(overrides));
                // Each key is a path below the clone's root. This `path` hides the template's path
                // declared above, which is why the message below reads that one from `t` again.
                for (const auto& [path, patch] : overrides.items()) {
                    auto p = pointer;
                    p.push_back("overrides");
                    p.push_back(path);
                    Point(p);
                    if (!patch.is_object()) _ctx.Fail("expected an object, got " + JsonKind(patch));
                    CheckKeys(patch, AssetDatabase::PATCH_KEYS);
                    Transform* target = object->transform()->Find(path);
                    if (!target)
                        _ctx.Fail("the template '" + t.get<std::string>() + "' has no object at '" +
                                  path + "'");
                    // Children that a patch adds are limited by their real level, so the steps
                    // from the target up to the clone's root are counted: "Body/Arm" under a node
                    // at depth 2 gives 4.
                    int targetDepth = depth;
                    for (Transform* up = target; up != object->transform(); up = up->parent())
                        ++targetDepth;
                    ApplyStructure(target->gameObject(), patch, p, true, targetDepth);
                }
            }
        } else {
            if (node.contains("overrides")) {
                Point(pointer, "overrides");
                _ctx.Fail("\"overrides\" needs a \"template\"");
            }
            // Left under construction until LoadTemplate or LoadScene calls FinishConstruction,
            // after the values are in.
            object = _scene.CreateUnderConstruction(defaultName, parent);
            ApplyStructure(object, node, pointer, false, depth);
        }
        return object;
    }

    // Second pass: every value, in the order the nodes were met.
    void LoadValues() {
        // An object can be queued twice, for instance a child the node adds and an override then
        // patches. The later entry overwrites the earlier one, so the order of _nodes decides
        // which value stays.
        for (const PendingNode& n : _nodes) {
            Transform* t = n.object->transform();
            const nlohmann::json& node = *n.json;
            // A missing key leaves the value alone, which for a cloned object is the one inherited
            // from its template. The test must come first, as operator[] on a const JSON object
            // requires the key to exist.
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
        // Follows the same order as the nodes: a patch of a component is loaded after the entry it
        // patches and changes just what its JSON mentions.
        for (const PendingComponent& c : _components) {
            Point(c.pointer);
            FieldCollector fields;
            c.component->Fields(fields);
            LoadFields(fields.entries, *c.json, _ctx, AssetDatabase::COMPONENT_KEYS);
            if (c.json->contains("enabled")) {
                Point(c.pointer, "enabled");
                bool enabled = true;
                detail::Load(enabled, (*c.json)["enabled"], _ctx);
                c.component->SetEnabled(enabled);
            }
        }
        // Rules over several fields, once every value (an override's included) is in: named at
        // the last place that set the component's values.
        std::unordered_map<const Component*, const PendingComponent*> last;
        // Each later entry replaces the earlier one, so the map ends with the final entry per
        // component. A component set by a node and then by an override has two entries, and its
        // rules are checked once, at the override. The pointers hold because _components no longer
        // grows here.
        for (const PendingComponent& c : _components) last[c.component] = &c;
        for (const PendingComponent& c : _components) {
            if (last[c.component] != &c) continue;
            std::vector<Component::ValueFault> faults;
            c.component->ValueFaults(faults);
            // Only the first fault is reported, because Fail ends the load; the fault's own name
            // is added to the pointer.
            if (faults.empty()) continue;
            Point(c.pointer, faults.front().first.c_str());
            _ctx.Fail(faults.front().second);
        }
    }

private:
    // Work for the second pass. `json` points into the parsed document, so the caller must keep
    // that document alive and unchanged until LoadValues has returned.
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

    // The caller must already have pointed _ctx at this node, since the offending key is appended
    // to that path.
    void CheckKeys(const nlohmann::json& node, std::span<const std::string_view> allowed) {
        for (const auto& [key, value] : node.items())
            if (std::find(allowed.begin(), allowed.end(), key) == allowed.end()) {
                _ctx.AppendPath(key);
                _ctx.Fail("unknown key \"" + key + "\"");
            }
    }

    static std::string TooDeep() {
        return "the object tree is deeper than " + std::to_string(AssetDatabase::MAX_TREE_DEPTH) +
               " levels";
    }

    // Builds the part of a node that exists before any value is loaded: its name, components and
    // children. With `patch` the object comes from a template, so entries may refer to components
    // it already has.
    void ApplyStructure(GameObject* object, const nlohmann::json& node,
                        const std::vector<std::string>& pointer, bool patch, int depth) {
        // The name is loaded in the first pass, unlike the other values, because overrides in this
        // pass and references in the next find objects by it.
        if (node.contains("name")) {
            Point(pointer, "name");
            detail::Load(object->name, node["name"], _ctx);
        }
        // Queued before the children are built, so a parent's values load ahead of theirs.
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
                // A patch goes to the first component of exactly this type; a derived type does
                // not match. If there is none the component is added, as it is for each entry of a
                // new object, where two entries of one type make two components.
                if (patch)
                    for (const auto& c : object->components())
                        if (std::type_index(typeid(*c)) == type->type) {
                            component = c.get();
                            break;
                        }
                if (!component) component = object->AddComponent(type->create());
                _components.push_back({component, &entry, p});
                // A later patch overwrites the entry, so WhereIs names the last place in content
                // that mentioned the component.
                _db._whereByComponent[Key(component->id())] = {_ctx.file, _ctx.Pointer()};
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
                BuildNode(children[i], object->transform(), "GameObject", p, depth + 1);
            }
        }
    }

    AssetDatabase& _db;
    Scene& _scene;
    LoadContext _ctx;
    std::vector<PendingNode> _nodes;
    std::vector<PendingComponent> _components;
};

// A new database registers itself and becomes the current one at once, replacing any other.
AssetDatabase::AssetDatabase(std::filesystem::path contentRoot) : _root(std::move(contentRoot)) {
    Databases().push_back(this);
    currentDatabase = this;
}

// If this was the current database, the youngest one left takes over, or none. With A made before
// B, destroying B makes A current again; destroying A leaves B in place.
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

// Returns the reason a path is refused, or an empty string for a good one. It judges the text
// alone; where a file really lies, links included, is decided by Inside.
std::string AssetDatabase::CheckPath(std::string_view path) {
    if (path.empty()) return "an asset path may not be empty";
    if (path.front() == '/' || path.find(':') != std::string_view::npos)
        return "the asset path '" + std::string(path) + "' is absolute; asset paths are relative";
    if (path.find('\\') != std::string_view::npos)
        return "the asset path '" + std::string(path) + "' contains '\\'; use '/'";
    if (path.find('\0') != std::string_view::npos) return "the asset path contains a NUL byte";
    size_t start = 0;
    // The `<=` lets the loop run once more after a trailing slash: for "a/" the second part starts
    // at 2, the path's size, is empty and is refused, as is the middle part of "a//b".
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

// Overlays are searched in the order they were added, ahead of the content root. A template
// already in the cache is not read again because of a new overlay.
void AssetDatabase::AddOverlay(std::filesystem::path root) {
    _overlays.push_back(std::move(root));
}

// Returns a path even when no such file exists, namely the one under the content root, so the
// caller must expect opening it to fail. The overload taking several extensions answers nullopt
// instead.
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

// Compares the resolved paths part by part, after links are followed, so a sibling folder such as
// "Resources2" does not count as inside "Resources". A path that cannot be resolved counts as
// outside.
bool AssetDatabase::Inside(const std::filesystem::path& file,
                           const std::filesystem::path& root) const {
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::weakly_canonical(file, ec);
    if (ec) return false;
    const std::filesystem::path base = std::filesystem::weakly_canonical(root / "Resources", ec);
    if (ec) return false;
    auto b = base.begin();
    auto r = real.begin();
    for (; b != base.end(); ++b, ++r)
        if (r == real.end() || *r != *b) return false;
    return true;
}

// The first root that has the file decides. If that file leads outside its root, the search ends
// there and does not fall back to a later root. `why` is written in that case alone, which lets
// callers tell a refused file from a missing one.
std::optional<std::filesystem::path> AssetDatabase::Locate(const std::string& relative,
                                                           std::string* why) const {
    std::error_code ec;
    std::vector<const std::filesystem::path*> roots;
    for (const auto& overlay : _overlays) roots.push_back(&overlay);
    roots.push_back(&_root);
    for (const std::filesystem::path* root : roots) {
        std::filesystem::path file = *root / "Resources" / relative;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        if (!Inside(file, *root)) {
            if (why) *why = "the asset '" + relative + "' leads outside the content roots";
            return std::nullopt;
        }
        return file;
    }
    return std::nullopt;
}

// Returns an empty string as soon as one extension is found, otherwise the reason. With ".ogg" and
// ".wav" missing for "Hit", the message reads: no file 'Hit.ogg' or 'Hit.wav' in the content
// roots.
std::string AssetDatabase::CheckFile(std::string_view path,
                                     std::span<const std::string_view> extensions) const {
    if (std::string why = CheckPath(path); !why.empty()) return why;
    std::string tried;
    for (std::string_view ext : extensions) {
        std::string why;
        if (Locate(std::string(path) + std::string(ext), &why)) return {};
        if (!why.empty()) return why;
        if (!tried.empty()) tried += " or ";
        tried.append("'").append(path).append(ext).append("'");
    }
    return "no file " + tried + " in the content roots";
}

// Extensions are tried in the caller's order, so their order is a preference. A refused path, a
// missing file and one that leads outside all give nullopt; CheckFile supplies the reason.
std::optional<std::filesystem::path> AssetDatabase::FileOf(
    std::string_view path, std::span<const std::string_view> extensions) const {
    if (!CheckPath(path).empty()) return std::nullopt;
    for (std::string_view ext : extensions)
        if (auto file = Locate(std::string(path) + std::string(ext))) return file;
    return std::nullopt;
}

bool AssetDatabase::Exists(std::string_view path) const {
    if (!CheckPath(path).empty()) return false;
    return Locate(std::string(path) + ".json").has_value();
}

// Binary mode keeps line endings as they are, so the parser's byte positions match the file. An
// empty file gives an empty text, which ParseJson refuses as invalid JSON.
nlohmann::json AssetDatabase::ReadJson(const std::filesystem::path& file,
                                       const std::string& label) const {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw ContentError(label, "", "cannot be read");
    std::stringstream buffer;
    buffer << in.rdbuf();
    return ParseJson(buffer.str(), label);
}

nlohmann::json AssetDatabase::ParseJson(std::string_view text, const std::string& label) {
    ContentJsonReader reader;
    if (nlohmann::json::sax_parse(text, &reader)) return std::move(reader.root);
    // The reader's own refusals know the value's pointer but no byte position, so they are
    // reported without a line.
    if (!reader.syntax) throw ContentError(label, reader.pointer, reader.error);
    size_t line = 1, column = 1;
    for (size_t i = 0; i < reader.errorByte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    // nlohmann counts the byte it stopped at; report the column of that byte.
    const std::string where = "at line " + std::to_string(line) + ", column " +
                              std::to_string(column > 1 ? column - 1 : 1);
    // A syntax error is placed by line and column alone; a number out of range also keeps the
    // pointer of its value.
    if (reader.error == "invalid JSON") throw ContentError(label, "", "invalid JSON " + where);
    throw ContentError(label, reader.pointer, reader.error + " (" + where + ")");
}

// LoadTemplate records the height of each template it finishes; any other object counts as a
// single level.
int AssetDatabase::HeightOf(const GameObject* root) const {
    auto it = _heightByRoot.find(Key(root->id()));
    return it == _heightByRoot.end() ? 1 : it->second;
}

// Returns nullptr when no file exists and throws ContentError when the path or the content is bad,
// so a caller can give its own message for a missing template.
GameObject* AssetDatabase::LoadTemplate(std::string_view path) {
    if (std::string why = CheckPath(path); !why.empty())
        throw ContentError(std::string(path), "", why);
    const std::string key(path);
    if (auto it = _templates.find(key); it != _templates.end()) {
        // The cache holds a Ref, so a root destroyed since then yields null; its entry is dropped
        // and the file is read afresh.
        if (GameObject* root = it->second.Get()) return root;
        _templates.erase(it);
    }
    const std::string label = "Resources/" + key + ".json";
    std::string escapes;
    const std::optional<std::filesystem::path> file = Locate(key + ".json", &escapes);
    if (!escapes.empty()) throw ContentError(label, "", escapes);
    if (!file) return nullptr;
    // A template enters the cache only when finished, so a cycle shows up here: if A nests B and B
    // nests A, the second request for A finds it still in _loading.
    if (_loading.count(key)) throw ContentError(label, "", "the template contains itself");
    _loading.insert(key);
    // Takes the key out again on every way out, exceptions included. Without it, a template that
    // failed once would be reported as containing itself at the next attempt.
    struct Done {
        std::unordered_set<std::string>& set;
        std::string key;
        ~Done() { set.erase(key); }
    } done{_loading, key};

    const nlohmann::json json = ReadJson(*file, label);
    TemplateBuilder builder(*this, _storage, label);
    GameObject* root = nullptr;
    // Captures `root` by reference because it is still null here; BuildNode has set it by the time
    // LoadValues resolves references.
    builder.SetRefRoots([&root](std::string_view refPath) -> GameObject* {
        Transform* t = root ? root->transform()->Find(refPath) : nullptr;
        return t ? t->gameObject() : nullptr;
    });
    try {
        root = builder.BuildNode(json, nullptr, Stem(path), {}, 1);
        builder.LoadValues();
    } catch (...) {
        if (root) _storage.DestroyImmediate(root);
        throw;
    }
    // Measures the finished tree, clones included. Nested templates can each be within the limit
    // and still multiply: one of 100 objects nested ten times under a root makes 1001. The
    // explicit stack avoids recursion.
    int height = 0;
    size_t objects = 0;
    std::vector<std::pair<const Transform*, int>> stack{{root->transform(), 1}};
    while (!stack.empty()) {
        const auto [t, level] = stack.back();
        stack.pop_back();
        height = std::max(height, level);
        ++objects;
        for (const Transform* child : t->children()) stack.push_back({child, level + 1});
    }
    if (objects > MAX_TREE_OBJECTS) {
        _storage.DestroyImmediate(root);
        throw ContentError(label, "",
                           "the template makes " + std::to_string(objects) +
                               " objects (its nested templates included); a template makes at "
                               "most " + std::to_string(MAX_TREE_OBJECTS));
    }
    // The tables are filled last, so a template that failed leaves no entry for its path or root.
    _storage.FinishConstruction(root);
    _templates[key] = Ref<GameObject>(root);
    _pathByRoot[Key(root->id())] = key;
    _heightByRoot[Key(root->id())] = height;
    return root;
}

// Lists asset paths without their extension, relative to Resources even when `folder` narrows the
// search, so the results can be passed to LoadTemplate. Only the last extension is removed:
// Anim/Hero.controller.json becomes "Anim/Hero.controller".
std::vector<std::string> AssetDatabase::List(std::string_view folder,
                                             std::string_view extension) const {
    std::vector<std::string> out;
    std::vector<std::filesystem::path> roots{_root};
    roots.insert(roots.end(), _overlays.begin(), _overlays.end());
    for (const auto& root : roots) {
        const std::filesystem::path base = root / "Resources";
        const std::filesystem::path dir = folder.empty() ? base : base / std::string(folder);
        // A fresh error code per root: an error ends the walk of this root, and the next root is
        // still listed.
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
    // An overlay file that replaces one in the content root is found twice. Sorting has made the
    // duplicates neighbours, as std::unique needs.
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// Prefers ".json" over ".txt" and passes on to the next when a file cannot be opened. A refused
// path gives nullopt, just like a missing asset.
std::optional<std::string> AssetDatabase::ReadText(std::string_view path) const {
    if (!CheckPath(path).empty()) return std::nullopt;
    for (const char* ext : {".json", ".txt"}) {
        const std::optional<std::filesystem::path> file = Locate(std::string(path) + ext);
        if (!file) continue;
        std::ifstream in(*file, std::ios::binary);
        if (!in) continue;
        std::stringstream buffer;
        buffer << in.rdbuf();
        return buffer.str();
    }
    return std::nullopt;
}

// Names a component for messages, by file and pointer when the current database recorded them,
// otherwise by its object's name.
std::string AssetDatabase::Place(const Component& component) {
    if (const AssetDatabase* db = Current()) {
        const auto [file, pointer] = db->WhereIs(&component);
        if (!file.empty()) return file + ": " + pointer;
    }
    return component.gameObject()->name;
}

std::pair<std::string, std::string> AssetDatabase::WhereIs(const Component* component) const {
    if (!component) return {};
    auto it = _whereByComponent.find(Key(component->id()));
    return it == _whereByComponent.end() ? std::pair<std::string, std::string>{} : it->second;
}

// Knows template roots only; a clone has its own id, so it gives an empty string, as null does.
std::string AssetDatabase::PathOf(const GameObject* templateRoot) const {
    if (!templateRoot) return {};
    auto it = _pathByRoot.find(Key(templateRoot->id()));
    return it == _pathByRoot.end() ? std::string{} : it->second;
}

void AssetDatabase::LoadScene(std::string_view name, Scene& scene) {
    if (std::string why = CheckPath(name); !why.empty())
        throw ContentError(std::string(name), "", why);
    const std::string label = "Scenes/" + std::string(name) + ".json";
    // Scenes are read from the content root alone; overlays are not searched.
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
    // The first part of a reference names a root and the rest is a path below it: "Map/Spawn"
    // looks for "Spawn" under "Map". If several roots share the name, the search goes on until one
    // of them has the rest. As all roots exist before LoadValues, a reference may point to an
    // object listed later.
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
                                              {"objects", std::to_string(i)}, 1));
        builder.LoadValues();
    } catch (...) {
        // Removes the roots collected so far, so that a failed load does not leave them in the
        // caller's scene.
        for (GameObject* r : roots) scene.DestroyImmediate(r);
        throw;
    }
    // Every object exists before the first hook runs, so a component's Awake may search the scene.
    std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
    // Refs rather than plain pointers, because a hook run for one root may destroy another, which
    // is then skipped.
    for (auto& r : refs)
        if (GameObject* o = r.Get()) scene.FinishConstruction(o);
}

namespace {
// Resolves every asset reference of the tree and asks each component to check itself.
void CheckTree(GameObject* root, const std::string& label, std::vector<std::string>& errors) {
    // Faults are gathered in the context and the walk goes on, so one pass reports those of the
    // whole tree.
    CheckContext ctx;
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        for (size_t i = 1; i < o->components().size(); ++i) {
            Component* c = o->components()[i].get();
            ctx.where = label + ": " + o->transform()->Path() + " " + std::string(c->typeName());
            FieldCollector fields;
            c->Fields(fields);
            CheckFields(fields.entries, ctx);
            c->CheckContent(ctx.errors);
        }
        for (Transform* child : o->transform()->children()) stack.push_back(child->gameObject());
    }
    errors.insert(errors.end(), ctx.errors.begin(), ctx.errors.end());
}
}  // namespace

// Turns a load failure into an entry of the list; an empty list means no fault was found. The
// template stays cached afterwards.
std::vector<std::string> AssetDatabase::Check(std::string_view path) {
    std::vector<std::string> errors;
    try {
        if (GameObject* root = LoadTemplate(path))
            CheckTree(root, std::string(path), errors);
        else
            errors.push_back("Resources/" + std::string(path) + ".json: no such template");
    } catch (const ContentError& e) {
        errors.push_back(e.what());
    }
    return errors;
}

// Checks required scenes, then templates, then scenes, and goes on after a fault. A single broken
// file therefore does not hide the faults of the others.
std::vector<std::string> AssetDatabase::CheckAll(const std::vector<std::string>& required) {
    std::vector<std::string> errors;
    for (const std::string& name : required) {
        std::error_code missing;
        if (!std::filesystem::is_regular_file(_root / "Scenes" / (name + ".json"), missing))
            errors.push_back("Scenes/" + name + ".json: missing: the game starts this scene");
    }
    auto checkTree = [&errors](GameObject* root, const std::string& label) {
        CheckTree(root, label, errors);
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
        // The directory iterator gives no fixed order; sorting keeps the report the same from run
        // to run.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            // Each scene gets its own scratch scene, so the roots walked below belong to this
            // scene alone.
            Scene scratch(Scene::Kind::Storage);
            try {
                LoadScene(name, scratch);
                for (GameObject* root : scratch.roots()) checkTree(root, "Scenes/" + name);
            } catch (const ContentError& e) {
                errors.push_back(e.what());
            }
        }
    }
    // A scene loads the templates it names again, and so meets their faults a second time: each
    // fault is listed once, where it was first met.
    std::vector<std::string> once;
    std::set<std::string> seen;
    // The set stores its own copy of the text, so the string can then be moved to the result,
    // which keeps the order of first meeting.
    for (std::string& e : errors)
        if (seen.insert(e).second) once.push_back(std::move(e));
    return once;
}

}  // namespace engine
