/*
 * Writes a scene as JSON: one flat array of objects, each with its state and components, beside
 * the scene name and frame number. A recursive walk starts at the root objects and adds every
 * parent before its children, with the hierarchy kept in the paths.
 */
#include <map>
#include <nlohmann/json.hpp>

#include "platform/app/App.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

namespace hm {

nlohmann::json DumpScene(const Scene& scene) {
    nlohmann::json objects = nlohmann::json::array();
    std::function<void(const std::vector<SceneObject*>&, const std::string&)> walk =
        [&](const std::vector<SceneObject*>& list, const std::string& prefix) {
            // Counts names among these siblings only, so numbering starts afresh under each
            // parent. Three objects "Cow" under "Barn" become Barn/Cow, Barn/Cow#2 and Barn/Cow#3.
            std::map<std::string, int> seen;
            for (SceneObject* o : list) {
                const int n = ++seen[o->name];
                const std::string seg = n == 1 ? o->name : o->name + "#" + std::to_string(n);
                const std::string path = prefix.empty() ? seg : prefix + "/" + seg;
                const Vec3 p = o->transform().position();
                nlohmann::json comps = nlohmann::json::array();
                for (auto& c : o->components()) {
                    nlohmann::json j;
                    j["type"] = c->TypeName();
                    j["enabled"] = c->isEnabledSelf();
                    // Each component adds its own fields to the object that already holds its type
                    // and enabled flag.
                    c->DumpFields(j);
                    comps.push_back(std::move(j));
                }
                objects.push_back({{"path", path},
                                   {"name", o->name},
                                   {"tag", o->tag},
                                   {"active", o->activeInHierarchy()},
                                   {"activeSelf", o->activeSelf()},
                                   {"position", {p.x, p.y, p.z}},
                                   {"components", std::move(comps)}});
                // Inactive children are walked as well; nothing is filtered out.
                std::vector<SceneObject*> children;
                for (int i = 0; i < o->transform().childCount(); ++i)
                    children.push_back(&o->transform().GetChild(i)->gameObject());
                walk(children, path);
            }
        };
    walk(scene.rootObjects(), "");
    return {{"scene", scene.name()}, {"frame", Time::frameCount()}, {"objects", std::move(objects)}};
}

}  // namespace hm
