// Sections: creation; hierarchy and activation; finding; scenes and layers; frame phases (the
// broadcast list and the per-callback lists); destruction.
#include "engine/scene/World.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/Registry.h"
#include "engine/scene/TemplateData.h"

namespace engine {

namespace {

// Adds the sorted entries [mid, end) of `list` into the sorted [begin, mid), in one pass from
// the back with the tail copied out to `scratch` (kept for its capacity: std::inplace_merge
// would take a new buffer each time). A level's first frame merges thousands of components
// this way several times, where sorting the whole list each time cost more than the frame.
template <class T>
void MergeTail(std::vector<T>& list, size_t mid, std::vector<T>& scratch) {
    // Both parts must already be sorted. Nothing moves when no entry was added, when the list was
    // empty before, or when the first added entry does not sort before the last old one.
    if (mid == list.size() || mid == 0 || !(list[mid] < list[mid - 1])) return;
    scratch.assign(list.begin() + static_cast<std::ptrdiff_t>(mid), list.end());
    size_t head = mid, tail = scratch.size(), out = list.size();
    // Filled from the back, the larger of the two last entries first: {1, 4, 9 | 3, 5} is written
    // as 9, 5, 4, 3 from the end, giving {1, 3, 4, 5, 9}. out equals head + tail throughout, so no
    // old entry is overwritten before it has moved, and the old entries left when tail reaches 0
    // are already in place.
    while (tail > 0) {
        if (head > 0 && scratch[tail - 1] < list[head - 1]) list[--out] = list[--head];
        else list[--out] = scratch[--tail];
    }
}

// An entry with a null component is a hole left by Unlist; it keeps its place until MergeJoining
// erases it.
bool HasNoComponent(const auto& entry) { return entry.component == nullptr; }

// Stable by execution order, in place: activations are mostly of one order, so the
// insertion sort moves little (std::stable_sort takes a buffer).
void SortByExecutionOrder(std::vector<Component*>& v, size_t from) {
    for (size_t i = from + 1; i < v.size(); ++i) {
        Component* c = v[i];
        size_t j = i;
        // The strict comparison keeps equal orders in the order they were collected: 0, 0, -5
        // becomes -5 followed by the two zeros as they stood. Entries before from belong to an
        // outer activation and are not touched.
        while (j > from && v[j - 1]->ExecutionOrder() > c->ExecutionOrder()) {
            v[j] = v[j - 1];
            --j;
        }
        v[j] = c;
    }
}

// The index has to match the hook's bit, since list h elsewhere serves the components whose hook
// mask contains 1 << h.
constexpr size_t HookIndex(FrameHook hook) { return hook == kHookFixedUpdate ? 0 : hook == kHookUpdate ? 1 : 2; }

}  // namespace

// The instance id breaks ties, so components of equal execution order still have one definite
// order and std::sort gives the same result each time.
bool World::Order::operator()(const Component* a, const Component* b) const {
    if (a->ExecutionOrder() != b->ExecutionOrder()) return a->ExecutionOrder() < b->ExecutionOrder();
    return a->InstanceId() < b->InstanceId();
}

World::World() : kept_(std::make_unique<Scene>("DontDestroyOnLoad", -1)), layerNames_{"Default"} {
    scenes_.push_back(std::make_unique<Scene>("Untitled", 0));
    active_ = scenes_.back().get();
    RefreshLoaded();
    // Room made up front, so activations and first frames in play do not grow them.
    activation_.reserve(1024);
    startQueue_.reserve(256);
    startBatch_.reserve(256);
}

World::~World() { Clear(); }

// ---------------------------------------------------------------- creation

SceneObject* World::NewDetached(std::string name) {
    auto o = std::make_unique<SceneObject>(*this, std::move(name));
    SceneObject* raw = o.get();
    // The world owns the object from here on, but it is not in byId_ yet, so FindById does not see
    // it until RegisterTree enters it.
    objects_.emplace(raw->InstanceId(), std::move(o));
    return raw;
}

SceneObject* World::CreateObject(std::string name, Transform* parent) {
    SceneObject* o = NewDetached(std::move(name));
    JoinWorld({o}, nullptr, parent, false);
    return o;
}

void World::RegisterTree(SceneObject& root, Scene* scene) {
    // A loop, not recursion: a tree may be as deep as content allows.
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject& o = *stack.back();
        stack.pop_back();
        o.inWorld_ = true;
        o.scene_ = scene;
        byId_[o.InstanceId()] = &o;
        for (const auto& c : o.components_) {
            byId_[c->InstanceId()] = c.get();
            ReserveFrameHooks(*c);
        }
        for (Transform* child : o.transform_.Children()) stack.push_back(&child->GameObject());
    }
}

void World::JoinWorld(const std::vector<SceneObject*>& roots, Scene* scene, Transform* parent,
                      bool worldPositionStays) {
    Scene* target = parent ? parent->GameObject().scene_ : (scene ? scene : active_);
    for (SceneObject* r : roots) {
        RegisterTree(*r, target);
        // Room for the components of every object in the world (about two each) to be listed:
        // components made now and shown only in play join the broadcast list without growing it.
        ReserveListed(2 * objects_.size());
        if (parent) {
            // Joined objects are in the world now, so the parent change updates no root list.
            r->transform_.SetParent(parent, worldPositionStays);
        } else {
            AddRoot(*r, *target);
        }
    }
    if (parent && !parent->GameObject().inWorld_) {
        // Under a detached parent: the whole tree stays outside the lifecycle.
        for (SceneObject* r : roots) r->inWorld_ = false;
        return;
    }
    // Run once after the loop, so parentless roots are all registered and listed before the first
    // Awake among them.
    RefreshActive(roots);
}

// Creates the whole tree detached, in three steps: objects with their fields, then references,
// then the types' own checks. No Awake runs here. If a step adds an error the whole tree is
// discarded and the result is empty, so a caller has either a complete tree or nothing.
std::vector<SceneObject*> World::Build(const Template& tmpl, std::vector<std::string>& errors) {
    if (tmpl.Empty()) {
        errors.push_back("an empty template");
        return {};
    }
    const detail::TemplateData& d = tmpl.Data();
    const size_t errorsBefore = errors.size();
    std::vector<SceneObject*> made(d.objects.size(), nullptr);
    std::map<int, size_t> indexById;
    FieldContext ctx;
    ctx.file = d.file;
    ctx.errors = &errors;
    for (size_t i = 0; i < d.objects.size(); ++i) {
        const detail::TemplateObject& t = d.objects[i];
        indexById[t.id] = i;
        SceneObject* o = NewDetached(t.name);
        made[i] = o;
        o->tag_ = t.tag;
        o->layer_ = t.layer;
        ctx.objectPath = detail::PathOf(d.objects, i);
        if (!t.layerName.empty()) {
            const int layer = NameToLayer(t.layerName);
            ctx.fieldPath = {"layer"};
            if (layer < 0) ctx.Error("unknown layer \"" + t.layerName + "\" (content/build.json names the layers)");
            else o->layer_ = layer;
        }
        o->activeSelf_ = t.active;
        o->transform_.localPosition_ = t.position;
        o->transform_.localRotation_ = t.rotation;
        o->transform_.localScale_ = t.scale;
        if (t.parentIndex >= 0) o->transform_.SetParent(&made[static_cast<size_t>(t.parentIndex)]->transform_, false);
        for (const detail::TemplateComponent& tc : t.components) {
            auto c = tc.type->create();
            Component* raw = c.get();
            raw->enabled_ = tc.enabled;
            o->Attach(std::move(c), typeid(*raw), tc.type->frameHooks);
            ctx.fieldPath = {tc.type->name};
            ReadFieldsInto(tc.type->self(raw), tc.fields, ctx, tc.type->fields, "component");
        }
    }
    ctx.fieldPath.clear();
    // References wait until every object exists, because one may point to an object later in the
    // file. A nonzero localId is an id within this template; otherwise externId is looked up among
    // the objects registered in the world, which is how a copy can keep pointing outside the tree
    // it was copied from.
    for (RefFixup& f : ctx.fixups) {
        SceneObject* target = nullptr;
        std::string componentName = f.componentName;
        if (f.localId) {
            auto it = indexById.find(f.localId);
            if (it == indexById.end()) {
                errors.push_back(f.where + ": no object with the id " + std::to_string(f.localId) + " in this file");
                continue;
            }
            target = made[it->second];
        } else {
            Object* o = FindById(f.externId);
            if (auto* so = dynamic_cast<SceneObject*>(o)) target = so;
            else if (auto* c = dynamic_cast<Component*>(o)) {
                target = &c->GameObject();
                if (componentName.empty()) componentName = c->TypeName();
            }
            if (!target) continue;  // the referenced object is gone: the copy reads as empty, like the original
        }
        std::string error;
        if (!f.assign(*target, componentName, error)) errors.push_back(f.where + ": " + error);
    }
    // Done after the references are assigned, so a check sees them filled in.
    for (size_t i = 0; i < made.size(); ++i)
        for (const auto& c : made[i]->components_)
            if (c->type_ && c->type_->checkBuilt) {
                ctx.objectPath = detail::PathOf(d.objects, i);
                ctx.fieldPath = {c->type_->name};
                c->type_->checkBuilt(*c, ctx);
            }
    ctx.fieldPath.clear();
    std::vector<SceneObject*> roots;
    for (size_t i = 0; i < d.objects.size(); ++i)
        if (d.objects[i].parentIndex < 0) roots.push_back(made[i]);
    // Every object hangs below one of the roots, so discarding the roots frees everything that was
    // made.
    if (errors.size() != errorsBefore) {
        for (SceneObject* r : roots) DiscardDetached(*r);
        return {};
    }
    return roots;
}

namespace {
// The tree below root, root first, depth first in child order.
std::vector<SceneObject*> TreeOf(SceneObject& root) {
    std::vector<SceneObject*> all;
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject* o = stack.back();
        stack.pop_back();
        all.push_back(o);
        const auto& kids = o->GetTransform().Children();
        // Children go on the stack last to first so the first is taken next: A with children B and
        // C, where B has child D, gives A, B, D, C. A parent therefore comes before its children
        // in the result.
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back(&(*it)->GameObject());
    }
    return all;
}
}  // namespace

void World::DiscardDetached(SceneObject& root) {
    // The links are cut in the whole tree before the first object is freed, so no transform points
    // at a freed one in between. OnDisable and OnDestroy are not called: the callers pass trees
    // fresh from Build, where nothing has been awoken.
    const std::vector<SceneObject*> all = TreeOf(root);
    for (SceneObject* o : all) {
        for (const auto& c : o->components_) Forget(*c);
        o->transform_.children_.clear();
        o->transform_.parent_ = nullptr;
    }
    for (SceneObject* o : all) objects_.erase(o->InstanceId());
}

bool World::Validate(const Template& tmpl, std::vector<std::string>& errors) {
    auto roots = Build(tmpl, errors);
    for (SceneObject* r : roots) DiscardDetached(*r);
    // The list has to come in empty: an error already in it makes the result false even for a good
    // template.
    return !tmpl.Empty() && errors.empty();
}

SceneObject* World::Instantiate(const Template& tmpl, Transform* parent, bool worldPositionStays) {
    std::vector<std::string> errors;
    auto roots = Build(tmpl, errors);
    for (const auto& e : errors) Log::Error(e);
    // A template whose object list is empty also ends here, returning null with no error logged.
    if (roots.empty()) return nullptr;
    for (size_t i = 1; i < roots.size(); ++i) {
        Log::Warning(tmpl.File() + ": a template has one root; the extra root '" + roots[i]->Name() + "' is dropped");
        DiscardDetached(*roots[i]);
    }
    roots.resize(1);
    // Renamed before joining, so Awake already sees the new name. Copying a copy adds the suffix
    // again: "Box(Clone)" becomes "Box(Clone)(Clone)".
    roots[0]->name_ += "(Clone)";
    JoinWorld(roots, nullptr, parent, worldPositionStays);
    return roots[0];
}

std::vector<SceneObject*> World::InstantiateRoots(const Template& tmpl, Scene* scene,
                                                  std::vector<std::string>& errors) {
    auto roots = Build(tmpl, errors);
    if (!roots.empty()) JoinWorld(roots, scene, nullptr, false);
    return roots;
}

SceneObject* World::Instantiate(const SceneObject& original, Transform* parent, bool worldPositionStays) {
    // The snapshot is complete before the first new object exists, so a parent inside the original
    // does not make the copy include itself.
    return Instantiate(Snapshot(original), parent, worldPositionStays);
}

Template World::Snapshot(const SceneObject& root) const {
    auto data = std::make_shared<detail::TemplateData>();
    data->file = "copy of " + root.Name();
    WriteContext wctx;
    std::vector<const SceneObject*> order;
    std::vector<int> parents;
    std::vector<std::pair<const SceneObject*, int>> stack{{&root, -1}};
    while (!stack.empty()) {
        auto [o, parent] = stack.back();
        stack.pop_back();
        const int index = static_cast<int>(order.size());
        order.push_back(o);
        parents.push_back(parent);
        // The ids of the whole tree are set before a field is written below, so a reference to an
        // object further on is known as local too. They start at 1 because Build reads 0 as not
        // local: a root with two leaf children gets ids 1, 2, 3 and parent indices -1, 0, 0.
        wctx.localIds[o] = index + 1;
        const auto& kids = o->GetTransform().Children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it) stack.push_back({&(*it)->GameObject(), index});
    }
    for (size_t i = 0; i < order.size(); ++i) {
        const SceneObject& o = *order[i];
        detail::TemplateObject t;
        t.id = static_cast<int>(i) + 1;
        t.parentIndex = parents[i];
        t.name = o.Name();
        t.tag = o.Tag();
        t.layer = o.Layer();
        t.active = o.ActiveSelf();
        t.position = o.GetTransform().LocalPosition();
        t.rotation = o.GetTransform().LocalRotation();
        t.scale = o.GetTransform().LocalScale();
        for (const auto& c : o.Components()) {
            if (c->IsDestroying()) continue;
            if (!c->Type() || !c->Type()->create) {
                Log::Warning("Instantiate: " + c->ToString() + " is not a registered type and is not copied");
                continue;
            }
            detail::TemplateComponent tc;
            tc.type = c->Type();
            tc.enabled = c->Enabled();
            tc.fields = nlohmann::json::object();
            for (const FieldDesc& f : c->Type()->fields) f.write(c->Type()->self(c.get()), tc.fields[f.name], wctx);
            t.components.push_back(std::move(tc));
        }
        data->objects.push_back(std::move(t));
    }
    return Template(std::move(data));
}

// ---------------------------------------------------------------- hierarchy and activation

void World::AddRoot(SceneObject& o, Scene& scene) {
    SetSceneOfTree(o, &scene);
    if (std::find(scene.roots_.begin(), scene.roots_.end(), &o) == scene.roots_.end()) scene.roots_.push_back(&o);
}

void World::RemoveRoot(SceneObject& o) {
    // Searches every scene's list, not just that of o.scene_, and leaves scene_ as it was;
    // OnParentChanged relies on that to put an unparented object back in its own scene.
    for (auto& s : scenes_) std::erase(s->roots_, &o);
    std::erase(kept_->roots_, &o);
}

void World::SetSceneOfTree(SceneObject& root, Scene* scene) {
    std::vector<SceneObject*> stack{&root};
    while (!stack.empty()) {
        SceneObject& o = *stack.back();
        stack.pop_back();
        o.scene_ = scene;
        for (Transform* c : o.transform_.Children()) stack.push_back(&c->GameObject());
    }
}

void World::OnParentChanged(SceneObject& o) {
    if (!o.inWorld_) return;
    RemoveRoot(o);
    if (Transform* p = o.transform_.Parent()) {
        SetSceneOfTree(o, p->GameObject().scene_);
    } else {
        AddRoot(o, o.scene_ ? *o.scene_ : *active_);
    }
    SceneObject* one = &o;
    RefreshActive({&one, 1});
}

void World::OnActiveChanged(SceneObject& o) {
    SceneObject* one = &o;
    if (o.inWorld_) RefreshActive({&one, 1});
}

void World::CollectActivation(SceneObject& o, std::vector<Component*>& toActivate) {
    const Transform* p = o.transform_.Parent();
    // A root counts as having an active parent while it is in the world. A child switched on under
    // an inactive parent gets now == false, which matches its old state, so nothing happens until
    // the parent is switched on and the walk reaches it.
    const bool parentActive = p ? p->GameObject().activeInHierarchy_ : o.inWorld_;
    const bool now = o.activeSelf_ && parentActive && o.inWorld_ && !o.IsDestroying();
    if (now == o.activeInHierarchy_) return;  // the subtree below keeps its state too
    o.activeInHierarchy_ = now;
    if (now) {
        for (const auto& c : o.components_) toActivate.push_back(c.get());
    } else {
        // Walked by index, since OnDisable may add components and reallocate the vector; the
        // Component itself stays where it is.
        for (size_t i = 0; i < o.components_.size(); ++i) {
            Component& c = *o.components_[i];
            if (c.enableCalled_) {
                // Cleared before the call, so a disable triggered from inside OnDisable does not
                // call it a second time.
                c.enableCalled_ = false;
                c.OnDisable();
                SyncFrameHooks(c);
            }
        }
    }
    const auto& kids = o.transform_.Children();
    for (size_t i = 0; i < kids.size(); ++i) CollectActivation(kids[i]->GameObject(), toActivate);
}

void World::RefreshActive(std::span<SceneObject* const> roots) {
    // Activations started by an Awake or OnEnable below use the scratch above this one's part.
    const size_t base = activation_.size();
    for (SceneObject* r : roots) CollectActivation(*r, activation_);
    // Types asking to run first are created first, whatever their place in the tree.
    SortByExecutionOrder(activation_, base);
    // The active states of the collected trees are set before the first Awake, so it sees them as
    // a whole. A nested call appends from this end on and cuts back to it: with base 0 and 5
    // entries here, the nested base is 5 and the size is 5 again on return.
    const size_t end = activation_.size();
    for (size_t i = base; i < end; ++i) Activate(*activation_[i]);
    activation_.resize(base);
}

void World::Activate(Component& c) {
    // Checked again because an Awake or OnEnable earlier in the same batch may have switched this
    // object off or marked the component for destruction.
    if (c.IsDestroying() || !c.owner_->activeInHierarchy_) return;
    if (!c.awoken_) {
        c.awoken_ = true;
        c.Awake();
    }
    // Awake runs once, even on a disabled component; it may itself disable, deactivate or destroy,
    // hence the full test after it. enableCalled_ pairs OnEnable with OnDisable, so neither comes
    // twice in a row.
    if (c.enabled_ && !c.enableCalled_ && c.owner_->activeInHierarchy_ && !c.IsDestroying()) {
        c.enableCalled_ = true;
        c.OnEnable();
        if (!c.started_) QueueStart(c);
    }
    // Listed after Awake, so broadcasts reach disabled components as well but not one that has yet
    // to awake.
    List(c);
    SyncFrameHooks(c);
}

void World::QueueStart(Component& c) {
    if (c.queuedForStart_) return;
    c.queuedForStart_ = true;
    startQueue_.push_back(&c);
}

void World::List(Component& c) {
    if (c.listed_) return;
    c.listed_ = true;
    c.listIndex_ = static_cast<uint32_t>(listed_.size());
    if (listed_.size() == listed_.capacity()) ReserveListed(2 * listed_.size() + 16);
    listed_.push_back(&c);
}

void World::OnComponentAdded(Component& c) {
    SceneObject& o = *c.owner_;
    if (!o.inWorld_) return;
    byId_[c.InstanceId()] = &c;
    ReserveFrameHooks(c);
    if (o.activeInHierarchy_) Activate(c);
}

void World::OnEnabledChanged(Component& c) {
    if (!c.owner_->inWorld_ || !c.owner_->activeInHierarchy_) return;
    if (c.enabled_) {
        Activate(c);
    } else if (c.enableCalled_) {
        c.enableCalled_ = false;
        c.OnDisable();
        SyncFrameHooks(c);
    }
}

void World::OnFrameHooksChanged(Component& c) {
    // Joins the walk under way where it can, unlike the other callers, which leave the component
    // for the next merge.
    if (c.owner_->inWorld_) SyncFrameHooks(c, true);
}

void World::KeepAcrossLoads(SceneObject& object) {
    SceneObject* root = &object.transform_.Root()->GameObject();
    if (root != &object)
        Log::Warning("KeepAcrossLoads: " + object.Name() + " is not a root; its root " + root->Name() + " is kept");
    if (!root->inWorld_) return;
    // Taken out first, so the root stands in one list. The kept scene is outside scenes_ and
    // UnloadScene refuses it, which is what lets the tree outlive the scene it came from.
    RemoveRoot(*root);
    AddRoot(*root, *kept_);
}

// ---------------------------------------------------------------- finding

SceneObject* World::Find(std::string_view nameOrPath) const {
    if (nameOrPath.empty()) return nullptr;
    if (nameOrPath.front() == '/') {
        std::string_view rest = nameOrPath.substr(1);
        const size_t slash = rest.find('/');
        // For "/A/B/C" the root name is A and the path below it B/C; without a second slash,
        // substr up to npos takes the whole rest. Several roots may share a name, so the loop goes
        // on until one has the path and its object is active.
        const std::string_view rootName = rest.substr(0, slash);
        const std::string_view below = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
        for (Scene* s : LoadedScenes())
            for (SceneObject* r : s->Roots()) {
                if (r->Name() != rootName || !r->ActiveInHierarchy()) continue;
                Transform* t = below.empty() ? &r->GetTransform() : r->GetTransform().Find(below);
                if (t && t->GameObject().ActiveInHierarchy()) return &t->GameObject();
            }
        return nullptr;
    }
    const size_t slash = nameOrPath.find('/');
    const std::string_view first = nameOrPath.substr(0, slash);
    const std::string_view below = slash == std::string_view::npos ? std::string_view{} : nameOrPath.substr(slash + 1);
    SceneObject* found = nullptr;
    Visit(false, [&](SceneObject& o) {
        if (o.Name() != first) return true;
        Transform* t = below.empty() ? &o.GetTransform() : o.GetTransform().Find(below);
        // An object with the right name but no active match below it does not end the search: a
        // later object of that name can still supply the path.
        if (t && t->GameObject().ActiveInHierarchy()) found = &t->GameObject();
        return found == nullptr;
    });
    return found;
}

SceneObject* World::FindWithTag(std::string_view tag) const {
    SceneObject* found = nullptr;
    Visit(false, [&](SceneObject& o) {
        // An object marked for destruction exists until ProcessDestroys, so it is left out here by
        // its mark.
        if (o.Tag() == tag && !o.IsDestroying()) found = &o;
        return found == nullptr;
    });
    return found;
}

std::vector<SceneObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<SceneObject*> out;
    Visit(false, [&](SceneObject& o) {
        if (o.Tag() == tag && !o.IsDestroying()) out.push_back(&o);
        return true;
    });
    return out;
}

Object* World::FindById(uint64_t id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

// ---------------------------------------------------------------- scenes and layers

void World::RefreshLoaded() {
    loaded_.clear();
    for (const auto& sc : scenes_) loaded_.push_back(sc.get());
    loaded_.push_back(kept_.get());
}

Scene& World::CreateScene(std::string name, int buildIndex) {
    scenes_.push_back(std::make_unique<Scene>(std::move(name), buildIndex));
    RefreshLoaded();
    return *scenes_.back();
}

void World::UnloadScene(Scene& scene) {
    if (&scene == kept_.get()) return;
    while (!scene.roots_.empty()) DestroyNow(*scene.roots_.back());
    auto it = std::find_if(scenes_.begin(), scenes_.end(), [&](const auto& s) { return s.get() == &scene; });
    if (it == scenes_.end()) return;
    // Tested before the erase, which frees the scene. Afterwards an empty list gets a new
    // "Untitled" scene, so active_ is not left pointing at nothing.
    const bool wasActive = active_ == &scene;
    scenes_.erase(it);
    if (wasActive) {
        if (scenes_.empty()) scenes_.push_back(std::make_unique<Scene>("Untitled", 0));
        active_ = scenes_.front().get();
    }
    RefreshLoaded();
}

void World::SetLayerNames(std::vector<std::string> names) {
    // Layer 0 is kept as "Default": {"Water", "UI"} becomes Default 0, Water 1, UI 2.
    if (names.empty() || names[0] != "Default") names.insert(names.begin(), "Default");
    layerNames_ = std::move(names);
}

int World::NameToLayer(std::string_view name) const {
    for (size_t i = 0; i < layerNames_.size(); ++i)
        if (layerNames_[i] == name) return static_cast<int>(i);
    return -1;
}

std::string World::LayerToName(int layer) const {
    if (layer < 0 || static_cast<size_t>(layer) >= layerNames_.size()) return {};
    return layerNames_[static_cast<size_t>(layer)];
}

// ---------------------------------------------------------------- frame phases

void World::ReserveListed(size_t count) {
    if (count <= listed_.capacity()) return;
    listed_.reserve(count);
    broadcast_.reserve(count);
}

bool World::Unlist(std::vector<Listed>& list, Component& c) {
    const Listed key = ListedOf(c);
    auto it = std::lower_bound(list.begin(), list.end(), key);
    if (it == list.end() || it->component != &c) return false;
    // Nulled, not erased: a walk goes by index, and an erase would shift the entries it has yet to
    // visit. False above means the component was not in this list, as when it is still waiting in
    // joining_.
    it->component = nullptr;
    return true;
}

void World::SyncFrameHooks(Component& c, bool inWalk) {
    // A component takes part in the frame calls only between its Start and its next disable, and
    // again once re-enabled. A change of the mask leaves the lists and joins again through
    // joining_, so a started component enabled during an Update walk can already be called in the
    // next LateUpdate walk, which merges first.
    const uint8_t want = c.started_ && c.enableCalled_ ? c.hooks_ : 0;
    if (want == c.liveHooks_) return;
    LeaveFrameHooks(c);
    if (want) {
        c.liveHooks_ = want;
        c.joiningHooks_ = want;
        joining_.push_back(&c);
        if (inWalk) JoinWalkUnderWay(c);
    }
}

void World::ReserveFrameHooks(Component& c) {
    const uint8_t hooks = c.hooks_;
    if (c.roomHooks_ || !hooks) return;
    // Remembers which bits were counted, so Forget takes back exactly those even if hooks_ has
    // changed since.
    c.roomHooks_ = hooks;
    // Room is counted per registered component, not per enabled one, so joining in play seldom has
    // to allocate. Growth at least doubles: a capacity of 64 and a count of 65 reserve 128.
    if (++joinRoom_ > joining_.capacity()) {
        joining_.reserve(std::max(joinRoom_, 2 * joining_.capacity()));
        mergeScratch_.reserve(joining_.capacity());  // a merge copies at most the joining entries
    }
    for (size_t h = 0; h < hookLists_.size(); ++h) {
        if (!(hooks & (1u << h))) continue;
        std::vector<Listed>& list = hookLists_[h];
        if (++hookRoom_[h] > list.capacity()) list.reserve(std::max(hookRoom_[h], 2 * list.capacity()));
    }
}

void World::JoinWalkUnderWay(Component& c) {
    if (walkingHook_ < 0) return;
    const auto bit = static_cast<uint8_t>(1u << walkingHook_);
    std::vector<Listed>& list = hookLists_[static_cast<size_t>(walkingHook_)];
    // With the cursor on an entry of order 5, a component of order 10 is inserted and called in
    // this walk; one of order 3 stays in joining_ for the next merge.
    const Listed key = ListedOf(c);
    // At or before the cursor (the component being called included) it waits for the next walk.
    if (!(c.joiningHooks_ & bit) || !(list[walkCursor_] < key)) return;
    auto it = std::lower_bound(list.begin(), list.end(), key);
    if (it != list.end() && !(key < *it)) it->component = &c;  // its own hole, left in this walk
    else list.insert(it, key);  // behind the cursor: the indices the walk has passed stay put
    c.joiningHooks_ = static_cast<uint8_t>(c.joiningHooks_ & ~bit);
    if (!c.joiningHooks_) joining_.pop_back();  // pushed by SyncFrameHooks just now
}

void World::LeaveFrameHooks(Component& c) {
    if (!c.liveHooks_) return;
    for (size_t h = 0; h < hookLists_.size(); ++h) {
        const auto bit = static_cast<uint8_t>(1u << h);
        // A walk may be under way: the list keeps its length.
        if ((c.liveHooks_ & bit) && Unlist(hookLists_[h], c)) hookHoles_ |= bit;
    }
    // A component that has not been merged yet is still in joining_ and has to leave it too, or
    // the next merge would read a component that may be freed by then.
    if (auto it = std::find(joining_.begin(), joining_.end(), &c); it != joining_.end()) {
        *it = joining_.back();  // not sorted yet, so order does not matter
        joining_.pop_back();
    }
    c.liveHooks_ = 0;
    c.joiningHooks_ = 0;
}

void World::MergeJoining() {
    // Holes go first, so each list is sorted and without gaps before new entries come in. Sorting
    // joining_ then makes every appended tail sorted, which MergeTail needs.
    for (size_t h = 0; h < hookLists_.size(); ++h)
        if (hookHoles_ & (1u << h)) std::erase_if(hookLists_[h], HasNoComponent<Listed>);
    hookHoles_ = 0;
    if (joining_.empty()) return;
    std::sort(joining_.begin(), joining_.end(), Order{});
    for (size_t h = 0; h < hookLists_.size(); ++h) {
        std::vector<Listed>& list = hookLists_[h];
        const size_t mid = list.size();
        for (Component* c : joining_)
            if (c->joiningHooks_ & (1u << h)) list.push_back(ListedOf(*c));
        MergeTail(list, mid, mergeScratch_);
    }
    for (Component* c : joining_) c->joiningHooks_ = 0;
    joining_.clear();
}

size_t World::FrameHookListSize(FrameHook hook) const {
    const std::vector<Listed>& list = hookLists_[HookIndex(hook)];
    size_t n =
        static_cast<size_t>(std::count_if(list.begin(), list.end(), [](const Listed& e) { return e.component; }));
    for (Component* c : joining_)
        if (c->joiningHooks_ & hook) ++n;
    return n;
}

template <class Call>
void World::WalkHook(size_t hookIndex, Call call) {
    MergeJoining();
    const std::vector<Listed>& list = hookLists_[hookIndex];
    const int outerHook = walkingHook_;
    const size_t outerCursor = walkCursor_;
    walkingHook_ = static_cast<int>(hookIndex);
    // The size is read anew each round, because JoinWalkUnderWay may insert entries after the
    // cursor. An entry nulled during the walk is skipped.
    for (size_t i = 0; i < list.size(); ++i) {
        walkCursor_ = i;
        if (Component* c = list[i].component; c && c->IsActiveAndEnabled()) call(*c);
    }
    walkingHook_ = outerHook;
    walkCursor_ = outerCursor;
}

void World::RunStarts() {
    if (startQueue_.empty()) return;
    // Swapped out, so a component queued by a Start call lands in startQueue_ and waits for the
    // next RunStarts.
    std::swap(startQueue_, startBatch_);
    std::erase(startBatch_, nullptr);
    std::sort(startBatch_.begin(), startBatch_.end(), Order{});
    for (size_t i = 0; i < startBatch_.size(); ++i) {
        Component* c = startBatch_[i];
        if (!c) continue;  // destroyed by an earlier Start
        c->queuedForStart_ = false;
        if (c->started_ || c->IsDestroying() || !c->IsActiveAndEnabled()) continue;  // queued again when enabled
        c->started_ = true;
        c->Start();
        // Only now, with started_ set, can the component join the frame lists, so its Start comes
        // before its first Update.
        SyncFrameHooks(*c);
    }
    startBatch_.clear();
}

void World::FixedUpdate() {
    WalkHook(HookIndex(kHookFixedUpdate), [](Component& c) { c.FixedUpdate(); });
}

void World::Update() {
    WalkHook(HookIndex(kHookUpdate), [](Component& c) { c.Update(); });
}

void World::LateUpdate() {
    WalkHook(HookIndex(kHookLateUpdate), [](Component& c) { c.LateUpdate(); });
}

template <class Call>
void World::Broadcast(Call call) {
    // In execution order; a component destroyed by an earlier call is no longer found by id.
    // A nested broadcast (a callback pausing again) sorts its own copy past this one's.
    const size_t base = broadcast_.size();
    for (Component* c : listed_) broadcast_.push_back(ListedOf(*c));
    std::sort(broadcast_.begin() + static_cast<std::ptrdiff_t>(base), broadcast_.end());
    // Fixed before the first call: a component listed by a callback is left out of this broadcast.
    // Entries are read by index since a nested broadcast may reallocate the vector.
    const size_t end = broadcast_.size();
    for (size_t i = base; i < end; ++i)
        if (FindById(broadcast_[i].id) == broadcast_[i].component) call(*broadcast_[i].component);
    broadcast_.resize(base);
}

void World::BroadcastPause(bool paused) {
    Broadcast([paused](Component& c) {
        if (!c.IsDestroying()) c.OnApplicationPause(paused);
    });
}

void World::BroadcastQuit() {
    // Unlike the pause call, this also reaches components marked for destruction but not yet
    // processed.
    Broadcast([](Component& c) { c.OnApplicationQuit(); });
}

// ---------------------------------------------------------------- destruction

void World::Destroy(SceneObject* object) {
    if (!object || object->IsDestroying()) return;
    // The whole tree is marked at once but only the top object is queued; a later Destroy of
    // something below it returns at the test above. Callbacks and freeing wait for
    // ProcessDestroys.
    for (SceneObject* o : TreeOf(*object)) {
        o->MarkDestroying();
        for (const auto& c : o->components_) c->MarkDestroying();
    }
    destroyQueue_.emplace_back(object);
}

void World::Destroy(Component* component) {
    if (!component || component->IsDestroying()) return;
    component->MarkDestroying();
    destroyQueue_.emplace_back(component);
}

void World::ProcessDestroys() {
    // A callback may destroy more objects; those go into the emptied queue and are handled by
    // another round of the same call.
    while (!destroyQueue_.empty()) {
        std::swap(destroyQueue_, destroyBatch_);
        for (Ref<Object>& ref : destroyBatch_) {
            Object* target = ref.Get();
            if (!target) continue;  // already gone with its object
            if (auto* o = dynamic_cast<SceneObject*>(target)) DestroyNow(*o);
            else if (auto* c = dynamic_cast<Component*>(target)) DestroyComponentNow(*c);
        }
        destroyBatch_.clear();
    }
}

void World::Forget(Component& c) {
    byId_.erase(c.InstanceId());
    LeaveFrameHooks(c);
    for (size_t h = 0; h < hookRoom_.size(); ++h)
        if (c.roomHooks_ & (1u << h)) --hookRoom_[h];
    if (c.roomHooks_) --joinRoom_;
    c.roomHooks_ = 0;
    if (c.listed_) {
        // The last entry fills the gap: removing x from {x, y, z} leaves {z, y} with z at index 0.
        // If the component is itself the last one, it is written over itself and then popped.
        // Broadcast sorts its own copy, so the order here does not matter.
        Component* last = listed_.back();
        listed_[c.listIndex_] = last;
        last->listIndex_ = c.listIndex_;
        listed_.pop_back();
        c.listed_ = false;
    }
    if (c.queuedForStart_) {
        // The queue is sorted when its batch starts, so it may lose the entry outright (and does
        // not grow with components made and destroyed before their first frame); the batch
        // being walked keeps its length.
        if (auto it = std::find(startQueue_.begin(), startQueue_.end(), &c); it != startQueue_.end()) {
            *it = startQueue_.back();
            startQueue_.pop_back();
        }
        std::replace(startBatch_.begin(), startBatch_.end(), &c, static_cast<Component*>(nullptr));
        c.queuedForStart_ = false;
    }
}

void World::DestroyComponentNow(Component& c) {
    SceneObject& o = *c.owner_;
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        c.OnDisable();
    }
    if (c.awoken_) c.OnDestroy();
    // Forgotten after the callbacks, so they can still find the component by id; the erase below
    // then frees it.
    Forget(c);
    auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](const auto& p) { return p.get() == &c; });
    if (it != o.components_.end()) o.components_.erase(it);
}

void World::DestroyNow(SceneObject& root) {
    // Every object and component of the tree is told first, then the tree is taken apart.
    const std::vector<SceneObject*> all = TreeOf(root);
    for (SceneObject* o : all) {
        o->MarkDestroying();
        for (const auto& c : o->components_) c->MarkDestroying();
    }
    // The OnDisable calls of the tree come before its first OnDestroy, while its objects are all
    // still there to be reached. The cleared active flag keeps Activate from enabling something
    // again in the meantime.
    for (SceneObject* o : all) {
        for (size_t i = 0; i < o->components_.size(); ++i) {
            Component& c = *o->components_[i];
            if (c.enableCalled_) {
                c.enableCalled_ = false;
                c.OnDisable();
            }
        }
        o->activeInHierarchy_ = false;
    }
    for (SceneObject* o : all)
        for (size_t i = 0; i < o->components_.size(); ++i)
            if (o->components_[i]->awoken_) o->components_[i]->OnDestroy();
    RemoveRoot(root);
    if (Transform* p = root.transform_.parent_) std::erase(p->children_, &root.transform_);
    root.transform_.parent_ = nullptr;
    for (SceneObject* o : all) {
        for (const auto& c : o->components_) Forget(*c);
        byId_.erase(o->InstanceId());
        o->transform_.children_.clear();
        o->transform_.parent_ = nullptr;
    }
    for (SceneObject* o : all) objects_.erase(o->InstanceId());
}

void World::Clear() {
    // Copied, because a callback that creates a scene rebuilds loaded_.
    const std::vector<Scene*> scenes = loaded_;
    for (Scene* s : scenes)
        while (!s->roots_.empty()) DestroyNow(*s->roots_.back());
    // Detached leftovers (a build interrupted by an error never leaves any, but be thorough).
    while (!objects_.empty()) {
        SceneObject& o = *objects_.begin()->second;
        DestroyNow(o.transform_.Root()->GameObject());
    }
    destroyQueue_.clear();
    listed_.clear();
    startQueue_.clear();
    for (auto& list : hookLists_) list.clear();
    joining_.clear();
    hookHoles_ = 0;
}

}  // namespace engine
