// A loaded scene: the owner of its root GameObjects (and through them of every object in it).
#pragma once

#include <string>
#include <vector>

namespace engine {

class GameObject;
namespace detail {
class World;
}

class Scene {
public:
    const std::string& name() const { return sceneName; }
    // Position in the build list; -1 for scenes made at run time ("DontDestroyOnLoad", the
    // implicit "Untitled" scene that holds objects created before any load).
    int buildIndex() const { return index; }
    bool isLoaded() const { return loaded; }
    int rootCount() const { return static_cast<int>(roots.size()); }
    std::vector<GameObject*> GetRootGameObjects() const { return roots; }
    const std::vector<GameObject*>& RootObjects() const { return roots; }

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

private:
    friend class detail::World;
    friend class GameObject;
    friend class Transform;
    Scene(std::string name, int buildIndex) : sceneName(std::move(name)), index(buildIndex) {}

    std::string sceneName;
    int index;
    bool loaded = true;
    std::vector<GameObject*> roots;
};

}  // namespace engine
