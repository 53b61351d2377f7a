// Internal to engine/core: the single world behind the static engine API (scenes, the lists the
// loop visits, routines, pending destroys and loads, time). Other modules use the public headers.
#pragma once

#include <coroutine>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/IClock.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"

namespace engine::detail {

// Inheriting enable_shared_from_this lets a raw RoutineTask* passed to Suspend or Kill be turned
// back into an owning pointer, which works only if the task was created under a shared_ptr.
struct RoutineTask : std::enable_shared_from_this<RoutineTask> {
    enum class State : unsigned char { Running, Waiting, Finished, Killed };

    std::coroutine_handle<> root;  // owned; destroyed when the task ends
    // Held apart from root because the coroutine that suspends need not be the outermost one;
    // Suspend is handed its handle.
    std::coroutine_handle<> current;
    Behaviour* owner = nullptr;
    RoutineWait wait;
    double due = 0;
    std::int64_t stamp = 0;  // frame (or fixed step) in which it suspended
    State state = State::Running;
    // A coroutine may only be destroyed while it is suspended, so a kill that arrives while the
    // task is Running needs a mark of its own, apart from state.
    bool killRequested = false;
    int ownerIndex = -1;
};

// A forward declaration is enough here: a shared_ptr can be held and destroyed while its type is
// incomplete, which a unique_ptr's default deleter would not allow.
class SceneLoadOperation;

// The constructor is private, so code outside the class reaches the world through Get. Its state
// is public, and code in engine/core may change it directly and must then keep the related fields
// in step.
class World {
public:
    static World& Get();

    // ---- time (seconds; doubles so long runs do not drift) ----
    double time = 0;
    double deltaTime = 0;
    double unscaledTime = 0;
    double unscaledDeltaTime = 0;
    double fixedTime = 0;
    double fixedUnscaledTime = 0;
    float timeScale = 1;
    float fixedDeltaTime = 0.02f;
    // A frame of this length holds sixteen whole fixed steps of 0.02 s (0.333 / 0.02 = 16.7).
    float maximumDeltaTime = 0.3333333f;
    std::int64_t frameCount = 0;
    std::int64_t fixedStepCount = 0;
    bool inFixedStep = false;
    // Not owned: whoever sets it must keep the clock alive for as long as the world points to it.
    const IClock* clock = nullptr;
    bool loopExists = false;
    bool applicationFocused = true;
    bool applicationPaused = false;

    // ---- objects ----
    GameObject* NewGameObject(std::string name, Scene* scene);
    // Ownership moves in with the unique_ptr; the returned pointer does not own the component.
    Component* AddComponent(GameObject* go, std::unique_ptr<Component> component);
    void SetActive(GameObject* go, bool value);
    void SetEnabled(Behaviour* b, bool value);
    void SetParent(Transform* child, Transform* parent, bool worldPositionStays);
    void Destroy(Object* obj, float delaySeconds);
    void DestroyImmediate(Object* obj);
    void DontDestroyOnLoad(Object* obj);
    void OnBehaviourDeleted(Behaviour* b);

    // ---- awake batches ----
    int awakeBatchDepth = 0;
    // The depth is a count, not a flag, so batches can nest.
    void EndAwakeBatch();

    // ---- scenes ----
    Scene* ActiveScene();
    Scene* DontDestroyScene();
    Scene* EnsureDontDestroyScene();
    // Held through pointers so that a Scene keeps its address when the vector grows or when it
    // moves to unloadedScenes.
    std::vector<std::unique_ptr<Scene>> scenes;          // loaded, in load order
    std::vector<std::unique_ptr<Scene>> unloadedScenes;  // kept so stale Scene* stay readable
    std::unique_ptr<Scene> dontDestroyScene;
    Scene* activeScene = nullptr;
    std::vector<std::string> buildList;
    SceneManager::SceneBuilder sceneBuilder;
    std::vector<std::shared_ptr<SceneLoadOperation>> pendingLoads;
    // The result is shared, so the caller may keep it after the loader has dropped it, or drop it
    // while the load is still pending.
    std::shared_ptr<AsyncOperation> RequestLoad(int buildIndex, bool async);
    std::shared_ptr<AsyncOperation> FailedLoad();  // already done, did nothing
    void ProcessSceneLoads();
    template <class F>
    void ForEachLoadedScene(F&& f) {
        // This walks the live vector, so `f` must not add or remove scenes. The DontDestroyOnLoad
        // scene comes last and is skipped while it does not exist.
        for (auto& s : scenes) f(s.get());
        if (dontDestroyScene) f(dontDestroyScene.get());
    }

    // ---- routines ----
    RoutineHandle StartRoutine(Behaviour* owner, Routine routine);
    void StopRoutine(Behaviour* owner, const RoutineHandle& handle);
    void StopAllRoutines(Behaviour* owner);
    void Suspend(RoutineTask* task, std::coroutine_handle<> current, const RoutineWait& wait);
    void Kill(RoutineTask* task);
    void ProcessFrameWaiters();
    void ProcessFixedWaiters();
    void ProcessEndOfFrameWaiters();

    // ---- the loop's phases ----
    void RunPendingStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void ProcessDestroys();
    // `fn` is a plain function pointer and cannot capture anything, which is why `value` travels
    // as a separate argument.
    void ForEachAwakeBehaviour(void (*fn)(Behaviour*, bool), bool value);

    // Destroys every object and scene and clears all per-world state; time starts again at 0.
    void Teardown();
    void ResetTime();

private:
    World() = default;

    // Erasing from items during a visit would shift later entries under the loop, so gaps are
    // counted in holes and ListCompact is a separate step. visiting is a count, so visits can
    // nest.
    struct BehaviourList {
        std::vector<Behaviour*> items;
        int holes = 0;
        int visiting = 0;
    };
    void ListAdd(Behaviour* b, int list);
    void ListRemove(Behaviour* b, int list);
    void ListCompact(int list);
    void RunList(int list, void (Behaviour::*hook)());
    void Register(Behaviour* b);
    void Unregister(Behaviour* b);
    void AddToUpdateLists(Behaviour* b);
    void RemoveFromAllLists(Behaviour* b);

    void Wake(Component* c);
    void Disable(Behaviour* b);
    void UpdateActivation(GameObject* go, bool parentActive);
    void CollectTree(GameObject* go, std::vector<GameObject*>& out);
    void DestroyGameObject(GameObject* go);
    void DestroyComponent(Component* c);
    void DeleteTree(GameObject* go);
    void DetachFromParentOrScene(GameObject* go);
    void SetSceneRecursive(GameObject* go, Scene* scene);
    void ActivateScene(int buildIndex);
    void UnloadScene(Scene* scene);

    void Resume(const std::shared_ptr<RoutineTask>& task);
    void Dispose(RoutineTask* task);
    void DetachFromOwner(RoutineTask* task);
    bool WaitOver(RoutineTask& task);

    // Indexed by the `list` argument of the List functions, so that must stay within 0 to 3.
    BehaviourList lists[4];
    std::vector<Ref<Component>> batchComponents;

    static constexpr std::size_t kReservedTasks = 128;  // routine tasks set aside at the first start
    bool tasksReserved = false;
    // Each list has a scratch partner, so one pass can walk a batch taken out of the list while
    // resumed tasks that wait again are added to the live one.
    std::vector<std::shared_ptr<RoutineTask>> frameWaiters, frameScratch;
    std::vector<std::shared_ptr<RoutineTask>> fixedWaiters, fixedScratch;
    std::vector<std::shared_ptr<RoutineTask>> endWaiters, endScratch;

    std::vector<Ref<Object>> pendingDestroys, destroyScratch;
    struct DelayedDestroy {
        double due;
        Ref<Object> object;
    };
    std::vector<DelayedDestroy> delayedDestroys;
    bool tearingDown = false;
};

}  // namespace engine::detail
