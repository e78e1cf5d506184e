// Registers the effects module's component types (ParticleSystem, LaserBeam, LookAtConstraint)
// with the content registry, so templates can name them; engine setup calls it once.
#pragma once

namespace engine {
void RegisterFxComponents();
}
