/*
 * Checks the object model by running a TestEngine step by step: component lifecycle, references,
 * look-ups, templates, scene loads, transforms and resource paths. Probe components write their
 * hooks to one shared log, and Take returns that log and empties it, so a check sees only what
 * happened since the last Take. Templates come from JSON text, while scene tests write files into
 * the engine's content folder, read the build list and then load by index. Destruction and
 * asynchronous loads finish inside Step, so many tests look at the state both before and after
 * one.
 */
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "support/TestEngine.h"

using namespace engine;
using testing_support::TestEngine;

namespace {

// The log is a function-local static shared by every test in the process, so it outlives any one
// engine and has to be cleared between tests.
std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
}

// Records every lifecycle call as "<object>.<Hook>".
class Probe : public Component {
public:
    // The registered members cover a number, a string, a reference to an object, a reference to a
    // component and a list, so one component exercises several kinds of field.
    int Value = 0;
    std::string Label;
    Ref<SceneObject> Target;
    Ref<Probe> Peer;
    std::vector<int> List;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        Note("Update");
        if (spawnOnUpdate) {
            // Cleared before the new probe is added, so this one spawns once. The new probe has
            // its own flag, which starts false, so it does not spawn in turn.
            spawnOnUpdate = false;
            GameObject().AddComponent<Probe>();
        }
    }
    void LateUpdate() override { Note("LateUpdate"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    bool spawnOnUpdate = false;

private:
    // Entries carry the object's name, not the component's, so two probes on one object write
    // identical lines and tests tell them apart by counting.
    void Note(const char* hook) { Events().push_back(GameObject().Name() + "." + hook); }
};

// Asks to be created and updated before the others.
class EarlyProbe : public Probe {};

// The lambda runs while this file's globals are initialised, before any test body, so both type
// names are known when the first template is parsed. The bool exists only to give that call a
// place.
const bool kRegisteredObjectModelTest = [] {
    RegisterComponent<Probe>("Probe", [](FieldList<Probe>& f) {
        f.Field("Value", &Probe::Value)
            .Field("Label", &Probe::Label)
            .Field("Target", &Probe::Target)
            .Field("Peer", &Probe::Peer)
            .Field("List", &Probe::List);
    });
    // EarlyProbe takes over Probe's field list. Its order of -100 puts it ahead of Probe, which is
    // registered without options.
    RegisterComponent<EarlyProbe>(
        "EarlyProbe", [](FieldList<EarlyProbe>& f) { f.Inherit<Probe>(); }, ComponentOptions{-100});
    return true;
}();

// Copies the log before clearing it, because Events() returns a reference to the shared vector.
std::vector<std::string> Take() {
    auto e = Events();
    Events().clear();
    return e;
}

// Each test gets a new engine, built before SetUp runs, so the clear also drops whatever an
// earlier test or the construction of this engine logged. The eng-> form reaches the engine
// itself, while eng. reaches helpers of TestEngine such as Content().
class ObjectModel : public ::testing::Test {
protected:
    void SetUp() override { Events().clear(); }
    World& W() { return eng->World(); }
    TestEngine eng;
};

// Uses EXPECT because a fatal ASSERT cannot be used in a function that returns a value. On a parse
// error the test is marked failed but goes on with whatever Parse returned.
Template ParseOrFail(const std::string& text, const std::string& file = "t.json") {
    std::vector<std::string> errors;
    Template t = Template::Parse(text, file, errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    return t;
}

}  // namespace

TEST_F(ObjectModel, LifecycleOrderAcrossFrames) {
    SceneObject* a = W().CreateObject("a");
    a->AddComponent<Probe>();
    // Awake and OnEnable run inside AddComponent, before any step. Start waits for the first
    // frame.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    eng->Step(1 / 60.0f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Start", "a.Update", "a.LateUpdate"}));
    a->SetActive(false);
    a->SetActive(true);
    // Switching off and on again repeats only OnDisable and OnEnable; Awake and Start run once in
    // a component's life.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.OnDisable", "a.OnEnable"}));
    W().Destroy(a);
    EXPECT_TRUE(Take().empty()) << "destroy waits for the end of the frame";
    eng->Step(1 / 60.0f);
    // A started component still gets its last Update and LateUpdate in the frame that removes it.
    // OnDisable comes before OnDestroy.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.Update", "a.LateUpdate", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(ObjectModel, ComponentAddedDuringAFrameStartsOnTheNext) {
    SceneObject* a = W().CreateObject("a");
    a->AddComponent<Probe>()->spawnOnUpdate = true;
    // Drops the first probe's own Awake and OnEnable, so the single Awake counted below must
    // belong to the probe added during the frame.
    Take();
    eng->Step(1 / 60.0f);
    auto frame1 = Take();
    // The new probe wakes at once but neither starts nor updates in the frame that made it.
    EXPECT_EQ(std::count(frame1.begin(), frame1.end(), "a.Start"), 1);
    EXPECT_EQ(std::count(frame1.begin(), frame1.end(), "a.Awake"), 1);
    eng->Step(1 / 60.0f);
    auto frame2 = Take();
    // This Start is the second probe's, as the first started a frame earlier. The two Updates are
    // one from each probe, both logged under the name a.
    EXPECT_EQ(std::count(frame2.begin(), frame2.end(), "a.Start"), 1);
    EXPECT_EQ(std::count(frame2.begin(), frame2.end(), "a.Update"), 2);
}

TEST_F(ObjectModel, InactiveObjectsWakeWhenFirstActivated) {
    SceneObject* parent = W().CreateObject("p");
    SceneObject* child = W().CreateObject("c", &parent->GetTransform());
    // The parent is switched off before the probe is added, so the probe has never been active and
    // even its Awake is held back.
    parent->SetActive(false);
    child->AddComponent<Probe>();
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(child->ActiveInHierarchy());
    // ActiveSelf is the object's own flag and ignores the parent, while ActiveInHierarchy needs
    // the whole chain of parents to be active.
    EXPECT_TRUE(child->ActiveSelf());
    eng->Step(1 / 60.0f);
    EXPECT_TRUE(Take().empty()) << "an inactive component neither starts nor updates";
    parent->SetActive(true);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    eng->Step(1 / 60.0f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c.Start", "c.Update", "c.LateUpdate"}));
}

TEST_F(ObjectModel, DestroyTakesChildrenAndEmptiesReferences) {
    SceneObject* parent = W().CreateObject("p");
    SceneObject* child = W().CreateObject("c", &parent->GetTransform());
    Probe* probe = child->AddComponent<Probe>();
    Ref<SceneObject> refChild(child);
    Ref<Probe> refProbe(probe);
    W().Destroy(parent);
    EXPECT_TRUE(refChild) << "still exists until the end of the frame";
    // A Ref answers two questions. Its bool test stays true while the object exists, but IsAlive
    // turns false as soon as Destroy is called, here for a child whose parent was the one
    // destroyed.
    EXPECT_FALSE(refChild.IsAlive());
    eng->Step(1 / 60.0f);
    // The references empty themselves once the object is gone, so code that holds a Ref can test
    // it, where a raw pointer such as probe would dangle.
    EXPECT_FALSE(refChild);
    EXPECT_FALSE(refProbe);
    EXPECT_EQ(refProbe.Get(), nullptr);
    EXPECT_EQ(W().ObjectCount(), 0u);
    W().Destroy(static_cast<SceneObject*>(nullptr));  // harmless
}

TEST_F(ObjectModel, DestroyingAComponentKeepsItsObject) {
    SceneObject* a = W().CreateObject("a");
    Probe* p = a->AddComponent<Probe>();
    Take();
    W().Destroy(p);
    EXPECT_EQ(a->GetComponent<Probe>(), nullptr) << "a component waiting for destruction is not found";
    eng->Step(1 / 60.0f);
    // The probe was destroyed before its first frame, so it never starts or updates, unlike a
    // component that has already started. OnDisable still runs because the probe had been enabled.
    EXPECT_EQ(Take(), (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
    EXPECT_TRUE(a->Components().empty());
}

// The tree is UIRoot with the children TopCanvas and Hidden. Each child has a probe and Hidden is
// inactive, so every count shows whether a look-up includes inactive objects.
TEST_F(ObjectModel, FindByNamePathTagAndType) {
    SceneObject* ui = W().CreateObject("UIRoot");
    SceneObject* top = W().CreateObject("TopCanvas", &ui->GetTransform());
    SceneObject* hidden = W().CreateObject("Hidden", &ui->GetTransform());
    hidden->SetActive(false);
    top->SetTag("Player");
    top->AddComponent<Probe>();
    hidden->AddComponent<Probe>();

    EXPECT_EQ(W().Find("UIRoot"), ui);
    EXPECT_EQ(W().Find("/UIRoot"), ui);
    EXPECT_EQ(W().Find("/UIRoot/TopCanvas"), top);
    EXPECT_EQ(W().Find("UIRoot/TopCanvas"), top);
    // A bare name matches at any depth; only a leading slash ties the search to the roots.
    EXPECT_EQ(W().Find("TopCanvas"), top);
    EXPECT_EQ(W().Find("/TopCanvas"), nullptr) << "an absolute path starts at a root";
    EXPECT_EQ(W().Find("Hidden"), nullptr) << "inactive objects are not found by name";
    EXPECT_EQ(W().FindWithTag("Player"), top);
    EXPECT_EQ(W().FindGameObjectsWithTag("Player").size(), 1u);
    EXPECT_EQ(W().FindObjectsOfType<Probe>().size(), 1u);
    // Passing true includes inactive objects, which adds the probe on Hidden and raises the count
    // from 1 to 2.
    EXPECT_EQ(W().FindObjectsOfType<Probe>(true).size(), 2u);
    EXPECT_EQ(ui->GetComponentInChildren<Probe>(), top->GetComponent<Probe>());
    EXPECT_EQ(ui->GetComponentsInChildren<Probe>(true).size(), 2u);
    // The search upwards begins at the object itself, so the probe on Hidden is its own first
    // match.
    EXPECT_EQ(hidden->GetComponentInParent<Probe>(true), hidden->GetComponent<Probe>());
    EXPECT_EQ(ui->GetTransform().Find("TopCanvas"), &top->GetTransform());
    EXPECT_EQ(top->GetTransform().Path(), "/UIRoot/TopCanvas");
}

TEST_F(ObjectModel, TemplateInstancesRemapInternalReferences) {
    Template t = ParseOrFail(R"({"objects": [
        {"id": 1, "name": "Root", "components": [{"type": "Probe", "Value": 7, "Target": {"ref": 2},
                                                  "Peer": {"ref": 2, "component": "Probe"}, "List": [1, 2]}]},
        {"id": 2, "parent": 1, "name": "Child", "transform": {"position": [1, 2, 3]},
         "components": [{"type": "Probe", "Label": "年"}, {"type": "Probe", "enabled": false}]}
    ]})");
    // The ids 1 and 2 mean something only inside the template. Each instance resolves them to its
    // own objects, so two instances of one template must not share references.
    SceneObject* a = W().Instantiate(t);
    SceneObject* b = W().Instantiate(t);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Name(), "Root(Clone)");
    auto* pa = a->GetComponent<Probe>();
    auto* pb = b->GetComponent<Probe>();
    EXPECT_EQ(pa->Value, 7);
    EXPECT_EQ(pa->List, (std::vector<int>{1, 2}));
    EXPECT_EQ(pa->Target.Get(), &a->GetTransform().GetChild(0)->GameObject());
    EXPECT_EQ(pb->Target.Get(), &b->GetTransform().GetChild(0)->GameObject());
    // Child has two probes. The reference names only the type and gets the first one, the one with
    // the label.
    EXPECT_EQ(pa->Peer->Label, "年");
    EXPECT_NE(pa->Peer.Get(), pb->Peer.Get());
    EXPECT_EQ(pa->Peer->GameObject().GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
    auto probes = pa->Peer->GameObject().GetComponents<Probe>();
    ASSERT_EQ(probes.size(), 2u);
    EXPECT_FALSE(probes[1]->Enabled()) << "\"enabled\": false is kept";
    // Copies the live instance instead of the template, to show that a disabled component stays
    // disabled on that path too.
    EXPECT_FALSE(W().Instantiate(*a)->GetTransform().GetChild(0)->GameObject().GetComponents<Probe>()[1]->Enabled());
}

TEST_F(ObjectModel, CopyOfALiveObjectKeepsFieldsAndOutsideReferences) {
    SceneObject* outside = W().CreateObject("Outside");
    SceneObject* root = W().CreateObject("Root");
    SceneObject* child = W().CreateObject("Child", &root->GetTransform());
    root->GetTransform().SetLocalPosition({5, 0, 0});
    child->SetActive(false);
    auto* p = root->AddComponent<Probe>();
    p->Value = 42;
    // Target points inside the copied tree and Peer outside it, so one copy shows both outcomes:
    // an inner reference moves to the copy's own child, an outer one keeps its object.
    p->Target = child;
    p->Peer = outside->AddComponent<Probe>();
    SceneObject* copy = W().Instantiate(*root);
    ASSERT_NE(copy, nullptr);
    auto* cp = copy->GetComponent<Probe>();
    EXPECT_EQ(cp->Value, 42);
    EXPECT_EQ(cp->Target.Get(), &copy->GetTransform().GetChild(0)->GameObject()) << "inside: remapped";
    EXPECT_FALSE(cp->Target->ActiveSelf());
    EXPECT_EQ(cp->Peer.Get(), p->Peer.Get()) << "outside: kept";
    EXPECT_EQ(copy->GetTransform().LocalPosition(), glm::vec3(5, 0, 0));
}

TEST_F(ObjectModel, ExecutionOrderComesBeforeTreeOrder) {
    // The unit comes first in the file, so a result in tree order would start with unit.Awake.
    // Only the order of -100 can bring the controller to the front.
    Template t = ParseOrFail(R"({"objects": [
        {"id": 1, "name": "unit", "components": [{"type": "Probe"}]},
        {"id": 2, "name": "controller", "components": [{"type": "EarlyProbe"}]}
    ]})");
    std::vector<std::string> errors;
    W().InstantiateRoots(t, nullptr, errors);
    EXPECT_EQ(Take(),
              (std::vector<std::string>{"controller.Awake", "controller.OnEnable", "unit.Awake", "unit.OnEnable"}));
    eng->Step(1 / 60.0f);
    auto frame = Take();
    EXPECT_EQ(frame.front(), "controller.Start");
    // All Starts come before any Update: index 0 is controller.Start, 1 is unit.Start and 2 is
    // controller.Update.
    EXPECT_EQ(frame[2], "controller.Update");
}

// A template text and a piece of the message expected for it. The text is a std::string because
// the deep nesting cases are put together at run time.
struct BadTemplateCase {
    std::string text;
    const char* fragment;
};

TEST_F(ObjectModel, BadTemplatesNameFileObjectAndField) {
    // Most fragments name the object and the path of the field, so the wording of the messages is
    // part of what is tested. In the bare nesting case 257 brackets open where 256 levels are
    // allowed, so the error points at column 257.
    const BadTemplateCase cases[] = {
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Nope"}]}]})",
         "object 'A': field 'components[0]': unknown component type 'Nope'"},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Probe", "Valeu": 1}]}]})",
         "object 'A': field 'Probe.Valeu': unknown field"},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Probe", "Value": "x"}]}]})",
         "field 'Probe.Value': expected a whole number"},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Probe", "Value": 99999999999}]}]})",
         "number out of range"},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Probe", "Target": {"ref": 9}}]}]})",
         "field 'Probe.Target': no object with the id 9"},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Probe", "Peer": {"ref": 1, "component": "EarlyProbe"}}]}]})",
         "no component 'EarlyProbe'"},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Probe", "List": [1, "two"]}]}]})",
         "field 'Probe.List[1]'"},
        {R"({"objects": [{"id": 2, "parent": 1, "name": "B"}]})", "object 'B': field 'parent'"},
        {R"({"objects": [{"id": 1, "name": "A"}, {"id": 1, "name": "B"}]})", "used twice"},
        {R"({"objects": [{"id": 1, "name": "A", "layer": "Nowhere"}]})", "unknown layer \"Nowhere\""},
        {R"({"objects": [{"id": 1, "name": "A", "transform": {"position": [1, 2]}}]})", "field 'transform.position'"},
        {R"({"objects": [{"id": 1, "name": "A", "colour": 1}]})", "field 'colour': unknown field"},
        {R"({"objects": [)", "not valid JSON"},
        {R"([1, 2])", "expected an object with an array \"objects\""},
        {R"({"objects": [{"id": 1, "name": "A", "transform": {"position": [1e400, 0, 0]}}]})",
         "not valid JSON: [json.exception.out_of_range.406]"},
        {"6e777", "not valid JSON: [json.exception.out_of_range.406]"},
        {std::string(257, '[') + std::string(257, ']'),
         "not valid JSON: nested deeper than 256 levels at line 1, column 257"},
        {R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "Probe", "List": )" + std::string(300, '[') +
             std::string(300, ']') + "}]}]}",
         "nested deeper than 256 levels"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> errors;
        Template t = Template::Parse(c.text, "Prefabs/Bad.json", errors);
        // Parse and Validate append to the same list, so a case passes whichever of them finds the
        // mistake. A template that came back empty has nothing left to validate.
        if (!t.Empty()) W().Validate(t, errors);
        ASSERT_FALSE(errors.empty()) << c.text;
        // Only the first error is compared, so the expected mistake must be reported ahead of any
        // that follow from it.
        EXPECT_NE(errors.front().find("Prefabs/Bad.json"), std::string::npos) << errors.front();
        EXPECT_NE(errors.front().find(c.fragment), std::string::npos) << c.text << "\n -> " << errors.front();
    }
    EXPECT_EQ(W().ObjectCount(), 0u) << "a failed check leaves nothing behind";
    EXPECT_TRUE(Events().empty()) << "checking a template runs no lifecycle";
}

// A parent chain as deep as the limit loads and every object finds its place; one more level is
// refused, with the path of the object that passes it.
TEST_F(ObjectModel, ObjectTreesAreAsDeepAsTheLimitAndNoDeeper) {
    // Builds a single line of objects, each the child of the one before. A depth of 3 gives n1,
    // then n2 under n1, then n3 under n2.
    auto chain = [](int depth) {
        std::string text = R"({"objects": [{"id": 1, "name": "n1"})";
        for (int i = 2; i <= depth; ++i)
            text += R"(, {"id": )" + std::to_string(i) + R"(, "parent": )" + std::to_string(i - 1) + R"(, "name": "n)" +
                    std::to_string(i) + R"("})";
        return text + "]}";
    };
    Template deepest = ParseOrFail(chain(Template::kMaxObjectDepth), "Deep.json");
    ASSERT_EQ(deepest.ObjectCount(), static_cast<size_t>(Template::kMaxObjectDepth));
    std::vector<std::string> errors;
    // Only n1 has no parent, so the whole chain comes back as one root.
    EXPECT_EQ(W().InstantiateRoots(deepest, nullptr, errors).size(), 1u);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(W().ObjectCount(), static_cast<size_t>(Template::kMaxObjectDepth));
    // The path has no leading slash, so it may match far below the root. The names n999 and n1000
    // tie this check to a limit of 1000; a new limit needs new names here and in the message
    // below.
    EXPECT_NE(W().Find("n999/n1000"), nullptr);

    // The errors vector is used again, so the count of one below holds only because the valid
    // chain left it empty.
    Template tooDeep = Template::Parse(chain(Template::kMaxObjectDepth + 1), "Deep.json", errors);
    EXPECT_TRUE(tooDeep.Empty());
    ASSERT_EQ(errors.size(), 1u) << "one error, not one per object below";
    EXPECT_EQ(errors[0],
              "Deep.json: object 'n1/.../n1000/n1001': field 'parent': the object tree is deeper than 1000 levels");
}

TEST_F(ObjectModel, KeptObjectsSurviveSceneLoads) {
    // Positions in these lists become numbers: scene A has build index 0 and B has 1, and the
    // layer Level is 1, which is the value checked after the load.
    eng.Content().Write("build.json", R"({"scenes": ["A", "B"], "layers": ["Default", "Level"]})");
    eng.Content().Write("Scenes/A.json",
                        R"({"objects": [{"id": 1, "name": "inA", "components": [{"type": "Probe"}]}]})");
    eng.Content().Write("Scenes/B.json", R"({"objects": [{"id": 1, "name": "inB", "layer": "Level"}]})");
    std::vector<std::string> errors;
    // The build list has to be read before any load by index, since it is what maps an index to a
    // scene.
    ASSERT_TRUE(eng->Scenes().ReadBuildList(errors));
    ASSERT_TRUE(eng->LoadSceneNow(0));
    SceneObject* keep = W().CreateObject("Main");
    W().KeepAcrossLoads(*keep);

    auto op = eng->Scenes().LoadSceneAsync(1);
    // Set before the first step, so the load cannot activate before the test has looked at the
    // held state.
    op->allowSceneActivation = false;
    bool completed = false;
    // Stores isDone as seen from inside the callback, so the later check also proves that the
    // operation was already marked done when it was called.
    op->completed = [&](AsyncOperation& o) { completed = o.isDone; };
    for (int i = 0; i < 5; ++i) eng->Step(1 / 60.0f);
    // A held load stops at 0.9 however many frames pass. The rest of the progress belongs to
    // activation.
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    EXPECT_NE(W().Find("inA"), nullptr) << "held activation keeps the old scene";
    // Throws away the updates logged while the load was held, so the OnDestroy found later comes
    // from the activating step.
    Take();
    op->allowSceneActivation = true;
    eng->Step(1 / 60.0f);
    EXPECT_TRUE(op->isDone);
    EXPECT_TRUE(completed);
    EXPECT_EQ(W().Find("inA"), nullptr);
    ASSERT_NE(W().Find("inB"), nullptr);
    EXPECT_EQ(W().Find("inB")->Layer(), 1);
    // Compares pointers: the kept object is the same one, not a copy made for the new scene.
    EXPECT_EQ(W().Find("Main"), keep);
    EXPECT_EQ(eng->Scenes().ActiveScene()->BuildIndex(), 1);
    auto events = Take();
    EXPECT_NE(std::find(events.begin(), events.end(), "inA.OnDestroy"), events.end());
}

// A held load read before its file changed is dropped: it never activates, a load asked for
// after it no longer waits, and the new load reads the file as it is now.
TEST_F(ObjectModel, ACancelledLoadStopsHoldingTheQueue) {
    eng.Content().Write("build.json", R"({"scenes": ["A", "B"]})");
    eng.Content().Write("Scenes/A.json", R"({"objects": [{"id": 1, "name": "inA"}]})");
    eng.Content().Write("Scenes/B.json", R"({"objects": [{"id": 1, "name": "oldB"}]})");
    std::vector<std::string> errors;
    ASSERT_TRUE(eng->Scenes().ReadBuildList(errors));
    ASSERT_TRUE(eng->LoadSceneNow(0));
    // This load is held on purpose. While it is pending, the load requested after it has to wait
    // its turn.
    auto stale = eng->Scenes().LoadSceneAsync(1);
    stale->allowSceneActivation = false;
    bool staleCompleted = false;
    stale->completed = [&](AsyncOperation&) { staleCompleted = true; };
    eng->Step(1 / 60.0f);
    ASSERT_FLOAT_EQ(stale->progress, 0.9f) << "read, held";
    eng.Content().Write("Scenes/B.json", R"({"objects": [{"id": 1, "name": "newB"}]})");
    // Without dropping the cache, the new load could be given the content read before the file
    // changed.
    eng->Resources().DropCache();
    auto fresh = eng->Scenes().LoadSceneAsync(1);
    // Cancelling works once. The second call returns false because the operation has left the
    // queue.
    EXPECT_TRUE(eng->Scenes().CancelLoad(stale));
    EXPECT_FALSE(eng->Scenes().CancelLoad(stale)) << "no longer pending";
    EXPECT_TRUE(stale->isDone);
    // A cancelled operation counts as done and carries an error, but its completed callback does
    // not run, as checked below. Code that waits only for the callback would wait forever.
    EXPECT_EQ(stale->error, "cancelled");
    for (int i = 0; i < 3; ++i) eng->Step(1 / 60.0f);
    EXPECT_TRUE(fresh->isDone);
    EXPECT_FALSE(staleCompleted);
    EXPECT_EQ(W().Find("oldB"), nullptr);
    EXPECT_NE(W().Find("newB"), nullptr);
    EXPECT_FALSE(eng->Scenes().HasPendingLoads());
}

// The parse runs off the main thread, so a broken file is found when the load activates: the
// held load looks like any other until then, and its failure leaves the old scene in place.
TEST_F(ObjectModel, AHeldLoadOfABrokenSceneFailsAtActivationAndKeepsTheOldScene) {
    eng.Content().Write("build.json", R"({"scenes": ["A", "B"]})");
    eng.Content().Write("Scenes/A.json", R"({"objects": [{"id": 1, "name": "inA"}]})");
    eng.Content().Write("Scenes/B.json",
                        R"({"objects": [{"id": 1, "name": "inB", "components": [{"type": "NoSuchType"}]}]})");
    std::vector<std::string> errors;
    ASSERT_TRUE(eng->Scenes().ReadBuildList(errors));
    ASSERT_TRUE(eng->LoadSceneNow(0));
    // Capturing starts before the load is requested, so a message logged at any point of it is
    // caught.
    LogCapture log;
    auto op = eng->Scenes().LoadSceneAsync(1);
    op->allowSceneActivation = false;
    bool completed = false;
    op->completed = [&](AsyncOperation&) { completed = true; };
    for (int i = 0; i < 3; ++i) eng->Step(1 / 60.0f);
    EXPECT_FLOAT_EQ(op->progress, 0.9f);
    EXPECT_FALSE(op->isDone);
    op->allowSceneActivation = true;
    eng->Step(1 / 60.0f);
    EXPECT_TRUE(op->isDone);
    // A failed load does call completed, unlike a cancelled one, so the callback alone does not
    // mean success and the error has to be read.
    EXPECT_TRUE(completed);
    EXPECT_NE(op->error.find("NoSuchType"), std::string::npos) << op->error;
    EXPECT_NE(op->error.find("Scenes/B.json"), std::string::npos) << op->error;
    EXPECT_TRUE(log.Contains("NoSuchType"));
    EXPECT_NE(W().Find("inA"), nullptr);
    EXPECT_EQ(W().Find("inB"), nullptr);
    // The failed load has left the queue, so it cannot block loads requested later.
    EXPECT_FALSE(eng->Scenes().HasPendingLoads());
}

TEST_F(ObjectModel, SceneLoadErrorsAreReportedNotFatal) {
    // The scene Missing is listed but has no file. Reading the build list still succeeds, and the
    // gap shows only when the scene is loaded.
    eng.Content().Write("build.json", R"({"scenes": ["A", "Missing"]})");
    eng.Content().Write("Scenes/A.json", R"({"objects": []})");
    std::vector<std::string> errors;
    ASSERT_TRUE(eng->Scenes().ReadBuildList(errors));
    LogCapture log;
    auto op = eng->Scenes().LoadSceneAsync(1);
    eng->Step(1 / 60.0f);
    EXPECT_TRUE(op->isDone);
    EXPECT_NE(op->error.find("Scenes/Missing.json"), std::string::npos);
    // Index 7 is outside a list of two scenes. The direct load returns false and logs the index
    // instead of throwing.
    EXPECT_FALSE(eng->LoadSceneNow(7));
    EXPECT_TRUE(log.Contains("build index 7"));
}

TEST(Transforms, WorldPoseFollowsParents) {
    TestEngine eng;
    World& w = eng->World();
    SceneObject* p = w.CreateObject("p");
    SceneObject* c = w.CreateObject("c", &p->GetTransform());
    p->GetTransform().SetLocalPosition({10, 0, 0});
    p->GetTransform().SetLocalEulerAngles({0, 90, 0});
    c->GetTransform().SetLocalPosition({0, 0, 1});
    // A quarter turn about y takes local forward to world right.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(c->GetTransform().Position(), glm::vec3(11, 0, 0), 1e-5f)));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(c->GetTransform().Forward(), glm::vec3(1, 0, 0), 1e-5f)));
    // With true the world pose is kept. Without a parent, local and world are the same, so the
    // local position changes from (0,0,1) to (11,0,0).
    c->GetTransform().SetParent(nullptr, true);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(c->GetTransform().LocalPosition(), glm::vec3(11, 0, 0), 1e-5f)));
    EXPECT_EQ(c->GetTransform().Parent(), nullptr);
    // With false the numbers stay and the pose moves: the local (11,0,0) now lies under the turned
    // parent, which puts the object at (10,0,-11) in the world.
    c->GetTransform().SetParent(&p->GetTransform(), false);
    EXPECT_TRUE(glm::all(glm::epsilonEqual(c->GetTransform().LocalPosition(), glm::vec3(11, 0, 0), 1e-5f)))
        << "without worldPositionStays the local values are kept";
    // c is now a child of p, so p cannot go under c. The call leaves p without a parent, as it
    // was.
    p->GetTransform().SetParent(&c->GetTransform());
    EXPECT_EQ(p->GetTransform().Parent(), nullptr) << "a cycle is refused";
}

TEST(Transforms, EulerAnglesRoundTrip) {
    const glm::vec3 cases[] = {{0, 0, 0}, {30, 0, 0}, {0, 270, 0}, {10, 20, 30}, {350, 45, 5}, {0, 0, 180}};
    for (const auto& e : cases) {
        // Rotations are compared instead of angles, because different triples can describe the
        // same turn: 350 degrees and -10 degrees are equal.
        const glm::quat q = QuatFromEuler(e);
        const glm::quat back = QuatFromEuler(EulerFromQuat(q));
        // The dot product of two equal unit quaternions is 1. The absolute value is needed because
        // q and -q are the same rotation and the round trip may return either.
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
    }
}

TEST(Transforms, SiblingOrder) {
    TestEngine eng;
    World& w = eng->World();
    SceneObject* p = w.CreateObject("p");
    SceneObject* a = w.CreateObject("a", &p->GetTransform());
    SceneObject* b = w.CreateObject("b", &p->GetTransform());
    SceneObject* c = w.CreateObject("c", &p->GetTransform());
    // The order goes from a, b, c to c, a, b here, and to c, b, a once a is moved to the end.
    c->GetTransform().SetAsFirstSibling();
    EXPECT_EQ(c->GetTransform().SiblingIndex(), 0);
    EXPECT_EQ(a->GetTransform().SiblingIndex(), 1);
    a->GetTransform().SetAsLastSibling();
    EXPECT_EQ(p->GetTransform().GetChild(1), &b->GetTransform());
    EXPECT_EQ(p->GetTransform().GetChild(2), &a->GetTransform());
    // An index past the last child gives a null pointer, so callers can test the result.
    EXPECT_EQ(p->GetTransform().GetChild(3), nullptr);
}

TEST(ResourcePaths, StayInsideTheContentFolder) {
    testing_support::TempDir root, outside;
    root.Write("Prefabs/A.json", "{}");
    outside.Write("secret.json", "{}");
    // This overload throws if the link cannot be created, so the test fails at this point on a
    // system that does not permit it.
    std::filesystem::create_directory_symlink(outside.Path(), root.Path() / "link");
    Resources r(root.Path());
    EXPECT_TRUE(r.Resolve("Prefabs/A", ".json"));
    EXPECT_FALSE(r.Resolve("../secret", ".json"));
    // The path starts inside the folder, but the first .. only undoes Prefabs and the second one
    // leaves the root.
    EXPECT_FALSE(r.Resolve("Prefabs/../../secret", ".json"));
    EXPECT_FALSE(r.Resolve((outside.Path() / "secret").string(), ".json"));
    EXPECT_FALSE(r.Resolve("link/secret", ".json")) << "a link must not lead out";
    // This path stays inside the folder but names no file, so Resolve fails for missing files as
    // well as for paths that lead out.
    EXPECT_FALSE(r.Resolve("Prefabs/B", ".json"));
    EXPECT_EQ(r.LoadTemplate("Prefabs/B"), nullptr);
    // LoadTemplate returns only null. The reason is asked for separately, under the same path
    // without its extension, and the message names the file with it.
    EXPECT_NE(r.TemplateErrors("Prefabs/B").front().find("Prefabs/B.json"), std::string::npos);
}

TEST(ResourcePaths, AsyncTemplateLoadsCompleteNextFrame) {
    TestEngine eng;
    eng.Content().Write("PersonParent.json", R"({"objects": [{"id": 1, "name": "PersonParent"}]})");
    std::shared_ptr<const Template> got;
    int calls = 0;
    // The callback writes to locals by reference, which works because it runs in the Step below
    // while they still exist.
    eng->Resources().LoadTemplateAsync("PersonParent", [&](std::shared_ptr<const Template> t) {
        got = std::move(t);
        ++calls;
    });
    // The callback does not run inside the call that asks for the load, so a caller can finish its
    // own set-up first.
    EXPECT_EQ(calls, 0);
    eng->Step(1 / 60.0f);
    EXPECT_EQ(calls, 1);
    ASSERT_TRUE(got);
    EXPECT_EQ(got.get(), eng->Resources().LoadTemplate("PersonParent").get()) << "kept after the first load";
    // A template counts as used while someone holds a pointer to it. Without this reset,
    // UnloadUnused would keep it and the count would not be 0.
    got.reset();
    eng->Resources().UnloadUnused();
    EXPECT_EQ(eng->Resources().CachedCount(), 0u);
}

namespace {
// Destroys another object and adds a component from inside its own callbacks.
class Meddler : public Component {
public:
    Ref<SceneObject> victim;
    void Update() override {
        // Get returns null once the victim is gone, so the destroy call is made only for an object
        // that still exists.
        if (SceneObject* v = victim.Get()) GameObject().GetWorld().Destroy(v);
        // Destruction waits for the end of the frame, so the component may destroy itself from its
        // own method without being freed while that method runs.
        GameObject().GetWorld().Destroy(this);
    }
    // Adds to the world while destroyed objects are being removed, so that removal has to cope
    // with new objects appearing during it.
    void OnDestroy() override { GameObject().GetWorld().CreateObject("born-in-OnDestroy")->AddComponent<Probe>(); }
};
}  // namespace

TEST_F(ObjectModel, DestroyAndCreateInsideCallbacks) {
    SceneObject* a = W().CreateObject("a");
    SceneObject* b = W().CreateObject("b");
    b->AddComponent<Probe>();
    a->AddComponent<Meddler>()->victim = b;
    Take();
    eng->Step(1 / 60.0f);
    auto events = Take();
    // b still updates in the frame it was destroyed, then goes at the end of that frame.
    EXPECT_NE(std::find(events.begin(), events.end(), "b.OnDestroy"), events.end());
    EXPECT_EQ(W().Find("b"), nullptr);
    // The object was created during the removal at the end of the step and is not swept away by
    // it, nor lost.
    ASSERT_NE(W().Find("born-in-OnDestroy"), nullptr);
    EXPECT_TRUE(a->Components().empty());
    eng->Step(1 / 60.0f);
    events = Take();
    // Its probe was made after that frame's Start pass had gone by, so Start comes in the
    // following step.
    EXPECT_NE(std::find(events.begin(), events.end(), "born-in-OnDestroy.Start"), events.end());
}
