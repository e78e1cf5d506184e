#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"

namespace engine {

void LoadContext::Fail(const std::string& message) const {
    throw ContentError(file, Pointer(), message);
}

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
    return out;
}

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

void LoadFields(const std::vector<FieldEntry>& fields, const nlohmann::json& object,
                LoadContext& ctx, std::span<const std::string_view> skip) {
    if (!object.is_object()) ctx.Fail("expected an object, got " + JsonKind(object));
    for (const auto& item : object.items()) {
        const std::string& key = item.key();
        const nlohmann::json& value = item.value();
        if (std::find(skip.begin(), skip.end(), key) != skip.end()) continue;
        auto it = std::find_if(fields.begin(), fields.end(),
                               [&key](const FieldEntry& f) { return key == f.name; });
        LoadContext::Scope scope(ctx, key);
        if (it == fields.end()) ctx.Fail("unknown field \"" + key + "\"");
        if (!it->rule.empty()) CheckRule(it->rule, value, ctx);
        it->type->Load(it->field, value, ctx);
    }
}

void CheckRule(const FieldRule& rule, const nlohmann::json& value, LoadContext& ctx) {
    if (value.is_array()) {
        for (size_t i = 0; i < value.size(); ++i) {
            LoadContext::Scope scope(ctx, std::to_string(i));
            CheckRule(rule, value[i], ctx);
        }
    } else if (value.is_number()) {
        const double v = value.get<double>();
        if (!(v >= rule.min && v <= rule.max))
            ctx.Fail("number " + value.dump() + " out of range: accepts " +
                     detail::FormatNumber(rule.min) + " to " + detail::FormatNumber(rule.max));
    } else if (value.is_string() && !rule.files.empty()) {
        const std::string& path = value.get_ref<const std::string&>();
        if (path.empty()) return;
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

void CheckFields(const std::vector<FieldEntry>& fields, CheckContext& ctx) {
    const std::string where = ctx.where;
    for (const FieldEntry& f : fields) {
        ctx.where = where + "." + f.name;
        f.type->Check(f.field, ctx);
    }
    ctx.where = where;
}

GameObject* AssetRefBase::Root() const {
    if (GameObject* root = _root.Get()) return root;
    if (path.empty()) return nullptr;
    AssetDatabase* db = AssetDatabase::Current();
    if (!db) return nullptr;
    GameObject* root = db->LoadTemplate(path);
    _root = Ref<GameObject>(root);
    return root;
}

void AssetRefBase::SetTemplate(const Object*, GameObject* root) {
    _root = Ref<GameObject>(root);
    AssetDatabase* db = AssetDatabase::Current();
    path = db ? db->PathOf(root) : std::string{};
}

namespace detail {

std::string FormatNumber(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

void LoadAssetRef(AssetRefBase& ref, const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_null()) {
        ref = AssetRefBase{};
        return;
    }
    if (!j.is_object() || j.size() != 1 || !j.contains("asset") || !j["asset"].is_string())
        ctx.Fail("expected {\"asset\": \"path\"} or null, got " + JsonKind(j));
    const std::string path = j["asset"].get<std::string>();
    if (std::string why = AssetDatabase::CheckPath(path); !why.empty()) ctx.Fail(why);
    if (ctx.assets && !ctx.assets->Exists(path)) ctx.Fail("no asset at '" + path + "'");
    ref = AssetRefBase{path};
}

nlohmann::json DumpAssetRef(const AssetRefBase& ref) {
    if (ref.path.empty()) return nullptr;
    return {{"asset", ref.path}};
}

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
        ctx.errors.push_back(e.what());
    }
}

GameObject* LoadRefTarget(const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_null()) return nullptr;
    if (!j.is_object() || j.size() != 1 || !j.contains("ref") || !j["ref"].is_string())
        ctx.Fail("expected {\"ref\": \"path\"} or null, got " + JsonKind(j));
    const std::string path = j["ref"].get<std::string>();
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

double LoadDouble(const nlohmann::json& j, LoadContext& ctx) {
    if (!j.is_number()) ctx.Fail("expected a number, got " + JsonKind(j));
    const double v = j.get<double>();
    if (!std::isfinite(v)) ctx.Fail("expected a finite number");
    return v;
}

int64_t LoadWhole(const nlohmann::json& j, LoadContext& ctx, int64_t min, uint64_t max) {
    if (!j.is_number_integer()) ctx.Fail("expected a whole number, got " + JsonKind(j));
    // Non-negative numbers arrive unsigned: read as signed, 2^64 - 1 would wrap to -1.
    bool inside;
    int64_t v;
    if (j.is_number_unsigned()) {
        const uint64_t u = j.get<uint64_t>();
        inside = u <= max;
        v = static_cast<int64_t>(u);
        if (inside && min > 0 && u < uint64_t(min)) inside = false;
    } else {
        v = j.get<int64_t>();
        inside = v >= min && (v < 0 || uint64_t(v) <= max);
    }
    if (!inside)
        ctx.Fail("number " + j.dump() + " out of range: accepts " + std::to_string(min) + " to " +
                 std::to_string(max));
    return v;
}

void LoadFloats(float* out, size_t n, const nlohmann::json& j, LoadContext& ctx, size_t minimum) {
    if (!j.is_array() || j.size() < minimum || j.size() > n)
        ctx.Fail("expected an array of " + std::to_string(n) + " numbers, got " + JsonKind(j));
    for (size_t i = 0; i < j.size(); ++i) {
        LoadContext::Scope scope(ctx, std::to_string(i));
        out[i] = LoadNumber(j[i], ctx);
    }
}

Color LoadColor(const nlohmann::json& j, LoadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        int used = 0;
        const bool ok =
            (s.size() == 7 && std::sscanf(s.c_str(), "#%2x%2x%2x%n", &r, &g, &b, &used) == 3 &&
             used == 7) ||
            (s.size() == 9 &&
             std::sscanf(s.c_str(), "#%2x%2x%2x%2x%n", &r, &g, &b, &a, &used) == 4 && used == 9);
        if (!ok) ctx.Fail("expected a colour \"#rrggbb\" or \"#rrggbbaa\", got \"" + s + "\"");
        return {r / 255.f, g / 255.f, b / 255.f, a / 255.f};
    }
    float v[4] = {1, 1, 1, 1};
    if (!j.is_array() || j.size() < 3 || j.size() > 4)
        ctx.Fail("expected a colour [r,g,b] or [r,g,b,a], got " + JsonKind(j));
    LoadFloats(v, 4, j, ctx, 3);
    return {v[0], v[1], v[2], v[3]};
}

}  // namespace detail
}  // namespace engine
