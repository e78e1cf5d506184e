// Costs of the object model: cloning a monster-sized template into a live scene, and one frame
// of the loop over many components that do nothing.
#include <benchmark/benchmark.h>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldVisitor.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Scene.h"

using namespace engine;

namespace {

// Does no work in its update, so a frame over many of these costs what the loop itself costs.
class Idle : public Component {
public:
    void Update() override {}
};

// Mixes plain numbers, a reference and a vector with its own heap storage, so a visitor meets
// fields of different kinds.
class Stats : public Component {
public:
    float hp = 3, range = 5, speed = 1;
    int damages = 1;
    Ref<Transform> anchor;
    std::vector<int> ids{1, 2, 3};
    void Fields(FieldVisitor& v) override {
        v("hp", hp);
        v("range", range);
        v("speed", speed);
        v("damages", damages);
        v("anchor", anchor);
        v("ids", ids);
    }
};

void RegisterBenchTypes() {
    ComponentRegistry::Instance().Register<Idle>("BenchIdle");
    ComponentRegistry::Instance().Register<Stats>("BenchStats");
}

// 20 objects, 30 components besides the transforms, references pointing inside the tree.
GameObject* MonsterSizedTemplate(Scene& storage) {
    GameObject* root = storage.CreateUnderConstruction("Monster");
    std::vector<GameObject*> objects{root};
    for (int i = 1; i < 20; ++i) {
        // Parents are picked as in a three-way heap: objects 1 to 3 hang under the root, 4 to 6
        // under object 1, and 19 under 6. The parent's index is below i, so it has already been
        // created.
        GameObject* parent = objects[static_cast<size_t>((i - 1) / 3)];
        objects.push_back(
            storage.CreateUnderConstruction("Part" + std::to_string(i), parent->transform()));
    }
    for (int i = 0; i < 30; ++i) {
        // The index wraps after 20, so objects 0 to 9 get a second component, of the same kind as
        // their first because 20 is even.
        GameObject* o = objects[static_cast<size_t>(i % 20)];
        if (i % 2 == 0) {
            auto* s = o->AddComponent<Stats>();
            // Multiplying by 7 spreads the targets over the tree: i = 2 points at object 14, i = 4
            // at object 8.
            s->anchor = Ref<Transform>(objects[static_cast<size_t>((i * 7) % 20)]->transform());
        } else {
            o->AddComponent<Idle>();
        }
    }
    storage.FinishConstruction(root);
    return root;
}

void BM_InstantiateMonsterSizedTemplate(benchmark::State& state) {
    RegisterBenchTypes();
    Scene storage(Scene::Kind::Storage);
    GameObject* tpl = MonsterSizedTemplate(storage);
    Scene scene;
    for (auto _ : state) {
        GameObject* clone = Instantiate(tpl);
        benchmark::DoNotOptimize(clone);
        // Destruction is kept out of the measured time, yet has to happen inside the loop, or the
        // scene would grow with each iteration.
        state.PauseTiming();
        scene.DestroyImmediate(clone);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_InstantiateMonsterSizedTemplate);

void BM_FrameWithIdleComponents(benchmark::State& state) {
    RegisterBenchTypes();
    Scene scene;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) scene.CreateGameObject("o")->AddComponent<Idle>();
    scene.Tick(1.f / 60.f);  // everything started
    for (auto _ : state) scene.Tick(1.f / 60.f);
    // Counts one item per component per frame, so the rate reads as idle updates per second.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameWithIdleComponents)->Arg(1000);

}  // namespace
