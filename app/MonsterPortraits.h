// MonsterPortraits: the link between the game's monster catalogue and the renderer's portrait
// studio. Every catalogue monster's template becomes the portrait behind the sprite its
// customisation names (the image the team buttons and the trade and safari cards ask for), so
// the pictures are drawn by the world renderer from the monsters themselves and content names
// no image file for them. Windowed runs only: a headless run has no renderer and draws none.
#pragma once

namespace engine {
class FrameRenderer;
class Scene;
}  // namespace engine

namespace app {

// Registers the portraits of the catalogue in `scene` (none without a catalogue); nothing is
// drawn until an image asks for one. Answers how many were registered.
int AddMonsterPortraits(engine::FrameRenderer& renderer, engine::Scene& scene);

}  // namespace app
