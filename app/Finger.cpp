#include "app/Finger.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/platform/Services.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/player/Character.h"
#include "game/player/Player.h"

namespace app {

float Turn(float from, float to) {
    float d = std::fmod(to - from, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d <= -180.f) d += 360.f;
    return d;
}

glm::vec3 AimPoint(const engine::GameObject& target) {
    if (const auto* collider = target.GetComponent<engine::Collider>())
        return target.transform()->TransformPoint(collider->center);
    return target.transform()->position();
}

float DegreesPerPixel() {
    return game::Player::DEGREES_PER_PIXEL /
           (static_cast<float>(engine::Services::ScreenHeight()) / 2688.f);
}

std::optional<glm::vec2> ButtonCentre(const engine::Button& button) {
    const auto* rect = button.GetComponent<engine::RectTransform>();
    if (!rect) return std::nullopt;
    return rect->screenRect().center();
}

std::optional<AimTurn> TurnToward(const glm::vec3& point) {
    const game::Player* player = game::MVBehaviour::PLAYER.Get();
    const game::Character* c = player ? player->character() : nullptr;
    if (!c) return std::nullopt;
    AimTurn turn;
    if (player->state() == game::Player::States::Capture) {
        // The laser's line through the point: it leaves the hand along the held cube's axis.
        const glm::vec3 aim = c->AnglesToAim(point);
        turn.yaw = aim.y;
        turn.pitch = aim.x;
    } else {
        // A throw leaves the hand along the character's own axes.
        const engine::Transform* hand = c->captureCubePos.Get();
        const glm::vec3 from = hand ? hand->position() : c->transform()->position();
        const glm::vec3 d = point - from;
        turn.yaw = glm::degrees(std::atan2(d.x, d.z));
        turn.pitch = glm::degrees(std::atan2(-d.y, std::sqrt(d.x * d.x + d.z * d.z)));
    }
    const glm::vec3 e = c->transform()->localEulerAngles();
    const float perPixel = DegreesPerPixel();
    turn.drag = {Turn(e.y, turn.yaw) / perPixel, -Turn(e.x, turn.pitch) / perPixel};
    return turn;
}

}  // namespace app
