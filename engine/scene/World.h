#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/object/Object.h"
#include "engine/object/SceneObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Template.h"

namespace engine {

struct ComponentType;

// Owns every scene object, the loaded scenes and the scene of objects kept
// across loads, and runs the component lifecycle. The frame order lives in
// Engine::Step; docs/architecture.md describes it.
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // --- creation ---
    // A new active root object in the active scene (or under `parent`).
    SceneObject* CreateObject(std::string name, Transform* parent = nullptr);
    // A copy of the template's tree; the first root is returned and named "<name>(Clone)".
    // Null (and the errors logged) if a field value is bad.
    SceneObject* Instantiate(const Template& tmpl, Transform* parent = nullptr, bool worldPositionStays = false);
    // A copy of a live object tree: field values copied, references inside the tree remapped.
    SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr, bool worldPositionStays = false);
    // Every root of a template (scenes); `scene` null means the active scene.
    std::vector<SceneObject*> InstantiateRoots(const Template& tmpl, Scene* scene, std::vector<std::string>& errors);
    // Builds the template apart from the world and discards it: the check that every field value reads.
    bool Validate(const Template& tmpl, std::vector<std::string>& errors);
    // The live tree as a template (for copies and tools).
    Template Snapshot(const SceneObject& root) const;

    // --- destruction (deferred to the end of the frame) ---
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    // Moves the object's root into the scene that survives loads.
    void KeepAcrossLoads(SceneObject& object);

    // --- finding (active objects only unless said otherwise) ---
    // By name, by absolute path ("/UIRoot/TopCanvas") or by relative path ("UIRoot/TopCanvas").
    SceneObject* Find(std::string_view nameOrPath) const;
    SceneObject* FindWithTag(std::string_view tag) const;
    std::vector<SceneObject*> FindGameObjectsWithTag(std::string_view tag) const;
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        T* found = nullptr;
        Visit(includeInactive, [&](SceneObject& o) {
            if (!found) found = o.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        ForEachObjectOfType<T>([&](T& t) { out.push_back(&t); }, includeInactive);
        return out;
    }
    // Calls f(T&) for what FindObjectsOfType would return, in the same order, without a list.
    template <class T, class F>
    void ForEachObjectOfType(F&& f, bool includeInactive = false) const {
        Visit(includeInactive, [&](SceneObject& o) {
            for (const auto& c : o.Components())
                if (auto* t = ComponentCast<T>(c.get()); t && !c->IsDestroying()) f(*t);
            return true;
        });
    }
    // Any live object or component by instance id.
    Object* FindById(uint64_t id) const;

    // --- scenes ---
    Scene* ActiveScene() const { return active_; }
    Scene& KeptScene() { return *kept_; }
    // Loaded scenes in load order, the kept scene last. The list changes when scenes are
    // created or unloaded; copy it to unload while walking it.
    const std::vector<Scene*>& LoadedScenes() const { return loaded_; }
    Scene& CreateScene(std::string name, int buildIndex);
    void SetActiveScene(Scene& scene) { active_ = &scene; }
    // Destroys every object of the scene now (OnDisable, OnDestroy) and forgets the scene.
    void UnloadScene(Scene& scene);

    // --- layers (named in content/build.json) ---
    void SetLayerNames(std::vector<std::string> names);
    // -1 when unknown.
    int NameToLayer(std::string_view name) const;
    std::string LayerToName(int layer) const;
    const std::vector<std::string>& LayerNames() const { return layerNames_; }

    // --- frame phases (called by the engine) ---
    void RunStarts();
    void FixedUpdate();
    void Update();
    void LateUpdate();
    void ProcessDestroys();
    void BroadcastPause(bool paused);
    void BroadcastQuit();
    // Destroys everything now (shutdown).
    void Clear();

    // Where the world is seen from: the main camera puts its position here after each frame's
    // updates. Far-off work (an animator beyond its cull distance) is skipped by it. Null until
    // a main camera has run a frame.
    void SetViewPoint(const glm::vec3& point) {
        viewPoint_ = point;
        hasViewPoint_ = true;
    }
    const glm::vec3* ViewPoint() const { return hasViewPoint_ ? &viewPoint_ : nullptr; }

    size_t ObjectCount() const { return objects_.size(); }
    // The components the walk of one per-frame callback calls (or will, from its next walk).
    size_t FrameHookListSize(FrameHook hook) const;

private:
    glm::vec3 viewPoint_{0.0f};
    bool hasViewPoint_ = false;
    friend class SceneObject;
    friend class Component;

    struct Order {
        bool operator()(const Component* a, const Component* b) const;
    };
    // An entry of a sorted list, keyed by Order so that binary search finds it even once its
    // component is gone (the entry then holds null until the next merge).
    struct Listed {
        int order = 0;
        uint64_t id = 0;
        Component* component = nullptr;
        bool operator<(const Listed& o) const { return order != o.order ? order < o.order : id < o.id; }
    };
    static Listed ListedOf(Component& c) { return {c.ExecutionOrder(), c.InstanceId(), &c}; }
    // Nulls c's entry; false when it has none.
    static bool Unlist(std::vector<Listed>& list, Component& c);
    // Room for `count` listed components, and for the broadcasts' sorted copy of them.
    void ReserveListed(size_t count);
    template <class Call>
    void Broadcast(Call call);

    SceneObject* NewDetached(std::string name);
    std::vector<SceneObject*> Build(const Template& tmpl, std::vector<std::string>& errors);
    void DiscardDetached(SceneObject& root);
    void JoinWorld(const std::vector<SceneObject*>& roots, Scene* scene, Transform* parent, bool worldPositionStays);
    void RegisterTree(SceneObject& root, Scene* scene);

    // Callbacks from SceneObject and Component.
    void OnComponentAdded(Component& c);
    void OnParentChanged(SceneObject& o);
    void OnActiveChanged(SceneObject& o);
    void OnEnabledChanged(Component& c);
    void OnFrameHooksChanged(Component& c);

    void RefreshActive(std::span<SceneObject* const> roots);
    void CollectActivation(SceneObject& o, std::vector<Component*>& toActivate);
    void Activate(Component& c);
    void QueueStart(Component& c);
    void List(Component& c);
    // The per-frame lists: a component is in the list of each callback it implements while
    // it is started and enabled on an active object.
    // `inWalk`: a join may count in the walk under way (see Component::SetFrameHooks).
    void SyncFrameHooks(Component& c, bool inWalk = false);
    void LeaveFrameHooks(Component& c);
    void JoinWalkUnderWay(Component& c);
    // Room in the per-frame lists (and the joining list) for a component that came into the
    // world, made while loading, so that one shown for the first time in play, or going idle and
    // live again (SetFrameHooks), never grows a list.
    void ReserveFrameHooks(Component& c);
    void MergeJoining();
    template <class Call>
    void WalkHook(size_t hookIndex, Call call);
    void DestroyNow(SceneObject& o);
    void DestroyComponentNow(Component& c);
    void Forget(Component& c);
    void SetSceneOfTree(SceneObject& o, Scene* scene);
    void RemoveRoot(SceneObject& o);
    void AddRoot(SceneObject& o, Scene& scene);

    template <class F>
    void Visit(bool includeInactive, F&& f) const {
        for (Scene* s : LoadedScenes())
            for (SceneObject* root : s->Roots())
                if (!VisitTree(*root, includeInactive, f)) return;
    }
    template <class F>
    static bool VisitTree(SceneObject& o, bool includeInactive, F& f) {
        if (!includeInactive && !o.ActiveInHierarchy()) return true;
        if (!f(o)) return false;
        for (Transform* child : o.GetTransform().Children())
            if (!VisitTree(child->GameObject(), includeInactive, f)) return false;
        return true;
    }

    std::map<uint64_t, std::unique_ptr<SceneObject>> objects_;
    std::map<uint64_t, Object*> byId_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> kept_;
    std::vector<Scene*> loaded_;  // scenes_ then kept_, kept in step with them
    void RefreshLoaded();
    Scene* active_ = nullptr;
    std::vector<std::string> layerNames_;

    // Every component activated once and not destroyed, in no order (the pause and quit
    // broadcasts sort a copy): listing and forgetting cost the same however many there are.
    std::vector<Component*> listed_;
    std::vector<Listed> broadcast_;  // the sorted copy, kept as large as listed_
    std::vector<Component*> startQueue_;
    std::vector<Component*> startBatch_;
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<Ref<Object>> destroyBatch_;

    // For each FrameHook bit (FixedUpdate, Update, LateUpdate), the live components implementing
    // it, sorted by Order; a component that leaves becomes null until the next merge. Components
    // going live wait in joining_ until the next walk begins, so a walk only sees its list grow
    // behind its cursor when a component asks to (SetFrameHooks) and sorts after it.
    std::array<std::vector<Listed>, 3> hookLists_;
    std::vector<Component*> joining_;
    uint8_t hookHoles_ = 0;  // FrameHook bits of the lists holding nulls
    // The walk under way: its list (an index of hookLists_, or -1) and the entry being called.
    int walkingHook_ = -1;
    size_t walkCursor_ = 0;
    std::array<size_t, 3> hookRoom_{};  // components in the world with each callback
    size_t joinRoom_ = 0;               // components in the world with any callback
    std::vector<Listed> mergeScratch_;  // MergeTail's copy of the entries joining a list
    // Scratch of RefreshActive, kept for its capacity; nested activations stack above the caller's.
    std::vector<Component*> activation_;
};

}  // namespace engine
