// Left-handed play: what the thumb reaches most is mirrored left for right. The team panel lays
// its slots out from the right, and the in-game back button sits at the top right instead of the
// top left. Each screen applies the player's choice (access::LeftHanded) when it starts and
// again whenever an accessibility option changes.
#pragma once

namespace engine {
class RectTransform;
}

namespace game {

// The box mirrored about its parent's vertical centre line: anchors, pivot and offset in x.
// Mirroring twice gives the box back as it was.
void MirrorX(engine::RectTransform& rect);

// Keeps one box mirrored exactly while `leftHanded` says so.
class HandedBox {
public:
    void Apply(engine::RectTransform* rect, bool leftHanded);
    bool mirrored() const { return _mirrored; }

private:
    bool _mirrored = false;
};

}  // namespace game
