// CaptureCube: the item at the centre of the game. Created in the character's hand and loaded
// by its caller with a monster template and a team slot (SetMonsterToSpawn):
//   - holding a team monster, it is thrown; its first contact opens it 0.5 s later and releases
//     the monster as an ally; touching nothing for 2 s, it flies back into the hand;
//   - empty, for an empty slot, it stays in the hand and fires the capture laser while the
//     finger is down: one second of laser on enemy monsters during play captures the monster
//     under it (or marks a monster that cannot be captured with a cross);
//   - in the hand, it can call an ally on the map back into itself (RetrieveMonster).
// While the laser is on in play, a sight (pfSight) shows the enemy under the beam outlined with a
// ring that fills with the second, or where the beam lands when it misses.
// The cube is coloured after the monster it holds: the top faces take the monster's colour, the
// bottom ones the evolved or legendary material.
#pragma once

#include "engine/assets/AssetRef.h"
#include "engine/core/Event.h"
#include "engine/core/Ref.h"
#include "engine/graphics/Material.h"
#include "game/player/AThrowable.h"

namespace engine {
class Animator;
class LaserBeam;
class Transform;
}  // namespace engine

namespace game {

class CaptureSight;
class Monster;

class CaptureCube : public AThrowable {
public:
    static constexpr float CAPTURE_TIME = 1.f;
    static constexpr float COME_BACK_DELAY = 2.f;
    static constexpr float SPAWN_DELAY = 0.5f;
    static constexpr float COME_BACK_TIME = 0.5f;
    static constexpr float SPAWN_FX_LIFE = 3.f;
    static constexpr float LASER_RAISE = 0.2f;
    static constexpr float LASER_SOUND_DELTA = 3.f;
    static constexpr float FEEDBACK_DELTA = 0.03f;

    engine::Ref<engine::Transform> topFaces;
    engine::Ref<engine::Transform> bottomFaces;
    engine::AssetRef<engine::GameObject> fxCapture;
    engine::AssetRef<engine::GameObject> fxLaserCapture;
    engine::AssetRef<engine::GameObject> fxSpawn;
    engine::Material evolutionMat;
    engine::Material legendaryMat;
    engine::AssetRef<engine::GameObject> pfCross;
    // What the aim shows while the laser is on in play (a CaptureSight); none shows nothing.
    engine::AssetRef<engine::GameObject> pfSight;

    // A wild monster was taken into a cube (the field monster, before it goes); raised after the
    // first-capture flag is stored.
    static engine::Event<Monster*>& onMonsterCaptured();

    void Fields(engine::FieldVisitor& v) override;
    void Operations(engine::OperationList& ops) override;
    void Start() override;
    void Update() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnDestroyNotQuitting() override;

    int cubeId() const { return _cubeId; }
    Monster* pfMonsterToSpawn() const;
    bool canInvoke() const { return _canInvoke; }
    float captureProgression() const { return _captureProgression; }
    engine::GameObject* captureLaser() const { return _captureLaser.Get(); }
    CaptureSight* sight() const;

    void SetMonsterToSpawn(Monster* monster, int cubeId);
    void StartCapture();
    void EndCapture();
    bool CanCapture(const Monster* monster) const;
    void Capture(Monster* monster);
    void CantCapture(const glm::vec3& hitPoint, engine::Transform* origin);
    void ChangeLaserColor(const engine::Color& c);
    void SpawnMonster();
    void ComeBack();
    void RetrieveMonster(Monster* monster);
    void RefreshCubeColor();
    void SetBottomMat(const engine::Material& m);

protected:
    void _Launch() override;
    virtual void Capturing();

    engine::Ref<Monster> _pfMonsterToSpawn;
    int _cubeId = -1;
    bool _canInvoke = false;
    engine::Ref<engine::Animator> _animator;
    engine::Ref<engine::GameObject> _captureLaser;
    float _captureProgression = 0.f;
    engine::Ref<engine::LaserBeam> _beam;  // the running laser's beam
    float _beamLength = 0.f;               // its own length, as made
    engine::Ref<CaptureSight> _sight;      // the running laser's sight, in play
};

}  // namespace game
