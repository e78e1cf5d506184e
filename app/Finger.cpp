#include "app/Finger.h"

#include <cmath>

#include <glm/geometric.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/player/CaptureCube.h"
#include "game/player/Character.h"
#include "game/player/Player.h"

namespace app {

glm::vec3 AimPoint(const engine::GameObject& target) {
    if (const auto* collider = target.GetComponent<engine::Collider>())
        return target.transform()->TransformPoint(collider->center);
    return target.transform()->position();
}

float DegreesPerPixel() {
    // Scales with the screen: at half of 2688 pixels high, each pixel turns twice as far.
    return game::Player::DEGREES_PER_PIXEL /
           (static_cast<float>(engine::Services::ScreenHeight()) / 2688.f);
}

std::optional<glm::vec2> ButtonCentre(const engine::Button& button) {
    const auto* rect = button.GetComponent<engine::RectTransform>();
    if (!rect) return std::nullopt;
    return rect->screenRect().center();
}

glm::vec2 Bearing(const glm::vec3& d) {
    return {glm::degrees(std::atan2(d.x, d.z)),
            glm::degrees(std::atan2(d.y, std::sqrt(d.x * d.x + d.z * d.z)))};
}

glm::vec2 DragOnto(const AimLine& aim, const glm::vec3& point, glm::vec2 error, float perPixel) {
    const glm::vec2 now = Bearing(aim.direction);
    const glm::vec2 wanted = Bearing(point - aim.origin) + error;
    return glm::vec2(engine::DeltaAngle(now.x, wanted.x), wanted.y - now.y) / perPixel;
}

std::optional<AimLine> HeldAim(const glm::vec3& point) {
    const game::Player* player = game::MVBehaviour::PLAYER.Get();
    const game::Character* c = player ? player->character() : nullptr;
    if (!c) return std::nullopt;
    const engine::Transform* hand = c->captureCubePos.Get();
    const auto* cube = dynamic_cast<const game::CaptureCube*>(c->throwable());
    const engine::Transform* item = cube ? cube->transform() : hand;
    AimLine aim;
    aim.origin = item ? item->position() : c->transform()->position();
    if (cube && !cube->pfMonsterToSpawn() && player->state() == game::Player::States::Capture) {
        // The laser's ray: along the cube's up axis, from just in front of the cube.
        if (const engine::GameObject* laser = cube->captureLaser())
            aim.origin = laser->transform()->position() + laser->transform()->forward();
        aim.direction = glm::normalize(cube->transform()->up());
        return aim;
    }
    // The throw, or an item still on its way to the hand: the character's forward line from
    // the hand. The throw's push up holds its arc near that line over the monsters' distance,
    // and the throw animation lifts the hand before the release, which a pure fall from the
    // hand would not know.
    const engine::Transform* body = c->transform();
    if (hand) aim.origin = hand->position();
    aim.direction = glm::normalize(body->forward());
    (void)point;
    return aim;
}

std::optional<glm::vec2> DragToward(const glm::vec3& point, glm::vec2 error) {
    const std::optional<AimLine> aim = HeldAim(point);
    if (!aim) return std::nullopt;
    return DragOnto(*aim, point, error, DegreesPerPixel());
}

}  // namespace app
