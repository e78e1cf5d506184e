// Content files: any bytes, read as one template of a small content root, either load (then pass
// or fail the content check, and become objects of a live scene for a frame) or raise a
// ContentError. Anything else that escapes, and any crash, is a finding.
//
// The root is made once per process in the temporary folder: the shared pieces the shipped
// templates nest or refer to (the health bar, the animator controllers, the effects, the
// monsters, the interface pieces) copied from the game's content, and empty stand-ins for the
// images they name. The input goes to Resources/Fuzz/Input.json, read through a fresh asset
// database each time so nothing is cached between inputs.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <spdlog/spdlog.h>

#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Scene.h"
#include "engine/platform/Services.h"
#include "engine/prefs/PrefsStore.h"
#include "engine/setup/EngineComponents.h"
#include "game/GameComponents.h"
#include "game/core/MVBehaviour.h"
#include "game/framework/MVManager.h"

namespace {

namespace fs = std::filesystem;

class ContentRoot {
public:
    ContentRoot() {
        setenv("ALSOFT_DRIVERS", "null", 0);
        spdlog::set_level(spdlog::level::off);
        engine::RegisterEngineComponents();
        game::RegisterGameComponents();
        engine::Services::SetPrefs(_prefs.get());
        _dir = fs::temp_directory_path() / ("cubetamer-fuzz-content-" + std::to_string(getpid()));
        fs::remove_all(_dir);
        fs::create_directories(_dir / "Resources");
        const fs::path shipped = fs::path(CUBETAMER_DEFAULT_ASSETS) / "Resources";
        for (const char* folder : {"Common", "Anim", "Fx", "Monsters", "UI"})
            fs::copy(shipped / folder, _dir / "Resources" / folder, fs::copy_options::recursive);
        fs::create_directories(_dir / "Resources" / "Sprites");
        for (int i = 0; i < 6; ++i)
            std::ofstream(_dir / "Resources" / "Sprites" /
                          ("Monster" + std::to_string(i) + ".png"));
        fs::create_directories(_dir / "Resources" / "Fuzz");
        _input = _dir / "Resources" / "Fuzz" / "Input.json";
    }
    ~ContentRoot() {
        engine::Services::SetPrefs(nullptr);
        std::error_code ec;
        fs::remove_all(_dir, ec);
    }

    void Write(const uint8_t* data, size_t size) const {
        std::ofstream(_input, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    const fs::path& dir() const { return _dir; }

private:
    std::unique_ptr<engine::PrefsStore> _prefs = engine::PrefsStore::InMemory();
    fs::path _dir;
    fs::path _input;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const ContentRoot root;
    root.Write(data, size);
    engine::AssetDatabase assets(root.dir());
    (void)assets.Check("Fuzz/Input");
    engine::GameObject* tpl = nullptr;
    try {
        tpl = assets.LoadTemplate("Fuzz/Input");
    } catch (const engine::ContentError&) {
        return 0;
    }
    if (!tpl) return 0;
    game::MVBehaviour::ClearRegistry();
    game::MVManager::instance.Reset();
    engine::Scene scene;
    try {
        engine::Instantiate(tpl);
        scene.Tick(1.f / 60.f);
    } catch (const engine::ContentError&) {
        // Content read when an object wakes (an animator's controller) is checked there.
    }
    scene.Quit();
    return 0;
}
