/*
 * Clones an object tree in two passes. CloneStructure first builds the new objects and components
 * and notes each original with its copy in a CloneContext. CloneTree copies component fields only
 * after that, when the context knows the whole tree, so a reference to an object cloned later can
 * still be remapped. The Instantiate functions choose the scene, call CloneTree and finish with
 * FinishConstruction, while MatchingComponent lets the header's templates find the clone's
 * counterpart of a component.
 */
#include "engine/assets/Instantiate.h"

#include <spdlog/spdlog.h>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"

namespace engine {
namespace {

// An original component and its copy, queued for the field pass; neither pointer owns anything.
struct ClonePair {
    const Component* from;
    Component* to;
};

GameObject* CloneStructure(const GameObject& from, Scene& scene, Transform* parent,
                           CloneContext& ctx, std::vector<ClonePair>& pairs) {
    GameObject* to = scene.CreateUnderConstruction(from.name, parent);
    to->layer = from.layer;
    to->SetActive(from.activeSelf());
    Transform* t = to->transform();
    t->localPosition = from.transform()->localPosition;
    t->localRotation = from.transform()->localRotation;
    t->localScale = from.transform()->localScale;
    ctx.Map(&from, to);
    ctx.Map(from.transform(), t);

    const auto& registry = ComponentRegistry::Instance();
    const auto& components = from.components();
    // Starts at 1 because the transform already exists on the new object and was copied and mapped
    // above.
    for (size_t i = 1; i < components.size(); ++i) {
        const Component* c = components[i].get();
        const ComponentType* type = registry.Find(typeid(*c));
        if (!type) {
            spdlog::error(
                "Instantiate: '{}' carries a component of an unregistered type; it is "
                "not cloned",
                from.transform()->Path());
            // A skipped component gets no context entry and no pair, so the field pass never
            // visits it.
            continue;
        }
        Component* copy = to->AddComponent(type->create());
        copy->SetEnabled(c->enabled());
        ctx.Map(c, copy);
        pairs.push_back({c, copy});
    }
    for (Transform* child : from.transform()->children())
        CloneStructure(*child->gameObject(), scene, t, ctx, pairs);
    return to;
}

}  // namespace

GameObject* CloneTree(const GameObject& original, Scene& scene, Transform* parent) {
    CloneContext ctx;
    std::vector<ClonePair> pairs;
    GameObject* root = CloneStructure(original, scene, parent, ctx, pairs);
    FieldCollector from, to;
    for (const ClonePair& p : pairs) {
        // The collectors are reused, so both lists must be emptied or CopyFields would see the
        // previous pair's entries too.
        from.entries.clear();
        to.entries.clear();
        const_cast<Component*>(p.from)->Fields(from);
        p.to->Fields(to);
        CopyFields(to.entries, from.entries, ctx);
    }
    return root;
}

GameObject* Instantiate(const GameObject* original, Transform* parent) {
    if (!original) return nullptr;
    Scene* scene = parent ? parent->gameObject()->scene() : Scene::Active();
    if (!scene) {
        spdlog::error("Instantiate '{}': there is no active scene", original->name);
        return nullptr;
    }
    GameObject* clone = CloneTree(*original, *scene, parent);
    scene->FinishConstruction(clone);
    return clone;
}

GameObject* Instantiate(const GameObject* original, const glm::vec3& position,
                        const glm::quat& rotation, Transform* parent) {
    if (!original) return nullptr;
    Scene* scene = parent ? parent->gameObject()->scene() : Scene::Active();
    if (!scene) {
        spdlog::error("Instantiate '{}': there is no active scene", original->name);
        return nullptr;
    }
    GameObject* clone = CloneTree(*original, *scene, parent);
    // The pose is set before FinishConstruction so that Awake and OnEnable already see the final
    // position.
    clone->transform()->SetPosition(position);
    clone->transform()->SetRotation(rotation);
    scene->FinishConstruction(clone);
    return clone;
}

namespace detail {
Component* MatchingComponent(const Component* original, GameObject* clone) {
    if (!clone) return nullptr;
    const auto& from = original->gameObject()->components();
    // Components that could not be cloned shift the order, so match by type and rank.
    const std::type_index type = typeid(*original);
    // Rank counts the earlier components of the same dynamic type. For the second A in [Transform,
    // A, B, A] it is 1: the loop over the clone passes the first A, lowering rank to 0, and
    // returns the next.
    int rank = 0;
    for (const auto& c : from) {
        if (c.get() == original) break;
        if (std::type_index(typeid(*c)) == type) ++rank;
    }
    for (const auto& c : clone->components())
        if (std::type_index(typeid(*c)) == type && rank-- == 0) return c.get();
    return nullptr;
}
}  // namespace detail

}  // namespace engine
