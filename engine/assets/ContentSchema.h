// ContentSchema: a JSON Schema (draft 2020-12) of the content files, templates and scenes (see
// AssetDatabase.h), so that an editor completes and checks them while they are typed. It is made
// from what the loader itself uses: the object tree's keys from the database's own lists, the
// values from the FieldTypes that load them, and each registered component's fields from a
// SchemaVisitor run over a default-constructed instance. A new field or component type is in the
// schema as soon as it loads.
//
// What a schema cannot know is left to `--check-content`: that an asset path names a file, that a
// {"ref"} finds an object, and the catalogue's own rules.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"

namespace engine {

// Collects the schema of each visited field: a JSON object of them, keyed by field name.
class SchemaVisitor final : public FieldVisitor {
public:
    void Visit(const char* name, void* field, const FieldType& type,
               const FieldRule& rule) override;

    // {"type": "object", "properties": <the fields>, "additionalProperties": false}
    nlohmann::json ObjectSchema() const;
    const nlohmann::json& properties() const { return _properties; }

private:
    nlohmann::json _properties = nlohmann::json::object();
};

// `schema` narrowed as `rule` narrows what loads: its range on every number the value holds
// (alone, or in arrays), and the kinds of file a path names in the description of its strings.
nlohmann::json WithRule(nlohmann::json schema, const FieldRule& rule);

// The schema of a component entry of `type`: {"type": <its name>, "enabled": ..., <its fields>}.
nlohmann::json ComponentSchema(const ComponentType& type);

// The schema of every content file, with a component entry for each type in `registry`: under
// $defs, each type's entry by its name, the choice among them by "type" (component), the object
// tree node (node), a nested template's patch (patch) and a scene (scene).
nlohmann::json ContentSchema(const ComponentRegistry& registry);

}  // namespace engine
