// Field declarations. A component (or a plain record inside one) lists its content fields once:
//
//     void Monster::Fields(FieldVisitor& v) {
//         AMonster::Fields(v);
//         v("monsterId", monsterId);
//         v("evolutions", evolutions);   // a record with its own Fields
//     }
//
// The same list serves loading from JSON, cloning (with references inside the cloned tree
// remapped to the clone), content checks and state dumps. Each C++ type of field has one
// FieldType that knows how to do those four things; FieldTypeOf<T>() gives it.
//
// Supported field types: bool, integers, float, double, std::string, enums (integer, or name
// when the enum declares `EnumNames`), glm::vec2/3/4, glm::quat (Euler degrees [x,y,z] or
// [x,y,z,w]), Color ([r,g,b(,a)] or "#rrggbb(aa)"), Ref<T> ({"ref": "Body/Top"}), AssetRef<T>
// ({"asset": "Monsters/Monster4"}), std::vector of any of these, and records (structs with a
// `void Fields(FieldVisitor&)` member).
//
// Every number must fit its field (a float holds at most 3.4e38 either way, an int32 what it
// holds); a field may narrow that further, ask that a string be the asset path of an existing
// file, or only a usable asset path (of something made at run time), with a FieldRule given
// after the field:
//
//     v("hp", hp, Between(0, MAX_HP));
//     v("sprite", sprite, AssetFile(IMAGE_FILES));
//     v("portrait", portrait, AssetName());
//
// Rules are checked where content is read, so a template that breaks one does not load.
//
// The same declarations also describe the content format to editors: ContentSchema.h turns them
// into a JSON Schema.
#pragma once

#include <functional>
#include <limits>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/Object.h"

namespace engine {

class AssetDatabase;
class GameObject;
class FieldType;

// File extensions of the kinds of asset a string field may name.
inline constexpr std::string_view IMAGE_FILES[] = {".png"};
inline constexpr std::string_view SOUND_FILES[] = {".wav", ".ogg"};
inline constexpr std::string_view CONTROLLER_FILES[] = {".controller.json"};
inline constexpr std::string_view DOCUMENT_FILES[] = {".html"};

// What a field's value must be beyond its type. Numbers (and each number of an array) lie in
// [min, max]; a non-empty string is the asset path of a file with one of `files` as extension,
// inside the content roots, or with `name` a usable asset path whether or not a file has it.
struct FieldRule {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    std::span<const std::string_view> files;
    bool name = false;

    bool empty() const {
        return files.empty() && !name && min == -std::numeric_limits<double>::infinity() &&
               max == std::numeric_limits<double>::infinity();
    }
};
constexpr FieldRule Between(double min, double max) {
    return {min, max, {}};
}
constexpr FieldRule AssetFile(std::span<const std::string_view> extensions) {
    return {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
            extensions};
}
// The asset path of something the game makes rather than reads (a picture it draws).
constexpr FieldRule AssetName() {
    return {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(), {},
            true};
}

// Where a value being loaded sits: its file and JSON pointer, and how to resolve references.
class LoadContext {
public:
    std::string file;
    AssetDatabase* assets = nullptr;
    // Resolves a {"ref": path} written in this file; nullptr when nothing is at that path.
    std::function<GameObject*(std::string_view)> resolveRef;

    [[noreturn]] void Fail(const std::string& message) const;
    // The JSON pointer of the value being loaded ("/children/0/components/1/hp").
    std::string Pointer() const;
    void SetPath(std::vector<std::string> segments) { _path = std::move(segments); }
    void AppendPath(std::string segment) { _path.push_back(std::move(segment)); }

    // Pushes one JSON pointer segment for the lifetime of the scope.
    class Scope {
    public:
        Scope(LoadContext& ctx, std::string segment) : _ctx(ctx) {
            _ctx._path.push_back(std::move(segment));
        }
        ~Scope() { _ctx._path.pop_back(); }

    private:
        LoadContext& _ctx;
    };

private:
    std::vector<std::string> _path;
};

// Maps the ids of a source tree's objects and components to their clones.
class CloneContext {
public:
    void Map(const Object* from, Object* to) { _map[Key(from->id())] = to; }
    // The clone of `from`, or `from` itself when it lies outside the cloned tree.
    Object* Remap(Object* from) const {
        if (!from) return nullptr;
        auto it = _map.find(Key(from->id()));
        return it == _map.end() ? from : it->second;
    }

private:
    static uint64_t Key(ObjectId id) { return (uint64_t(id.index) << 32) | id.generation; }
    std::unordered_map<uint64_t, Object*> _map;
};

// A content check over loaded objects: resolves every asset reference.
class CheckContext {
public:
    std::string where;  // "Monsters/Monster3: Monster.evolutions.nextEvolution"
    std::vector<std::string> errors;
};

class FieldVisitor {
public:
    virtual ~FieldVisitor() = default;
    template <class T>
    void operator()(const char* name, T& field, const FieldRule& rule = {});
    virtual void Visit(const char* name, void* field, const FieldType& type,
                       const FieldRule& rule) = 0;
};

class FieldType {
public:
    virtual ~FieldType() = default;
    virtual void Load(void* field, const nlohmann::json& value, LoadContext& ctx) const = 0;
    virtual void Copy(void* dst, const void* src, const CloneContext& ctx) const = 0;
    virtual nlohmann::json Dump(const void* field) const = 0;
    virtual void Check(const void* field, CheckContext& ctx) const = 0;
    // The JSON Schema of the values Load accepts. `field` is an instance (a record's own fields
    // are asked of it).
    virtual nlohmann::json Schema(const void* field) const = 0;
};

template <class T>
const FieldType& FieldTypeOf();

template <class T>
void FieldVisitor::operator()(const char* name, T& field, const FieldRule& rule) {
    Visit(name, &field, FieldTypeOf<T>(), rule);
}

// One declared field, as collected from a Fields() call.
struct FieldEntry {
    const char* name;
    void* field;
    const FieldType* type;
    FieldRule rule;
};

class FieldCollector final : public FieldVisitor {
public:
    std::vector<FieldEntry> entries;
    void Visit(const char* name, void* field, const FieldType& type,
               const FieldRule& rule) override {
        entries.push_back({name, field, &type, rule});
    }
};

// Throws (through ctx) when `value` breaks `rule`.
void CheckRule(const FieldRule& rule, const nlohmann::json& value, LoadContext& ctx);

// Loads the members of a JSON object into declared fields; any key that names no field is an
// error. `skip` lists keys handled by the caller ("type").
void LoadFields(const std::vector<FieldEntry>& fields, const nlohmann::json& object,
                LoadContext& ctx, std::span<const std::string_view> skip = {});
void CopyFields(const std::vector<FieldEntry>& dst, const std::vector<FieldEntry>& src,
                const CloneContext& ctx);
nlohmann::json DumpFields(const std::vector<FieldEntry>& fields);
void CheckFields(const std::vector<FieldEntry>& fields, CheckContext& ctx);

// The JSON Schema of an object whose members are the fields `declare` visits (ContentSchema.cpp).
nlohmann::json RecordSchema(const std::function<void(FieldVisitor&)>& declare);

// Short JSON type name for error messages ("number", "string"...).
std::string JsonKind(const nlohmann::json& value);

}  // namespace engine

#include "engine/assets/FieldCodec.h"
