/*
 * Both lookups try the reference the root already holds, then search the tree, which also finds a
 * service added below the root after the root last looked its services up.
 */
#include "game/framework/FrameworkServices.h"

#include "game/framework/MVConfig.h"
#include "game/framework/MVDataManager.h"

namespace game {

MVConfig* FindConfig(const engine::Component& from) {
    MVManager* root = MVManager::instance.Get();
    if (root && root->config) return root->config.Get();
    return FindService<MVConfig>(from);
}

MVDataManager* FindSettings(const engine::Component& from) {
    MVManager* root = MVManager::instance.Get();
    if (root && root->dataManager) return root->dataManager.Get();
    return FindService<MVDataManager>(from);
}

}  // namespace game
