// The FieldType of each supported C++ field type (see FieldVisitor.h). Included by it.
//
// A FieldType here knows its C++ type only through a few plain functions (store a whole number,
// reach an element, list a record's fields), so the JSON side of every kind of field is written
// once, in FieldTypes.cpp, and the sources that declare fields never compile the JSON library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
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
struct IsAssetRef<AssetRef<T>> : std::true_type {
    using Target = T;
};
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

// Loads one value outside any declared field (an object's own keys), as a field of its type.
template <class T>
void Load(T& f, const nlohmann::json& j, LoadContext& ctx);

template <class T>
bool HasTarget(GameObject* root) {
    if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Transform>)
        return root != nullptr;
    else
        return root && root->GetComponent<T>() != nullptr;
}

// The kinds of field. Each kind's members are in FieldTypes.cpp.

// Types of a fixed layout, copied as they are.
enum class PlainKind { Bool, Float, Double, String, Vec2, Vec3, Vec4, Quat, Color };
const FieldType& PlainFieldType(PlainKind kind);

// Integers and enums without names: a whole number in [min, max].
class WholeFieldType final : public FieldType {
public:
    using Store = void (*)(void* field, int64_t value);
    using Read = int64_t (*)(const void* field);
    // `dumpUnsigned`: the stored bits are written back as an unsigned number.
    WholeFieldType(int64_t min, uint64_t max, bool dumpUnsigned, Store store, Read read)
        : _min(min), _max(max), _dumpUnsigned(dumpUnsigned), _store(store), _read(read) {}
    void Load(void* field, const nlohmann::json& value, LoadContext& ctx) const override;
    void Copy(void* dst, const void* src, const CloneContext& ctx) const override;
    nlohmann::json Dump(const void* field) const override;
    void Check(const void* field, CheckContext& ctx) const override;
    nlohmann::json Schema(const void* field) const override;

private:
    int64_t _min;
    uint64_t _max;
    bool _dumpUnsigned;
    Store _store;
    Read _read;
};

// Enums that declare EnumNames: written by name, read by name or index.
class NamedEnumFieldType final : public FieldType {
public:
    using Store = WholeFieldType::Store;
    using Read = WholeFieldType::Read;
    // `names` outlives the field type (a constant of the enum's FieldTypeOf).
    NamedEnumFieldType(const std::string_view* names, size_t count, Store store, Read read)
        : _names(names), _count(count), _store(store), _read(read) {}
    void Load(void* field, const nlohmann::json& value, LoadContext& ctx) const override;
    void Copy(void* dst, const void* src, const CloneContext& ctx) const override;
    nlohmann::json Dump(const void* field) const override;
    void Check(const void* field, CheckContext& ctx) const override;
    nlohmann::json Schema(const void* field) const override;

private:
    const std::string_view* _names;
    size_t _count;
    Store _store;
    Read _read;
};

// Ref<T>: {"ref": "Body/Top"}, remapped into a clone.
class RefFieldType final : public FieldType {
public:
    using Get = Object* (*)(const void* field);
    // Points the field at `target` (none when nullptr); false when `target` lacks the type.
    using Set = bool (*)(void* field, GameObject* target);
    using Remap = void (*)(void* dst, const void* src, const CloneContext& ctx);
    RefFieldType(Get get, Set set, Remap remap) : _get(get), _set(set), _remap(remap) {}
    void Load(void* field, const nlohmann::json& value, LoadContext& ctx) const override;
    void Copy(void* dst, const void* src, const CloneContext& ctx) const override;
    nlohmann::json Dump(const void* field) const override;
    void Check(const void* field, CheckContext& ctx) const override;
    nlohmann::json Schema(const void* field) const override;

private:
    Get _get;
    Set _set;
    Remap _remap;
};

// AssetRef<T>: {"asset": "Monsters/Monster4"}, checked to lead to a template with a T.
class AssetRefFieldType final : public FieldType {
public:
    using Base = AssetRefBase* (*)(void* field);
    using Assign = void (*)(void* dst, const void* src);
    AssetRefFieldType(Base base, Assign assign, bool (*hasTarget)(GameObject*))
        : _base(base), _assign(assign), _hasTarget(hasTarget) {}
    void Load(void* field, const nlohmann::json& value, LoadContext& ctx) const override;
    void Copy(void* dst, const void* src, const CloneContext& ctx) const override;
    nlohmann::json Dump(const void* field) const override;
    void Check(const void* field, CheckContext& ctx) const override;
    nlohmann::json Schema(const void* field) const override;

private:
    Base _base;
    Assign _assign;
    bool (*_hasTarget)(GameObject*);
};

// std::vector of any field type: a JSON array, each element through the element's FieldType.
class VectorFieldType final : public FieldType {
public:
    struct Access {
        size_t (*size)(const void* list);
        void* (*at)(void* list, size_t i);
        void (*resize)(void* list, size_t n);
        // Fills a fresh list of `n` elements through `each`, then moves it into `list`; a throw
        // from `each` leaves `list` as it was.
        void (*build)(void* list, size_t n, void (*each)(void* element, size_t i, void* user),
                      void* user);
        // Calls `use` with a default-constructed element.
        void (*withFresh)(void (*use)(const void* element, void* user), void* user);
    };
    VectorFieldType(const FieldType& element, Access access) : _element(element), _access(access) {}
    void Load(void* field, const nlohmann::json& value, LoadContext& ctx) const override;
    void Copy(void* dst, const void* src, const CloneContext& ctx) const override;
    nlohmann::json Dump(const void* field) const override;
    void Check(const void* field, CheckContext& ctx) const override;
    nlohmann::json Schema(const void* field) const override;

private:
    const FieldType& _element;
    Access _access;
};

// A struct with its own Fields(): a JSON object of those fields.
class RecordFieldType final : public FieldType {
public:
    using Declare = void (*)(void* record, FieldVisitor& v);
    explicit RecordFieldType(Declare declare) : _declare(declare) {}
    void Load(void* field, const nlohmann::json& value, LoadContext& ctx) const override;
    void Copy(void* dst, const void* src, const CloneContext& ctx) const override;
    nlohmann::json Dump(const void* field) const override;
    void Check(const void* field, CheckContext& ctx) const override;
    nlohmann::json Schema(const void* field) const override;

private:
    Declare _declare;
};

template <class T>
void StoreWhole(void* field, int64_t value) {
    *static_cast<T*>(field) = static_cast<T>(value);
}
template <class T>
int64_t ReadWhole(const void* field) {
    return static_cast<int64_t>(*static_cast<const T*>(field));
}
template <class T>
void AssignValue(void* dst, const void* src) {
    *static_cast<T*>(dst) = *static_cast<const T*>(src);
}

template <class T>
const FieldType& WholeFieldTypeOf() {
    if constexpr (std::is_enum_v<T>) {
        using Base = std::underlying_type_t<T>;
        static const WholeFieldType type(int64_t(std::numeric_limits<Base>::min()),
                                         uint64_t(std::numeric_limits<Base>::max()), false,
                                         &StoreWhole<T>, &ReadWhole<T>);
        return type;
    } else {
        static const WholeFieldType type(int64_t(std::numeric_limits<T>::min()),
                                         uint64_t(std::numeric_limits<T>::max()),
                                         std::is_unsigned_v<T>, &StoreWhole<T>, &ReadWhole<T>);
        return type;
    }
}

template <class T>
const FieldType& NamedEnumFieldTypeOf() {
    static constexpr auto NAMES = EnumNames(T{});
    static const NamedEnumFieldType type(NAMES.data(), NAMES.size(), &StoreWhole<T>, &ReadWhole<T>);
    return type;
}

template <class T>
const FieldType& RefFieldTypeOf() {
    using Target = typename IsRef<T>::Target;
    static const RefFieldType type(
        [](const void* field) -> Object* { return static_cast<const T*>(field)->Get(); },
        [](void* field, GameObject* go) {
            T& f = *static_cast<T*>(field);
            if (!go) {
                f = T{};
            } else if constexpr (std::is_same_v<Target, GameObject>) {
                f = T(go);
            } else if constexpr (std::is_same_v<Target, Transform>) {
                f = T(go->transform());
            } else {
                Target* c = go->GetComponent<Target>();
                if (!c) return false;
                f = T(c);
            }
            return true;
        },
        [](void* dst, const void* src, const CloneContext& ctx) {
            *static_cast<T*>(dst) =
                T(static_cast<Target*>(ctx.Remap(static_cast<const T*>(src)->Get())));
        });
    return type;
}

template <class T>
const FieldType& AssetRefFieldTypeOf() {
    using Target = typename IsAssetRef<T>::Target;
    static const AssetRefFieldType type(
        [](void* field) -> AssetRefBase* { return static_cast<T*>(field); }, &AssignValue<T>,
        &HasTarget<Target>);
    return type;
}

template <class T>
const FieldType& VectorFieldTypeOf() {
    using Element = typename IsVector<T>::Element;
    static_assert(!std::is_same_v<Element, bool>, "a list of flags cannot be a content field");
    static const VectorFieldType type(
        FieldTypeOf<Element>(),
        {[](const void* list) { return static_cast<const T*>(list)->size(); },
         [](void* list, size_t i) -> void* { return &(*static_cast<T*>(list))[i]; },
         [](void* list, size_t n) { static_cast<T*>(list)->resize(n); },
         [](void* list, size_t n, void (*each)(void*, size_t, void*), void* user) {
             T fresh(n);
             for (size_t i = 0; i < n; ++i) each(&fresh[i], i, user);
             *static_cast<T*>(list) = std::move(fresh);
         },
         [](void (*use)(const void*, void*), void* user) {
             const Element element{};
             use(&element, user);
         }});
    return type;
}

template <class T>
const FieldType& RecordFieldTypeOf() {
    static const RecordFieldType type(
        [](void* record, FieldVisitor& v) { static_cast<T*>(record)->Fields(v); });
    return type;
}

}  // namespace detail

template <class T>
const FieldType& FieldTypeOf() {
    using namespace detail;
    if constexpr (std::is_same_v<T, bool>)
        return PlainFieldType(PlainKind::Bool);
    else if constexpr (NamedEnum<T>)
        return NamedEnumFieldTypeOf<T>();
    else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>)
        return WholeFieldTypeOf<T>();
    else if constexpr (std::is_same_v<T, double>)
        return PlainFieldType(PlainKind::Double);
    else if constexpr (std::is_same_v<T, float>)
        return PlainFieldType(PlainKind::Float);
    else if constexpr (std::is_same_v<T, std::string>)
        return PlainFieldType(PlainKind::String);
    else if constexpr (std::is_same_v<T, glm::vec2>)
        return PlainFieldType(PlainKind::Vec2);
    else if constexpr (std::is_same_v<T, glm::vec3>)
        return PlainFieldType(PlainKind::Vec3);
    else if constexpr (std::is_same_v<T, glm::vec4>)
        return PlainFieldType(PlainKind::Vec4);
    else if constexpr (std::is_same_v<T, glm::quat>)
        return PlainFieldType(PlainKind::Quat);
    else if constexpr (std::is_same_v<T, Color>)
        return PlainFieldType(PlainKind::Color);
    else if constexpr (IsRef<T>::value)
        return RefFieldTypeOf<T>();
    else if constexpr (IsAssetRef<T>::value)
        return AssetRefFieldTypeOf<T>();
    else if constexpr (IsVector<T>::value)
        return VectorFieldTypeOf<T>();
    else if constexpr (Record<T>)
        return RecordFieldTypeOf<T>();
    else
        static_assert(sizeof(T) == 0, "this type cannot be a content field");
}

template <class T>
void detail::Load(T& f, const nlohmann::json& j, LoadContext& ctx) {
    FieldTypeOf<T>().Load(&f, j, ctx);
}

}  // namespace engine
