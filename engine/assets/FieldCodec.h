// The FieldType of each supported C++ field type (see FieldVisitor.h). Included by it.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/assets/AssetRef.h"
#include "engine/core/Color.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace engine {

namespace detail {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsAssetRef : std::false_type {};
template <class T>
struct IsAssetRef<AssetRef<T>> : std::true_type {};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Element = T;
};
template <class T>
concept Record = requires(T& t, FieldVisitor& v) {
    t.Fields(v);
};
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    EnumNames(e);
};

void LoadAssetRef(AssetRefBase& ref, const nlohmann::json& j, LoadContext& ctx);
nlohmann::json DumpAssetRef(const AssetRefBase& ref);
void CheckAssetRef(const AssetRefBase& ref, CheckContext& ctx, bool (*hasType)(GameObject*),
                   const char* typeLabel);
GameObject* LoadRefTarget(const nlohmann::json& j, LoadContext& ctx);
nlohmann::json DumpRefTarget(const Object* target);
// "%g" of a number, for messages.
std::string FormatNumber(double v);
// A number that fits a float (finite, at most 3.4e38 either way).
float LoadNumber(const nlohmann::json& j, LoadContext& ctx);
double LoadDouble(const nlohmann::json& j, LoadContext& ctx);
// A whole number in [min, max]; the range is named in the error.
int64_t LoadWhole(const nlohmann::json& j, LoadContext& ctx, int64_t min, uint64_t max);
void LoadFloats(float* out, size_t n, const nlohmann::json& j, LoadContext& ctx, size_t minimum);
Color LoadColor(const nlohmann::json& j, LoadContext& ctx);

// Schemas of the values the loaders above accept.
nlohmann::json WholeSchema(int64_t min, uint64_t max);
nlohmann::json NumberSchema(bool singlePrecision);
// An array of `minimum` to `n` numbers.
nlohmann::json FloatsSchema(size_t n, size_t minimum);
nlohmann::json ColorSchema();
nlohmann::json RotationSchema();
nlohmann::json RefSchema();
nlohmann::json AssetRefSchema();
// Names, or their index: what a named enum's Load takes.
nlohmann::json EnumSchema(const std::string_view* names, size_t count);

template <class T>
void Load(T& f, const nlohmann::json& j, LoadContext& ctx);
template <class T>
nlohmann::json Dump(const T& f);
template <class T>
void Copy(T& dst, const T& src, const CloneContext& ctx);
template <class T>
void Check(const T& f, CheckContext& ctx);
template <class T>
nlohmann::json Schema(const T& f);

template <class T>
bool HasTarget(GameObject* root) {
    if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Transform>)
        return root != nullptr;
    else
        return root && root->GetComponent<T>() != nullptr;
}

template <class T>
void Load(T& f, const nlohmann::json& j, LoadContext& ctx) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) ctx.Fail("expected true or false, got " + JsonKind(j));
        f = j.get<bool>();
    } else if constexpr (NamedEnum<T>) {
        const auto names = EnumNames(T{});
        if (j.is_string()) {
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i] == j.get<std::string>()) {
                    f = static_cast<T>(i);
                    return;
                }
            ctx.Fail("unknown value \"" + j.get<std::string>() + "\"");
        }
        if (!j.is_number_integer())
            ctx.Fail("expected a name or a whole number, got " + JsonKind(j));
        // Only the declared values: a number past them would name no value at all.
        f = static_cast<T>(LoadWhole(j, ctx, 0, int64_t(names.size()) - 1));
    } else if constexpr (std::is_enum_v<T>) {
        using Base = std::underlying_type_t<T>;
        f = static_cast<T>(LoadWhole(j, ctx, int64_t(std::numeric_limits<Base>::min()),
                                     uint64_t(std::numeric_limits<Base>::max())));
    } else if constexpr (std::is_integral_v<T>) {
        f = static_cast<T>(LoadWhole(j, ctx, int64_t(std::numeric_limits<T>::min()),
                                     uint64_t(std::numeric_limits<T>::max())));
    } else if constexpr (std::is_same_v<T, double>) {
        f = LoadDouble(j, ctx);
    } else if constexpr (std::is_floating_point_v<T>) {
        f = static_cast<T>(LoadNumber(j, ctx));
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) ctx.Fail("expected a string, got " + JsonKind(j));
        f = j.get<std::string>();
    } else if constexpr (std::is_same_v<T, glm::vec2>) {
        LoadFloats(&f.x, 2, j, ctx, 2);
    } else if constexpr (std::is_same_v<T, glm::vec3>) {
        LoadFloats(&f.x, 3, j, ctx, 3);
    } else if constexpr (std::is_same_v<T, glm::vec4>) {
        LoadFloats(&f.x, 4, j, ctx, 4);
    } else if constexpr (std::is_same_v<T, glm::quat>) {
        if (j.is_array() && j.size() == 4) {
            float v[4];
            LoadFloats(v, 4, j, ctx, 4);
            const glm::quat q(v[3], v[0], v[1], v[2]);
            // A zero (or vanishing) quaternion has no direction to normalise to.
            if (!(glm::length(q) > 1e-6f)) ctx.Fail("a rotation quaternion may not be zero");
            f = glm::normalize(q);
        } else {
            glm::vec3 e;
            LoadFloats(&e.x, 3, j, ctx, 3);
            f = QuatFromEuler(e);
        }
    } else if constexpr (std::is_same_v<T, Color>) {
        f = LoadColor(j, ctx);
    } else if constexpr (IsRef<T>::value) {
        using Target = typename IsRef<T>::Target;
        GameObject* go = LoadRefTarget(j, ctx);
        if (!go) {
            f = T{};
            return;
        }
        if constexpr (std::is_same_v<Target, GameObject>) {
            f = T(go);
        } else if constexpr (std::is_same_v<Target, Transform>) {
            f = T(go->transform());
        } else {
            Target* c = go->GetComponent<Target>();
            if (!c)
                ctx.Fail("the object '" + go->name + "' has no component of the referenced type");
            f = T(c);
        }
    } else if constexpr (IsAssetRef<T>::value) {
        LoadAssetRef(f, j, ctx);
    } else if constexpr (IsVector<T>::value) {
        if (!j.is_array()) ctx.Fail("expected an array, got " + JsonKind(j));
        T list(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            LoadContext::Scope scope(ctx, std::to_string(i));
            Load(list[i], j[i], ctx);
        }
        f = std::move(list);
    } else if constexpr (Record<T>) {
        if (!j.is_object()) ctx.Fail("expected an object, got " + JsonKind(j));
        FieldCollector fields;
        f.Fields(fields);
        LoadFields(fields.entries, j, ctx);
    } else {
        static_assert(sizeof(T) == 0, "this type cannot be a content field");
    }
}

template <class T>
nlohmann::json Dump(const T& f) {
    if constexpr (NamedEnum<T>) {
        const auto names = EnumNames(T{});
        const auto i = static_cast<size_t>(f);
        if (i < names.size()) return std::string(names[i]);
        return static_cast<int64_t>(f);
    } else if constexpr (std::is_enum_v<T>) {
        return static_cast<int64_t>(f);
    } else if constexpr (std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
        return f;
    } else if constexpr (std::is_same_v<T, glm::vec2>) {
        return {f.x, f.y};
    } else if constexpr (std::is_same_v<T, glm::vec3>) {
        return {f.x, f.y, f.z};
    } else if constexpr (std::is_same_v<T, glm::vec4>) {
        return {f.x, f.y, f.z, f.w};
    } else if constexpr (std::is_same_v<T, glm::quat>) {
        const glm::vec3 e = EulerFromQuat(f);
        return {e.x, e.y, e.z};
    } else if constexpr (std::is_same_v<T, Color>) {
        return {f.r, f.g, f.b, f.a};
    } else if constexpr (IsRef<T>::value) {
        return DumpRefTarget(f.Get());
    } else if constexpr (IsAssetRef<T>::value) {
        return DumpAssetRef(f);
    } else if constexpr (IsVector<T>::value) {
        nlohmann::json out = nlohmann::json::array();
        for (const auto& e : f) out.push_back(Dump(e));
        return out;
    } else if constexpr (Record<T>) {
        FieldCollector fields;
        const_cast<T&>(f).Fields(fields);
        return DumpFields(fields.entries);
    }
}

template <class T>
void Copy(T& dst, const T& src, const CloneContext& ctx) {
    if constexpr (IsRef<T>::value) {
        using Target = typename IsRef<T>::Target;
        dst = T(static_cast<Target*>(ctx.Remap(src.Get())));
    } else if constexpr (IsVector<T>::value) {
        dst.resize(src.size());
        for (size_t i = 0; i < src.size(); ++i) Copy(dst[i], src[i], ctx);
    } else if constexpr (Record<T>) {
        FieldCollector d, s;
        dst.Fields(d);
        const_cast<T&>(src).Fields(s);
        CopyFields(d.entries, s.entries, ctx);
    } else {
        dst = src;
    }
}

template <class T>
void Check(const T& f, CheckContext& ctx) {
    if constexpr (IsAssetRef<T>::value) {
        using Target = std::remove_cvref_t<decltype(*f.Get())>;
        CheckAssetRef(f, ctx, &HasTarget<Target>, "the referenced component");
    } else if constexpr (IsVector<T>::value) {
        for (const auto& e : f) Check(e, ctx);
    } else if constexpr (Record<T>) {
        FieldCollector fields;
        const_cast<T&>(f).Fields(fields);
        CheckFields(fields.entries, ctx);
    }
}

// Follows Load case by case: a value the schema allows is one Load takes in, the field's rule
// aside (the visitor adds it).
template <class T>
nlohmann::json Schema(const T& f) {
    if constexpr (std::is_same_v<T, bool>) {
        return {{"type", "boolean"}};
    } else if constexpr (NamedEnum<T>) {
        const auto names = EnumNames(T{});
        return EnumSchema(names.data(), names.size());
    } else if constexpr (std::is_enum_v<T>) {
        using Base = std::underlying_type_t<T>;
        return WholeSchema(int64_t(std::numeric_limits<Base>::min()),
                           uint64_t(std::numeric_limits<Base>::max()));
    } else if constexpr (std::is_integral_v<T>) {
        return WholeSchema(int64_t(std::numeric_limits<T>::min()),
                           uint64_t(std::numeric_limits<T>::max()));
    } else if constexpr (std::is_same_v<T, double>) {
        return NumberSchema(false);
    } else if constexpr (std::is_floating_point_v<T>) {
        return NumberSchema(true);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return {{"type", "string"}};
    } else if constexpr (std::is_same_v<T, glm::vec2>) {
        return FloatsSchema(2, 2);
    } else if constexpr (std::is_same_v<T, glm::vec3>) {
        return FloatsSchema(3, 3);
    } else if constexpr (std::is_same_v<T, glm::vec4>) {
        return FloatsSchema(4, 4);
    } else if constexpr (std::is_same_v<T, glm::quat>) {
        return RotationSchema();
    } else if constexpr (std::is_same_v<T, Color>) {
        return ColorSchema();
    } else if constexpr (IsRef<T>::value) {
        return RefSchema();
    } else if constexpr (IsAssetRef<T>::value) {
        return AssetRefSchema();
    } else if constexpr (IsVector<T>::value) {
        // Through the element's FieldType, so that a type with its own (a sound clip) is described
        // as it loads; a record is asked for its fields on a fresh instance.
        using Element = typename IsVector<T>::Element;
        const Element element{};
        return {{"type", "array"}, {"items", FieldTypeOf<Element>().Schema(&element)}};
    } else if constexpr (Record<T>) {
        return RecordSchema([&f](FieldVisitor& v) { const_cast<T&>(f).Fields(v); });
    } else {
        static_assert(sizeof(T) == 0, "this type cannot be a content field");
    }
}

template <class T>
class FieldTypeImpl final : public FieldType {
public:
    void Load(void* field, const nlohmann::json& value, LoadContext& ctx) const override {
        detail::Load(*static_cast<T*>(field), value, ctx);
    }
    void Copy(void* dst, const void* src, const CloneContext& ctx) const override {
        detail::Copy(*static_cast<T*>(dst), *static_cast<const T*>(src), ctx);
    }
    nlohmann::json Dump(const void* field) const override {
        return detail::Dump(*static_cast<const T*>(field));
    }
    void Check(const void* field, CheckContext& ctx) const override {
        detail::Check(*static_cast<const T*>(field), ctx);
    }
    nlohmann::json Schema(const void* field) const override {
        return detail::Schema(*static_cast<const T*>(field));
    }
};

}  // namespace detail

template <class T>
const FieldType& FieldTypeOf() {
    static const detail::FieldTypeImpl<T> type;
    return type;
}

}  // namespace engine
