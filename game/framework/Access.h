// The player's accessibility options as the places that honour them read them: straight from
// the framework's store (MVDataManager, found through the framework root), so a change made in
// the settings overlay holds from the next read on. Without a framework root (a bare test
// scene, a tool) every option reads as its default: hold to capture, full speed, full motion,
// right-handed.
#pragma once

namespace game::access {

bool HoldFreeCapture();
bool ReduceMotion();
bool LeftHanded();
// The time scale play runs at: 1, 0.8 or 0.6.
float GameSpeed();

}  // namespace game::access
