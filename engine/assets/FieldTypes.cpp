/*
 * Turns JSON values into C++ fields and back, and copies, checks and describes those fields.
 * LoadFields takes each key of an object through the field's rule and then its FieldType, which
 * calls the shared value loaders; records and lists call back into the same path for what they
 * hold. Loading stops at the first bad value with a ContentError, while checking collects messages
 * in CheckContext::errors and goes on. Field types are stateless about the field: they receive a
 * void pointer, so each must be paired with a field of exactly its C++ type. Asset references stay
 * unloaded until Root() is called, which needs a current AssetDatabase.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"

namespace engine {

// Throws, so it does not return: callers go on to use the value as already validated, without a
// return after the call.
void LoadContext::Fail(const std::string& message) const {
    throw ContentError(file, Pointer(), message);
}

// Joins the path segments into a JSON pointer: "parts", "0", "a/b" gives "/parts/0/a~1b". At the
// top level the result is empty, and ContentError then leaves the pointer out of its message.
std::string LoadContext::Pointer() const {
    std::string out;
    for (const std::string& segment : _path) {
        out += '/';
        // JSON pointer escapes: '~' as ~0 and '/' as ~1.
        for (char ch : segment) {
            if (ch == '~')
                out += "~0";
            else if (ch == '/')
                out += "~1";
            else
                out += ch;
        }
    }
    // The escapes are made one character at a time, so the '~' of a written "~1" is not escaped a
    // second time.
    return out;
}

// Wording for the "got ..." half of error messages. The kind follows how the number is stored, so
// 2 is "a whole number" but 2.0 is "a number".
std::string JsonKind(const nlohmann::json& value) {
    switch (value.type()) {
        case nlohmann::json::value_t::null:
            return "null";
        case nlohmann::json::value_t::boolean:
            return "a boolean";
        case nlohmann::json::value_t::number_integer:
        case nlohmann::json::value_t::number_unsigned:
            return "a whole number";
        case nlohmann::json::value_t::number_float:
            return "a number";
        case nlohmann::json::value_t::string:
            return "a string";
        case nlohmann::json::value_t::array:
            return "an array";
        case nlohmann::json::value_t::object:
            return "an object";
        default:
            return "an unsupported value";
    }
}

// Walks the keys of the object, not the declared fields, so a field the object does not mention
// keeps the value it already had. Fields are written as they are reached: when a later key fails,
// the earlier ones have already changed.
void LoadFields(const std::vector<FieldEntry>& fields, const nlohmann::json& object,
                LoadContext& ctx, std::span<const std::string_view> skip) {
    if (!object.is_object()) ctx.Fail("expected an object, got " + JsonKind(object));
    for (const auto& item : object.items()) {
        const std::string& key = item.key();
        const nlohmann::json& value = item.value();
        // Keys in `skip` belong to the caller and are passed over before the lookup, otherwise
        // they would be reported as unknown fields.
        if (std::find(skip.begin(), skip.end(), key) != skip.end()) continue;
        auto it = std::find_if(fields.begin(), fields.end(),
                               [&key](const FieldEntry& f) { return key == f.name; });
        // Opened before the unknown-field test so that this error, too, points at the key itself.
        LoadContext::Scope scope(ctx, key);
        if (it == fields.end()) ctx.Fail("unknown field \"" + key + "\"");
        // The rule looks at the raw JSON before the field is written, so a value out of range
        // never reaches the field. A value of the wrong kind may pass the rule; the type's Load is
        // what refuses it.
        if (!it->rule.empty()) CheckRule(it->rule, value, ctx);
        it->type->Load(it->field, value, ctx);
    }
}

// Applies one rule to whatever the value holds: arrays are searched to any depth, with the index
// added to the error's pointer. Booleans, nulls and objects match no branch and pass. For strings
// the list of file kinds takes precedence over the `name` flag.
void CheckRule(const FieldRule& rule, const nlohmann::json& value, LoadContext& ctx) {
    if (value.is_array()) {
        for (size_t i = 0; i < value.size(); ++i) {
            LoadContext::Scope scope(ctx, std::to_string(i));
            CheckRule(rule, value[i], ctx);
        }
    } else if (value.is_number()) {
        const double v = value.get<double>();
        // Both ends are inclusive. The test is negated so that a NaN, for which both comparisons
        // are false, is refused as well.
        if (!(v >= rule.min && v <= rule.max))
            ctx.Fail("number " + value.dump() + " out of range: accepts " +
                     detail::FormatNumber(rule.min) + " to " + detail::FormatNumber(rule.max));
    } else if (value.is_string() && !rule.files.empty()) {
        const std::string& path = value.get_ref<const std::string&>();
        // An empty path means no file and is accepted.
        if (path.empty()) return;
        // The database doing the loading comes first; the current one is only a fallback. With
        // neither, the form of the path can be checked but not the file behind it.
        const AssetDatabase* db = ctx.assets ? ctx.assets : AssetDatabase::Current();
        if (!db) {
            if (std::string why = AssetDatabase::CheckPath(path); !why.empty()) ctx.Fail(why);
            return;
        }
        if (std::string why = db->CheckFile(path, rule.files); !why.empty()) ctx.Fail(why);
    } else if (value.is_string() && rule.name) {
        const std::string& path = value.get_ref<const std::string&>();
        if (path.empty()) return;
        if (std::string why = AssetDatabase::CheckPath(path); !why.empty()) ctx.Fail(why);
    }
}

// Pairs the fields by position, not by name, so both lists must come from the same declaration in
// the same order. Each Copy casts its two pointers to one C++ type, and a mismatched pair would be
// read as the wrong type.
void CopyFields(const std::vector<FieldEntry>& dst, const std::vector<FieldEntry>& src,
                const CloneContext& ctx) {
    const size_t n = std::min(dst.size(), src.size());
    for (size_t i = 0; i < n; ++i) dst[i].type->Copy(dst[i].field, src[i].field, ctx);
}

nlohmann::json DumpFields(const std::vector<FieldEntry>& fields) {
    nlohmann::json out = nlohmann::json::object();
    for (const FieldEntry& f : fields) out[f.name] = f.type->Dump(f.field);
    return out;
}

// Extends ctx.where for each field and restores it at the end. A record calls this again for its
// own fields, so "Monster" grows to "Monster.stats" and then "Monster.stats.hp"; building from the
// saved `where` keeps one field's name out of the next.
void CheckFields(const std::vector<FieldEntry>& fields, CheckContext& ctx) {
    const std::string where = ctx.where;
    for (const FieldEntry& f : fields) {
        ctx.where = where + "." + f.name;
        f.type->Check(f.field, ctx);
    }
    ctx.where = where;
}

// Uses the remembered root if it still yields an object, otherwise loads by path and remembers the
// result, which is why _root is mutable. Without a current database nothing is remembered, so a
// later call tries again. A ContentError from loading passes through to the caller.
GameObject* AssetRefBase::Root() const {
    if (GameObject* root = _root.Get()) return root;
    if (path.empty()) return nullptr;
    AssetDatabase* db = AssetDatabase::Current();
    if (!db) return nullptr;
    GameObject* root = db->LoadTemplate(path);
    _root = Ref<GameObject>(root);
    return root;
}

// The root is kept directly, so the reference works at once without a load. With no current
// database the path is left empty.
void AssetRefBase::SetTemplate(const Object*, GameObject* root) {
    _root = Ref<GameObject>(root);
    AssetDatabase* db = AssetDatabase::Current();
    path = db ? db->PathOf(root) : std::string{};
}

namespace detail {

// "%g" keeps six significant digits, so 1234567 reads as 1.23457e+06; the text is for messages and
// not for storing values. Its longest output fits well within the 32 characters.
std::string FormatNumber(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Checks the path but does not load the template. Loading it here would follow references from
// template to template, and two that name each other would never finish.
void LoadAssetRef(AssetRefBase& ref, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_null()) {
        ref = AssetRefBase{};
        return;
    }
    // Exactly one key is allowed, so a misspelt extra key is an error. The order of the tests
    // matters: indexing a const JSON object by a key it lacks is undefined, so contains() has to
    // come before j["asset"].
    if (!j.is_object() || j.size() != 1 || !j.contains("asset") || !j["asset"].is_string())
        ctx.Fail("expected {\"asset\": \"path\"} or null, got " + JsonKind(j));
    const std::string path = j["asset"].get<std::string>();
    if (std::string why = AssetDatabase::CheckPath(path); !why.empty()) ctx.Fail(why);
    // Whether the asset exists can be asked only when the context carries a database; otherwise a
    // wrong path shows up on first use or in CheckAssetRef.
    if (ctx.assets && !ctx.assets->Exists(path)) ctx.Fail("no asset at '" + path + "'");
    // Replaces the remembered root along with the path. Setting the path alone would leave Root()
    // returning the earlier template.
    ref = AssetRefBase{path};
}

nlohmann::json DumpAssetRef(const AssetRefBase& ref) {
    if (ref.path.empty()) return nullptr;
    return {{"asset", ref.path}};
}

// Here the template really is loaded, as its components cannot be known from the path. A
// ContentError from the load becomes one more entry in ctx.errors, so the remaining fields are
// still checked.
void CheckAssetRef(const AssetRefBase& ref, CheckContext& ctx, bool (*hasType)(GameObject*),
                   const char* typeLabel) {
    if (ref.path.empty()) return;
    try {
        GameObject* root = ref.Root();
        if (!root)
            ctx.errors.push_back(ctx.where + ": no asset at '" + ref.path + "'");
        else if (!hasType(root))
            ctx.errors.push_back(ctx.where + ": the template '" + ref.path + "' lacks " +
                                 typeLabel);
    } catch (const ContentError& e) {
        // The text already names the broken template's file and the place in it, which is where
        // the correction belongs.
        ctx.errors.push_back(e.what());
    }
}

// Null means no target and returns nullptr; any other return is a found object, since a path that
// leads nowhere fails.
GameObject* LoadRefTarget(const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_null()) return nullptr;
    if (!j.is_object() || j.size() != 1 || !j.contains("ref") || !j["ref"].is_string())
        ctx.Fail("expected {\"ref\": \"path\"} or null, got " + JsonKind(j));
    const std::string path = j["ref"].get<std::string>();
    // A context without a resolver finds nothing, so any non-null reference then fails as
    // dangling.
    GameObject* target = ctx.resolveRef ? ctx.resolveRef(path) : nullptr;
    if (!target) ctx.Fail("dangling reference: nothing at '" + path + "'");
    return target;
}

nlohmann::json DumpRefTarget(const Object* target) {
    if (!target) return nullptr;
    if (const auto* go = dynamic_cast<const GameObject*>(target))
        return {{"ref", go->transform()->Path()}};
    if (const auto* c = dynamic_cast<const Component*>(target))
        return {{"ref", c->transform()->Path()}, {"type", std::string(c->typeName())}};
    return nullptr;
}

float LoadNumber(const nlohmann::json& j, LoadContext& ctx) {
    const double v = LoadDouble(j, ctx);
    // Past the largest float the value would be stored as infinity.
    if (!(std::fabs(v) <= double(std::numeric_limits<float>::max())))
        ctx.Fail("number " + FormatNumber(v) + " out of range: accepts -3.4e38 to 3.4e38");
    return static_cast<float>(v);
}

// Whole numbers are accepted as well: 5 loads as 5.0.
double LoadDouble(const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_number()) ctx.Fail("expected a number, got " + JsonKind(j));
    const double v = j.get<double>();
    if (!std::isfinite(v)) ctx.Fail("expected a finite number");
    return v;
}

// Returns the value as 64 bits rather than always as a signed number: for an unsigned 64-bit
// field, 18446744073709551615 comes back as -1, and the cast in StoreWhole turns it into the
// maximum again. Callers must therefore not compare the result with zero to find the sign.
int64_t LoadWhole(const nlohmann::json& j, LoadContext& ctx, int64_t min, uint64_t max) {
    // 2.0 is a whole number too, as the schema says: written with a point, read as its integer.
    if (j.is_number_float()) {
        const double d = j.get<double>();
        if (!std::isfinite(d) || std::floor(d) != d)
            ctx.Fail("expected a whole number, got " + JsonKind(j));
        // (2^64 and up: past every unsigned bound, which as doubles would round up to 2^64.)
        if (d < double(min) || d > double(max) || d >= 18446744073709551616.0)
            ctx.Fail("number " + j.dump() + " out of range: accepts " + std::to_string(min) +
                     " to " + std::to_string(max));
        // Non-negative values go through uint64_t because a double of 2^63 or more, valid in an
        // unsigned field, does not fit int64_t, and such a direct conversion is undefined.
        return d < 0 ? static_cast<int64_t>(d) : static_cast<int64_t>(static_cast<uint64_t>(d));
    }
    if (!j.is_number_integer()) ctx.Fail("expected a whole number, got " + JsonKind(j));
    // Non-negative numbers arrive unsigned: read as signed, 2^64 - 1 would wrap to -1.
    bool inside;
    int64_t v;
    if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        inside = u <= max;
        v = static_cast<int64_t>(u);
        // `min` is signed, so it is compared only when positive; cast to unsigned, a minimum of
        // -128 would become a huge number and refuse everything below it.
        if (inside && min > 0 && u < uint64_t(min)) inside = false;
    } else {
        v = j.get<int64_t>();
        // Takes negative numbers, and non-negative ones that were stored as signed. v < 0 is
        // tested before the cast, which would turn -1 into 2^64 - 1. For limits of -128 and 127,
        // -5 passes on its sign and 200 fails against max.
        inside = v >= min && (v < 0 || uint64_t(v) <= max);
    }
    if (!inside)
        ctx.Fail("number " + j.dump() + " out of range: accepts " + std::to_string(min) + " to " +
                 std::to_string(max));
    return v;
}

// `out` must have room for `n` floats. When fewer are given, down to `minimum`, the rest of `out`
// is left untouched, so the caller fills in defaults first.
void LoadFloats(float* out, size_t n, const nlohmann::json& j, LoadContext& ctx, size_t minimum) {
    if (!j.is_array() || j.size() < minimum || j.size() > n)
        ctx.Fail("expected an array of " + std::to_string(n) + " numbers, got " + JsonKind(j));
    for (size_t i = 0; i < j.size(); ++i) {
        LoadContext::Scope scope(ctx, std::to_string(i));
        out[i] = LoadNumber(j[i], ctx);
    }
}

// Accepts hex text or an array. Hex digits are scaled from 0..255 to 0..1, so "#ff8000" becomes 1,
// 0.502, 0 with alpha 1. Array numbers are taken as written, with no scaling and no limit to 1.
Color LoadColor(const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        int used = 0;
        // %n stores how many characters were read but is not counted in sscanf's result, hence 3
        // and 4 for the two forms. The short form leaves `a` at 255, fully opaque.
        const bool ok =
            (s.size() == 7 && std::sscanf(s.c_str(), "#%2x%2x%2x%n", &r, &g, &b, &used) == 3 &&
             used == 7) ||
            (s.size() == 9 &&
             std::sscanf(s.c_str(), "#%2x%2x%2x%2x%n", &r, &g, &b, &a, &used) == 4 && used == 9);
        if (!ok) ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
    // The fourth 1 is the alpha of a three-number colour, which LoadFloats does not write.
    float v[4] = {1, 1, 1, 1};
    if (!j.is_array() || j.size() < 3 || j.size() > 4)
        ctx.Fail("expected a colour [r,g,b] or [r,g,b,a], got " + JsonKind(j));
    LoadFloats(v, 4, j, ctx, 3);
    return {v[0], v[1], v[2], v[3]};
}

namespace {

using json = nlohmann::json;

// One class serves all the fixed-layout kinds, with _kind choosing the cast of the void pointer. A
// kind added to PlainKind needs a case in each switch here, an entry in the table of
// PlainFieldType and a branch in FieldTypeOf.
class PlainKindType final : public FieldType {
public:
    explicit PlainKindType(PlainKind kind) : _kind(kind) {}

    void Load(void* field, const json& j, LoadContext& ctx) const override {
        switch (_kind) {
            case PlainKind::Bool:
                if (!j.is_boolean()) ctx.Fail("expected true or false, got " + JsonKind(j));
                *static_cast<bool*>(field) = j.get<bool>();
                return;
            case PlainKind::Float:
                *static_cast<float*>(field) = LoadNumber(j, ctx);
                return;
            case PlainKind::Double:
                *static_cast<double*>(field) = LoadDouble(j, ctx);
                return;
            case PlainKind::String:
                if (!j.is_string()) ctx.Fail("expected a string, got " + JsonKind(j));
                *static_cast<std::string*>(field) = j.get<std::string>();
                return;
            case PlainKind::Vec2:
                // Writes through the address of x as an array, relying on glm keeping the
                // components of a vector as consecutive floats.
                LoadFloats(&static_cast<glm::vec2*>(field)->x, 2, j, ctx, 2);
                return;
            case PlainKind::Vec3:
                LoadFloats(&static_cast<glm::vec3*>(field)->x, 3, j, ctx, 3);
                return;
            case PlainKind::Vec4:
                LoadFloats(&static_cast<glm::vec4*>(field)->x, 4, j, ctx, 4);
                return;
            case PlainKind::Quat: {
                auto& f = *static_cast<glm::quat*>(field);
                // Four numbers are a quaternion in the order x, y, z, w, so [0, 0, 0, 1] is no
                // rotation. The glm constructor takes w first, hence v[3] in front.
                if (j.is_array() && j.size() == 4) {
                    float v[4];
                    LoadFloats(v, 4, j, ctx, 4);
                    const glm::quat q(v[3], v[0], v[1], v[2]);
                    // A zero (or vanishing) quaternion has no direction to normalise to.
                    if (!(glm::length(q) > 1e-6f))
                        ctx.Fail("a rotation quaternion may not be zero");
                    // Content need not be of unit length: [0, 0, 0, 2] is stored as [0, 0, 0, 1].
                    f = glm::normalize(q);
                } else {
                    // Anything else is read as three Euler angles, so a value that is neither form
                    // gets the error for an array of 3 numbers.
                    glm::vec3 e;
                    LoadFloats(&e.x, 3, j, ctx, 3);
                    f = QuatFromEuler(e);
                }
                return;
            }
            case PlainKind::Color:
                *static_cast<Color*>(field) = LoadColor(j, ctx);
                return;
        }
    }

    void Copy(void* dst, const void* src, const CloneContext&) const override {
        switch (_kind) {
            case PlainKind::Bool:
                return AssignValue<bool>(dst, src);
            case PlainKind::Float:
                return AssignValue<float>(dst, src);
            case PlainKind::Double:
                return AssignValue<double>(dst, src);
            case PlainKind::String:
                return AssignValue<std::string>(dst, src);
            case PlainKind::Vec2:
                return AssignValue<glm::vec2>(dst, src);
            case PlainKind::Vec3:
                return AssignValue<glm::vec3>(dst, src);
            case PlainKind::Vec4:
                return AssignValue<glm::vec4>(dst, src);
            case PlainKind::Quat:
                return AssignValue<glm::quat>(dst, src);
            case PlainKind::Color:
                return AssignValue<Color>(dst, src);
        }
    }

    json Dump(const void* field) const override {
        switch (_kind) {
            case PlainKind::Bool:
                return *static_cast<const bool*>(field);
            case PlainKind::Float:
                return *static_cast<const float*>(field);
            case PlainKind::Double:
                return *static_cast<const double*>(field);
            case PlainKind::String:
                return *static_cast<const std::string*>(field);
            case PlainKind::Vec2: {
                const auto& f = *static_cast<const glm::vec2*>(field);
                return {f.x, f.y};
            }
            case PlainKind::Vec3: {
                const auto& f = *static_cast<const glm::vec3*>(field);
                return {f.x, f.y, f.z};
            }
            case PlainKind::Vec4: {
                const auto& f = *static_cast<const glm::vec4*>(field);
                return {f.x, f.y, f.z, f.w};
            }
            case PlainKind::Quat: {
                // Written as Euler angles whichever form was loaded, so a quaternion in content
                // comes back as three numbers.
                const glm::vec3 e = EulerFromQuat(*static_cast<const glm::quat*>(field));
                return {e.x, e.y, e.z};
            }
            case PlainKind::Color: {
                const auto& f = *static_cast<const Color*>(field);
                return {f.r, f.g, f.b, f.a};
            }
        }
        return nullptr;
    }

    void Check(const void*, CheckContext&) const override {}

    // Follows Load case by case: a value the schema allows is one Load takes in, the field's
    // rule aside (the visitor adds it).
    json Schema(const void*) const override {
        switch (_kind) {
            case PlainKind::Bool:
                return {{"type", "boolean"}};
            case PlainKind::Float:
                return NumberSchema(true);
            case PlainKind::Double:
                return NumberSchema(false);
            case PlainKind::String:
                return {{"type", "string"}};
            case PlainKind::Vec2:
                return FloatsSchema(2, 2);
            case PlainKind::Vec3:
                return FloatsSchema(3, 3);
            case PlainKind::Vec4:
                return FloatsSchema(4, 4);
            case PlainKind::Quat:
                return RotationSchema();
            case PlainKind::Color:
                return ColorSchema();
        }
        return nullptr;
    }

private:
    PlainKind _kind;
};

}  // namespace

// The table is indexed by the enumerator's value and must follow the order of PlainKind, from Bool
// at 0 to Color at 8. Two entries out of order would make a field load through the wrong cast. The
// objects are static, so the returned reference stays valid for other field types to hold.
const FieldType& PlainFieldType(PlainKind kind) {
    static const PlainKindType types[] = {
        PlainKindType(PlainKind::Bool),   PlainKindType(PlainKind::Float),
        PlainKindType(PlainKind::Double), PlainKindType(PlainKind::String),
        PlainKindType(PlainKind::Vec2),   PlainKindType(PlainKind::Vec3),
        PlainKindType(PlainKind::Vec4),   PlainKindType(PlainKind::Quat),
        PlainKindType(PlainKind::Color)};
    return types[static_cast<size_t>(kind)];
}

// _min and _max are the limits of the field's C++ type, so the range is tested before _store casts
// the value down to it.
void WholeFieldType::Load(void* field, const nlohmann::json& j, LoadContext& ctx) const {
    _store(field, LoadWhole(j, ctx, _min, _max));
}
void WholeFieldType::Copy(void* dst, const void* src, const CloneContext&) const {
    _store(dst, _read(src));
}
// Large unsigned values are read back as negative: the maximum of an unsigned 64-bit field arrives
// as -1 and the cast writes it as 18446744073709551615.
nlohmann::json WholeFieldType::Dump(const void* field) const {
    const int64_t v = _read(field);
    if (_dumpUnsigned) return static_cast<uint64_t>(v);
    return v;
}
void WholeFieldType::Check(const void*, CheckContext&) const {}
nlohmann::json WholeFieldType::Schema(const void*) const {
    return WholeSchema(_min, _max);
}

// The position of a name is stored as the enumerator's value, so the enum has to count up from 0
// in the same order as its names. Names must match exactly, including case. With three names, the
// numbers 0 to 2 are accepted.
void NamedEnumFieldType::Load(void* field, const nlohmann::json& j, LoadContext& ctx) const {
    if (j.is_string()) {
        for (size_t i = 0; i < _count; ++i)
            if (_names[i] == j.get<std::string>()) {
                _store(field, int64_t(i));
                return;
            }
        ctx.Fail("unknown value \"" + j.get<std::string>() + "\"");
    }
    if (!j.is_number_integer()) ctx.Fail("expected a name or a whole number, got " + JsonKind(j));
    // Only the declared values: a number past them would name no value at all.
    _store(field, LoadWhole(j, ctx, 0, int64_t(_count) - 1));
}
void NamedEnumFieldType::Copy(void* dst, const void* src, const CloneContext&) const {
    _store(dst, _read(src));
}
nlohmann::json NamedEnumFieldType::Dump(const void* field) const {
    const int64_t v = _read(field);
    // A negative value becomes a huge index here, so the one comparison below covers both ends. A
    // value without a name is written as its number.
    const auto i = static_cast<size_t>(v);
    if (i < _count) return std::string(_names[i]);
    return v;
}
void NamedEnumFieldType::Check(const void*, CheckContext&) const {}
nlohmann::json NamedEnumFieldType::Schema(const void*) const {
    return EnumSchema(_names, _count);
}

// For null, `go` is nullptr and _set clears the field and returns true, so the failure message
// only reads go->name of a real object.
void RefFieldType::Load(void* field, const nlohmann::json& j, LoadContext& ctx) const {
    GameObject* go = LoadRefTarget(j, ctx);
    if (!_set(field, go))
        ctx.Fail("the object '" + go->name + "' has no component of the referenced type");
}
// A plain assignment would leave the clone pointing into the object it was copied from; _remap
// passes the target through the clone context first.
void RefFieldType::Copy(void* dst, const void* src, const CloneContext& ctx) const {
    _remap(dst, src, ctx);
}
nlohmann::json RefFieldType::Dump(const void* field) const {
    return DumpRefTarget(_get(field));
}
void RefFieldType::Check(const void*, CheckContext&) const {}
nlohmann::json RefFieldType::Schema(const void*) const {
    return RefSchema();
}

void AssetRefFieldType::Load(void* field, const nlohmann::json& j, LoadContext& ctx) const {
    LoadAssetRef(*_base(field), j, ctx);
}
// Assigned whole, without remapping: the target is a shared template, not part of the tree being
// cloned. A root already loaded is carried over with the path.
void AssetRefFieldType::Copy(void* dst, const void* src, const CloneContext&) const {
    _assign(dst, src);
}
nlohmann::json AssetRefFieldType::Dump(const void* field) const {
    return DumpAssetRef(*_base(const_cast<void*>(field)));
}
// May load the template and remember its root in the field, even though the field is passed as
// const.
void AssetRefFieldType::Check(const void* field, CheckContext& ctx) const {
    CheckAssetRef(*_base(const_cast<void*>(field)), ctx, _hasTarget, "the referenced component");
}
nlohmann::json AssetRefFieldType::Schema(const void*) const {
    return AssetRefSchema();
}

// Replaces the whole list instead of merging into it: two entries in content leave two elements,
// whatever was there before.
void VectorFieldType::Load(void* field, const nlohmann::json& j, LoadContext& ctx) const {
    if (!j.is_array()) ctx.Fail("expected an array, got " + JsonKind(j));
    // The callback is a plain function pointer and cannot capture, so what it needs travels
    // through `user`. The build call finishes before this local goes away.
    struct Loading {
        const FieldType& element;
        const nlohmann::json& j;
        LoadContext& ctx;
    } loading{_element, j, ctx};
    // Elements load into a fresh list that is moved in only once all have succeeded, so an error
    // in the third element leaves the field as it was.
    _access.build(
        field, j.size(),
        [](void* element, size_t i, void* user) {
            auto& l = *static_cast<Loading*>(user);
            LoadContext::Scope scope(l.ctx, std::to_string(i));
            l.element.Load(element, l.j[i], l.ctx);
        },
        &loading);
}
// The resize comes before any element address is taken, because growing a vector can move its
// storage. Elements are copied through their own FieldType so that references inside a list are
// remapped too.
void VectorFieldType::Copy(void* dst, const void* src, const CloneContext& ctx) const {
    void* from = const_cast<void*>(src);
    const size_t n = _access.size(src);
    _access.resize(dst, n);
    for (size_t i = 0; i < n; ++i) _element.Copy(_access.at(dst, i), _access.at(from, i), ctx);
}
nlohmann::json VectorFieldType::Dump(const void* field) const {
    void* list = const_cast<void*>(field);
    nlohmann::json out = nlohmann::json::array();
    for (size_t i = 0; i < _access.size(field); ++i)
        out.push_back(_element.Dump(_access.at(list, i)));
    return out;
}
// Elements are reported under the list's own name, without an index; for a list of records the
// name of the inner field is added.
void VectorFieldType::Check(const void* field, CheckContext& ctx) const {
    void* list = const_cast<void*>(field);
    for (size_t i = 0; i < _access.size(field); ++i) _element.Check(_access.at(list, i), ctx);
}
nlohmann::json VectorFieldType::Schema(const void*) const {
    // Through the element's FieldType, so that a type with its own (a sound clip) is described as
    // it loads; a record is asked for its fields on a fresh instance.
    struct Describing {
        const FieldType& element;
        nlohmann::json items;
    } describing{_element, nullptr};
    // Uses a default-constructed element, so the schema does not depend on what the list holds and
    // works for an empty one. The element exists only during the callback, so the result is
    // carried out in `describing`.
    _access.withFresh(
        [](const void* element, void* user) {
            auto& d = *static_cast<Describing*>(user);
            d.items = d.element.Schema(element);
        },
        &describing);
    return {{"type", "array"}, {"items", std::move(describing.items)}};
}

// The record lists its own fields with their addresses, and LoadFields fills them. Keys that are
// absent keep the record's values, which inside a list are those of a new element.
void RecordFieldType::Load(void* field, const nlohmann::json& j, LoadContext& ctx) const {
    if (!j.is_object()) ctx.Fail("expected an object, got " + JsonKind(j));
    FieldCollector fields;
    _declare(field, fields);
    LoadFields(fields.entries, j, ctx);
}
// Both sides are declared by the same Fields(), which gives CopyFields the matching order it
// needs, provided that Fields() does not vary its list with the record's values. The const_cast is
// there because Fields() is not const; the source is only read.
void RecordFieldType::Copy(void* dst, const void* src, const CloneContext& ctx) const {
    FieldCollector d, s;
    _declare(dst, d);
    _declare(const_cast<void*>(src), s);
    CopyFields(d.entries, s.entries, ctx);
}
nlohmann::json RecordFieldType::Dump(const void* field) const {
    FieldCollector fields;
    _declare(const_cast<void*>(field), fields);
    return DumpFields(fields.entries);
}
void RecordFieldType::Check(const void* field, CheckContext& ctx) const {
    FieldCollector fields;
    _declare(const_cast<void*>(field), fields);
    CheckFields(fields.entries, ctx);
}
// Fields() is a member function, so even describing a record needs a live instance in `field`.
nlohmann::json RecordFieldType::Schema(const void* field) const {
    return RecordSchema([this, field](FieldVisitor& v) { _declare(const_cast<void*>(field), v); });
}

}  // namespace detail
}  // namespace engine
