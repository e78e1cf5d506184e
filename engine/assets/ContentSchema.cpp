/*
 * Builds the JSON Schema of content files as a tree of JSON values. ContentSchema fills $defs with
 * the object tree's shapes and one entry per registered type, and these refer to each other by
 * $ref, which lets a node hold child nodes. For each type, ComponentSchema runs Fields on a fresh
 * instance with a SchemaVisitor, which asks each field's FieldType for a schema and narrows it by
 * the field's rule. The functions in detail give the basic value shapes. Object keys come from the
 * database's lists, and a key without a branch here throws.
 */
#include "engine/assets/ContentSchema.h"

#include <cmath>
#include <limits>
#include <map>
#include <stdexcept>

#include "engine/assets/AssetDatabase.h"

namespace engine {
namespace {

using json = nlohmann::json;

// A bound as JSON: a whole number where it is one, so an integer field reads "maximum": 9999.
json Bound(double v) {
    // Below 9.0e15 a double holds whole numbers exactly, so the cast loses nothing: 9999.0 becomes
    // 9999, while 0.5 stays a double. The limit also keeps huge values and infinity away from a
    // cast that would overflow.
    if (std::trunc(v) == v && std::fabs(v) < 9.0e15) return static_cast<int64_t>(v);
    return v;
}

// A bound may be stored as a signed, unsigned or floating number; reading each as a double lets
// Narrow compare it with a rule.
double BoundOf(const json& v) {
    return v.get<double>();
}

// Tightens the schema in place and recurses through "items" and "anyOf". A schema with no "type"
// of its own, such as a bare "anyOf", skips the range and file steps and is only searched for
// nested ones.
void Narrow(json& schema, const FieldRule& rule) {
    if (!schema.is_object()) return;
    const std::string type = schema.contains("type") && schema["type"].is_string()
                                 ? schema["type"].get<std::string>()
                                 : std::string();
    if (type == "number" || type == "integer") {
        // A bound is replaced only by a stricter one: a schema of 0 to 255 under a rule of 1 to
        // 300 becomes 1 to 255. An infinite rule bound means no limit on that side and has no JSON
        // form, so it is skipped.
        if (std::isfinite(rule.min) &&
            (!schema.contains("minimum") || rule.min > BoundOf(schema["minimum"])))
            schema["minimum"] = Bound(rule.min);
        if (std::isfinite(rule.max) &&
            (!schema.contains("maximum") || rule.max < BoundOf(schema["maximum"])))
            schema["maximum"] = Bound(rule.max);
    }
    if (type == "string" && !rule.files.empty()) {
        std::string kinds;
        for (std::string_view ext : rule.files) {
            if (!kinds.empty()) kinds += " or ";
            kinds += ext;
        }
        // The file kinds go into the description only, so the schema itself still accepts any
        // string here.
        schema["description"] = "an asset path without extension, of a " + kinds +
                                " file in the content roots; empty for none";
    }
    // The rule reads a value's numbers wherever arrays hold them, but never inside an object (a
    // record keeps its own rules).
    if (schema.contains("items")) Narrow(schema["items"], rule);
    // Each alternative is narrowed by its own type. For a colour limited to 0 to 1, the numbers of
    // the array form get the range and the hex string form gets none.
    if (schema.contains("anyOf"))
        for (json& alternative : schema["anyOf"]) Narrow(alternative, rule);
}

json ArrayOf(json items) {
    return {{"type", "array"}, {"items", std::move(items)}};
}

// The schema of a value of type T outside any declared field (an object's own keys).
template <class T>
json SchemaOf() {
    // FieldType::Schema takes a pointer to a field, so a default value stands in where no declared
    // field exists.
    const T value{};
    return FieldTypeOf<T>().Schema(&value);
}

json DefRef(const std::string& def) {
    return {{"$ref", "#/$defs/" + def}};
}

// The node keys as the loader reads them (TemplateBuilder::LoadValues and ApplyStructure).
json NodeProperty(std::string_view key) {
    // Taking the type from the member itself keeps the schema in step when that member's C++ type
    // changes.
    if (key == "name") return SchemaOf<decltype(GameObject::name)>();
    if (key == "active") return SchemaOf<bool>();
    if (key == "layer") return SchemaOf<decltype(GameObject::layer)>();
    if (key == "position") return SchemaOf<decltype(Transform::localPosition)>();
    if (key == "rotation") return SchemaOf<decltype(Transform::localRotation)>();
    if (key == "scale") return SchemaOf<decltype(Transform::localScale)>();
    if (key == "components") return ArrayOf(DefRef("component"));
    if (key == "children") return ArrayOf(DefRef("node"));
    if (key == "template")
        return {{"type", "string"},
                {"description",
                 "the asset path of the template this object is a copy of "
                 "(Common/HpBar for Resources/Common/HpBar.json)"}};
    if (key == "overrides")
        return {{"type", "object"},
                {"description",
                 "changes to objects inside the template, keyed by their path in "
                 "it (Body/Top)"},
                {"additionalProperties", DefRef("patch")}};
    // A key the loader reads that this file does not know: the schema would refuse content
    // that loads.
    throw std::logic_error("the content schema does not describe the node key \"" +
                           std::string(key) + "\"");
}

// With additionalProperties false, a misspelled key is marked as an error instead of passing
// unnoticed.
json ObjectOf(std::span<const std::string_view> keys) {
    json properties = json::object();
    for (std::string_view key : keys) properties[std::string(key)] = NodeProperty(key);
    return {
        {"type", "object"}, {"properties", std::move(properties)}, {"additionalProperties", false}};
}

}  // namespace

void SchemaVisitor::Visit(const char* name, void* field, const FieldType& type,
                          const FieldRule& rule) {
    // A name declared twice loads into the first field that has it.
    if (_properties.contains(name)) return;
    _properties[name] = WithRule(type.Schema(field), rule);
}

json SchemaVisitor::ObjectSchema() const {
    return {{"type", "object"}, {"properties", _properties}, {"additionalProperties", false}};
}

// An empty rule returns the schema unchanged. The parameter is a copy, so narrowing one field's
// schema cannot affect another's.
json WithRule(json schema, const FieldRule& rule) {
    if (!rule.empty()) Narrow(schema, rule);
    return schema;
}

// The callback supplies the record and calls its Fields, so this function needs no knowledge of
// the record's C++ type.
json RecordSchema(const std::function<void(FieldVisitor&)>& declare) {
    SchemaVisitor visitor;
    declare(visitor);
    return visitor.ObjectSchema();
}

json ComponentSchema(const ComponentType& type) {
    // The instance is attached to no GameObject here and is destroyed on return, so a component's
    // constructor and Fields must work without an owner.
    const std::unique_ptr<Component> instance = type.create();
    SchemaVisitor visitor;
    instance->Fields(visitor);
    json schema = visitor.ObjectSchema();
    // The entry's own keys come before any field of the same name, as in LoadFields.
    for (std::string_view key : AssetDatabase::COMPONENT_KEYS) {
        // Assigning replaces a property that Fields declared under the same key. The const pins
        // "type", so the entry for Monster accepts only "Monster".
        if (key == "type")
            schema["properties"]["type"] = {{"const", type.name}};
        else if (key == "enabled")
            schema["properties"]["enabled"] = SchemaOf<bool>();
        else
            throw std::logic_error("the content schema does not describe the component key \"" +
                                   std::string(key) + "\"");
    }
    // json::array is spelled out because a braced list of one string can collapse to the plain
    // string, and "required" must be an array.
    schema["required"] = json::array({"type"});
    return schema;
}

json ContentSchema(const ComponentRegistry& registry) {
    json defs = json::object();
    defs["node"] = ObjectOf(AssetDatabase::NODE_KEYS);
    // An object with "overrides" must also have "template", since the patches are keyed by paths
    // inside that template.
    defs["node"]["dependentRequired"] = {{"overrides", json::array({"template"})}};
    defs["patch"] = ObjectOf(AssetDatabase::PATCH_KEYS);
    defs["scene"] = {{"type", "object"},
                     {"properties", {{"objects", ArrayOf(DefRef("node"))}}},
                     {"required", json::array({"objects"})},
                     {"additionalProperties", false}};
    json names = json::array();
    json choices = json::array();
    for (const std::string& name : registry.Names()) {
        if (defs.contains(name))
            throw std::logic_error("the component type \"" + name +
                                   "\" has the name of a part of the content schema");
        // The name comes from this registry's own list, so Find cannot return nullptr here.
        defs[name] = ComponentSchema(*registry.Find(name));
        names.push_back(name);
        // An entry with "type": "Monster" meets only Monster's condition and is checked against
        // that definition; the conditions of the other types fail and so demand nothing.
        choices.push_back(
            {{"if", {{"properties", {{"type", {{"const", name}}}}}}}, {"then", DefRef(name)}});
    }
    // Chosen by "type" (if/then rather than oneOf), so that an editor names the one field that is
    // wrong instead of saying that the entry fits no type, and completes "type" from the names.
    defs["component"] = {{"type", "object"},
                         {"properties", {{"type", {{"enum", names}}}}},
                         {"required", json::array({"type"})},
                         {"allOf", choices}};

    // The presence of "objects" decides: {"objects": []} is checked as a scene, and a root without
    // that key as a node. No node key can clash with it, because NodeProperty would throw on
    // "objects".
    return {{"$schema", "https://json-schema.org/draft/2020-12/schema"},
            {"title", "Cube Tamer content"},
            {"description",
             "A template (assets/Resources/**/*.json: one object tree) or a scene "
             "(assets/Scenes/*.json: {\"objects\": [...]}). Made by cubetamer --schema."},
            {"$defs", std::move(defs)},
            {"if", {{"type", "object"}, {"required", json::array({"objects"})}}},
            {"then", DefRef("scene")},
            {"else", DefRef("node")}};
}

namespace detail {

// min is signed and max unsigned so that one function covers both ends, from the lowest int64_t to
// the highest uint64_t, which int64_t could not hold.
json WholeSchema(int64_t min, uint64_t max) {
    return {{"type", "integer"}, {"minimum", min}, {"maximum", max}};
}

json NumberSchema(bool singlePrecision) {
    if (!singlePrecision) return {{"type", "number"}};
    // Limits the value to what a float can hold, so 1e39 is refused. The lower end is -max because
    // numeric_limits<float>::min() is the smallest positive normal value, not the most negative
    // one.
    const double most = std::numeric_limits<float>::max();
    return {{"type", "number"}, {"minimum", -most}, {"maximum", most}};
}

// n is the greatest length and minimum the least: (4, 3) accepts three or four numbers, (3, 3)
// exactly three.
json FloatsSchema(size_t n, size_t minimum) {
    return {
        {"type", "array"}, {"items", NumberSchema(true)}, {"minItems", minimum}, {"maxItems", n}};
}

// JSON Schema patterns match anywhere in a string, so ^ and $ are needed to hold the text to
// exactly six or eight hex digits, as in "#ff8000" or "#ff800080".
json ColorSchema() {
    return {{"anyOf",
             {{{"type", "string"},
               {"pattern", "^#[0-9a-fA-F]{6}([0-9a-fA-F]{2})?$"},
               {"description", "\"#rrggbb\" or \"#rrggbbaa\""}},
              FloatsSchema(4, 3)}}};
}

// The array's length tells the two forms apart, three numbers or four, so no value fits both. That
// a quaternion must not be zero is stated only in its description.
json RotationSchema() {
    json euler = FloatsSchema(3, 3);
    euler["description"] = "Euler angles in degrees, [x, y, z]";
    json quaternion = FloatsSchema(4, 4);
    quaternion["description"] = "a quaternion [x, y, z, w], not zero";
    return {{"anyOf", {euler, quaternion}}};
}

// Either null or an object whose single key is "ref"; an {"asset"} object in such a field is
// marked as wrong.
json RefSchema() {
    return {{"anyOf",
             {{{"type", "null"}},
              {{"type", "object"},
               {"properties",
                {{"ref",
                  {{"type", "string"},
                   {"description",
                    "the path of an object of the same file from its root "
                    "(Body/Top); in a scene, from a root object's name"}}}}},
               {"required", json::array({"ref"})},
               {"additionalProperties", false}}}}};
}

// The same shape as RefSchema under a different key, so the two kinds of reference cannot be
// swapped unnoticed.
json AssetRefSchema() {
    return {{"anyOf",
             {{{"type", "null"}},
              {{"type", "object"},
               {"properties",
                {{"asset",
                  {{"type", "string"},
                   {"description", "the asset path of a template (Monsters/Monster4)"}}}}},
               {"required", json::array({"asset"})},
               {"additionalProperties", false}}}}};
}

json EnumSchema(const std::string_view* names, size_t count) {
    json list = json::array();
    for (size_t i = 0; i < count; ++i) list.push_back(std::string(names[i]));
    // Three names allow the indices 0 to 2. The test for zero is needed because count is unsigned,
    // and 0 - 1 would wrap to the largest size_t.
    return {{"anyOf",
             {{{"type", "string"}, {"enum", std::move(list)}},
              WholeSchema(0, count == 0 ? 0 : count - 1)}}};
}

}  // namespace detail
}  // namespace engine
