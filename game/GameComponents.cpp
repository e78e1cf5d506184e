/*
 * Fills the engine's shared component registry with the game's own component types, pairing each
 * class with the text name that content uses for it. One function does all the work in a single
 * straight pass, with no branches and no state of its own; what it leaves behind lives in the
 * registry. The content fuzz target shows the expected order: engine components first, then these,
 * then the first template load. The long include list is there because each class named as a
 * template argument must be declared.
 */
#include "game/GameComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "game/core/Cam.h"
#include "game/core/DataManager.h"
#include "game/core/Decors.h"
#include "game/core/Egg.h"
#include "game/core/EggManager.h"
#include "game/core/EvolutionManager.h"
#include "game/core/Game.h"
#include "game/core/GenerateMonster.h"
#include "game/core/LevelHud.h"
#include "game/core/Map.h"
#include "game/core/MenuExchange.h"
#include "game/core/MenuGame.h"
#include "game/core/MenuHome.h"
#include "game/core/MenuLose.h"
#include "game/core/MenuRevenge.h"
#include "game/core/MenuWin.h"
#include "game/core/PauseManager.h"
#include "game/core/PopOnEnable.h"
#include "game/core/ResourcesManager.h"
#include "game/core/SaveWarning.h"
#include "game/core/ScaleOnSpawn.h"
#include "game/core/Step.h"
#include "game/core/StepFade.h"
#include "game/core/Steps.h"
#include "game/core/TeamFullHint.h"
#include "game/core/TimeBar.h"
#include "game/core/TutoCapture.h"
#include "game/core/TutoEvolution.h"
#include "game/core/TutoEvolveAtHome.h"
#include "game/core/UIBubble.h"
#include "game/framework/MVConfig.h"
#include "game/framework/MVDataManager.h"
#include "game/framework/MVManager.h"
#include "game/framework/NoInternetManager.h"
#include "game/framework/SettingManager.h"
#include "game/framework/SoundManager.h"
#include "game/framework/SoundResourcesManager.h"
#include "game/framework/VibrationManager.h"
#include "game/levels/BSafari.h"
#include "game/levels/EnemyTrainer.h"
#include "game/levels/MapTrade.h"
#include "game/levels/Safari.h"
#include "game/levels/Stadium.h"
#include "game/levels/Trader.h"
#include "game/monsters/AgentController.h"
#include "game/monsters/AggressiveBehaviour.h"
#include "game/monsters/CaptureVolume.h"
#include "game/monsters/ColorChanger.h"
#include "game/monsters/DestroyOnDeath.h"
#include "game/monsters/HpBar.h"
#include "game/monsters/LegendaryMonster.h"
#include "game/monsters/LookAtPlayer.h"
#include "game/monsters/Monster.h"
#include "game/monsters/MonsterPortrait.h"
#include "game/monsters/RoamingBehaviour.h"
#include "game/player/CaptureSight.h"
#include "game/player/BtCaptureCube.h"
#include "game/player/BtUnlockSlot.h"
#include "game/player/CapturePipe.h"
#include "game/player/Character.h"
#include "game/player/Cross.h"
#include "game/player/MonsterInventory.h"
#include "game/player/Player.h"
#include "game/player/Potion.h"

namespace game {

// To add a component, include its header above and add one line here. The compiler cannot notice a
// missing line: the class still builds, but no name in this list leads to it.
void RegisterGameComponents() {
    // The reference matters: a plain auto would ask for a copy of the registry, and names added to
    // a copy would be gone when this function returns.
    auto& r = engine::ComponentRegistry::Instance();
    // The name is a separate string, not derived from the class. Renaming the C++ class can
    // therefore leave the string alone, and content keeps working; changing the string means
    // changing every template and scene that uses it.
    r.Register<Game>("Game");
    r.Register<DataManager>("DataManager");
    r.Register<SaveWarning>("SaveWarning");
    r.Register<PauseManager>("PauseManager");
    r.Register<ResourcesManager>("ResourcesManager");
    r.Register<MVManager>("MVManager");
    r.Register<MVConfig>("MVConfig");
    // A separate entry from DataManager above: the two names lead to two different classes, so
    // content has to pick the right one.
    r.Register<MVDataManager>("MVDataManager");
    r.Register<SoundResourcesManager>("SoundResourcesManager");
    r.Register<SoundManager>("SoundManager");
    r.Register<VibrationManager>("VibrationManager");
    r.Register<CaptureVolume>("CaptureVolume");
    r.Register<CaptureSight>("CaptureSight");
    r.Register<Player>("Player");
    r.Register<Cam>("Cam");
    r.Register<Map>("Map");
    r.Register<PopOnEnable>("PopOnEnable");
    r.Register<UIBubble>("UIBubble");
    r.Register<ScaleOnSpawn>("ScaleOnSpawn");
    // No header above carries this class's name; its declaration arrives through one of the other
    // includes, so take care when removing an include that looks unused.
    r.Register<Shortcut>("Shortcut");
    r.Register<Stadium>("Stadium");
    r.Register<Steps>("Steps");
    r.Register<StepFade>("StepFade");
    r.Register<Step>("Step");
    r.Register<GenerateMonster>("GenerateMonster");
    r.Register<Decors>("Decors");
    r.Register<Character>("Character");
    // Declared through another header too, like Shortcut. Not to be confused with BtCaptureCube
    // below, which has its own header and its own entry.
    r.Register<CaptureCube>("CaptureCube");
    r.Register<CapturePipe>("CapturePipe");
    r.Register<Potion>("Potion");
    r.Register<Cross>("Cross");
    r.Register<MonsterInventory>("MonsterInventory");
    r.Register<BtCaptureCube>("BtCaptureCube");
    r.Register<BtUnlockSlot>("BtUnlockSlot");
    r.Register<MenuHome>("MenuHome");
    r.Register<MenuGame>("MenuGame");
    r.Register<MenuWin>("MenuWin");
    r.Register<LevelHud>("LevelHud");
    r.Register<TutoCapture>("TutoCapture");
    r.Register<MenuLose>("MenuLose");
    r.Register<MenuRevenge>("MenuRevenge");
    r.Register<MenuExchange>("MenuExchange");
    r.Register<EvolutionManager>("EvolutionManager");
    r.Register<EggManager>("EggManager");
    r.Register<Egg>("Egg");
    r.Register<TutoEvolution>("TutoEvolution");
    r.Register<TutoEvolveAtHome>("TutoEvolveAtHome");
    r.Register<TimeBar>("TimeBar");
    r.Register<TeamFullHint>("TeamFullHint");
    r.Register<SettingManager>("SettingManager");
    r.Register<NoInternetManager>("NoInternetManager");
    r.Register<Monster>("Monster");
    // Registered in its own right: an entry for Monster does not cover it, since each line names
    // exactly one class.
    r.Register<LegendaryMonster>("LegendaryMonster");
    r.Register<ColorChanger>("ColorChanger");
    r.Register<MonsterPortrait>("MonsterPortrait");
    r.Register<AgentController>("AgentController");
    r.Register<AggressiveBehaviour>("AggressiveBehaviour");
    r.Register<RoamingBehaviour>("RoamingBehaviour");
    r.Register<LookAtPlayer>("LookAtPlayer");
    r.Register<HpBar>("HpBar");
    r.Register<DestroyOnDeath>("DestroyOnDeath");
    r.Register<EnemyTrainer>("EnemyTrainer");
    r.Register<Trader>("Trader");
    r.Register<MapTrade>("MapTrade");
    r.Register<Safari>("Safari");
    // Each name occurs once in this list; keep it so when adding to the end.
    r.Register<BSafari>("BSafari");
}

}  // namespace game
