/*
 * Keeps the scenes registered by DEMO_SCENE and looks them up by name.
 */
#include "scene.h"

#include <vector>

namespace demomaster {

namespace {
std::vector<SceneInfo> &Registry()
{
    // Built on first use, so registrations from other files' static initialisers find it ready
    // whatever their order.
    static std::vector<SceneInfo> scenes;
    return scenes;
}
} // namespace

bool RegisterScene(SceneInfo info)
{
    Registry().push_back(std::move(info));
    return true;
}

const std::vector<SceneInfo> &Scenes()
{
    return Registry();
}

const SceneInfo *FindScene(const QString &name)
{
    for (const SceneInfo &info : Registry()) {
        // The first scene registered under a name wins.
        if (info.name == name) {
            return &info;
        }
    }
    return nullptr;
}

} // namespace demomaster
