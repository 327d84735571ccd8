// Bodies and colliders set up from content files.
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "PhysicsTestKit.h"

using namespace engine;
using physics_test::PhysicsWorld;

namespace {

// Loads physics components from JSON through the same resource and template path that content
// uses, then checks the fields of the created object. Load() writes a one-object prefab, reads it
// back as a template and instantiates it. Two kinds of bad input are kept apart: a value that
// cannot be read makes the load fail with null, while a readable but impossible number is logged
// and replaced on the new object.
class PhysicsContent : public PhysicsWorld {
protected:
    // The components text is pasted between the brackets of the JSON array, so it must be a
    // comma-separated list of objects without brackets of its own. Returns null when the template
    // does not load, and callers check for that before using the object.
    SceneObject* Load(const std::string& name, const std::string& components) {
        eng.Content().Write("Prefabs/" + name + ".json", R"({"objects": [{"id": 1, "name": ")" + name +
                                                             R"(", "components": [)" + components + "]}]}");
        auto t = eng->Resources().LoadTemplate("Prefabs/" + name);
        return t ? W().Instantiate(*t) : nullptr;
    }
};

TEST_F(PhysicsContent, FieldsReadFromATemplate) {
    SceneObject* o = Load("Crate", R"(
        {"type": "Rigidbody", "mass": 2.5, "useGravity": false, "isKinematic": true, "drag": 0.5,
         "constraints": ["FreezePositionX", "FreezeRotation"]},
        {"type": "BoxCollider", "isTrigger": true, "center": [0, 0.5, 0], "size": [1, 2, 3]},
        {"type": "SphereCollider", "center": [1, 0, 0], "radius": 0.25})");
    ASSERT_NE(o, nullptr);
    const auto* rb = o->GetComponent<Rigidbody>();
    EXPECT_EQ(rb->mass, 2.5f);
    EXPECT_FALSE(rb->useGravity);
    EXPECT_TRUE(rb->isKinematic);
    EXPECT_EQ(rb->drag, 0.5f);
    EXPECT_EQ(rb->constraints, RigidbodyConstraints::FreezePositionX | RigidbodyConstraints::FreezeRotation);
    const auto* box = o->GetComponent<BoxCollider>();
    EXPECT_TRUE(box->isTrigger);
    EXPECT_EQ(box->center, glm::vec3(0, 0.5f, 0));
    EXPECT_EQ(box->size, glm::vec3(1, 2, 3));
    const auto* sphere = o->GetComponent<SphereCollider>();
    // The file gives no isTrigger for the sphere, so this checks the default, and also that the
    // box's flag does not carry over to its neighbour.
    EXPECT_FALSE(sphere->isTrigger);
    EXPECT_EQ(sphere->radius, 0.25f);
    // No step has run: the colliders are registered as part of instantiating.
    EXPECT_EQ(physics.ColliderCount(), 2u);

    SceneObject* copy = W().Instantiate(*o);  // written out and read back
    EXPECT_EQ(copy->GetComponent<Rigidbody>()->constraints, rb->constraints);
}

TEST_F(PhysicsContent, ConstraintsAsOneNameAListOrBits) {
    // The json text is a bare JSON value, so names carry their own quotes inside the raw string.
    // The number case ties the file format to the enum: changing the bit values of the constraints
    // would change the meaning of stored numbers.
    struct Case {
        const char* json;
        RigidbodyConstraints expected;
    };
    const Case cases[] = {
        {R"("FreezeAll")", RigidbodyConstraints::FreezeAll},
        {R"("None")", RigidbodyConstraints::None},
        {R"([])", RigidbodyConstraints::None},
        {R"(["FreezePositionY", "FreezeRotationZ"])",
         RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotationZ},
        {R"(112)", RigidbodyConstraints::FreezeRotation},
    };
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // The counter gives every case its own prefab path, so no case can be answered by a
        // template loaded for an earlier one.
        SceneObject* o =
            Load("Body" + std::to_string(i++), std::string(R"({"type": "Rigidbody", "constraints": )") + c.json + "}");
        ASSERT_NE(o, nullptr);
        EXPECT_EQ(o->GetComponent<Rigidbody>()->constraints, c.expected);
        // Copying writes the component out and reads it back, so whatever form the writer picks
        // must be one the reader accepts, including for None.
        EXPECT_EQ(W().Instantiate(*o)->GetComponent<Rigidbody>()->constraints, c.expected) << "round trip";
    }
}

TEST_F(PhysicsContent, BadValuesAreReportedWithFileObjectAndField) {
    struct Case {
        const char* name;
        const char* components;
        const char* fragment;
    };
    const Case cases[] = {
        {"UnknownFlag", R"({"type": "Rigidbody", "constraints": ["FreezeSideways"]})",
         "unknown constraint \"FreezeSideways\""},
        {"BadBits", R"({"type": "Rigidbody", "constraints": 1})", "name no constraint"},
        {"BadType", R"({"type": "BoxCollider", "size": "big"})", "'BoxCollider.size'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so a message from an earlier case cannot satisfy the checks of
        // a later one.
        LogCapture log;
        // One bad field rejects the whole template; it is not skipped and left at its default.
        EXPECT_EQ(Load(c.name, c.components), nullptr);
        EXPECT_TRUE(log.Contains(LogLevel::Error, std::string("Prefabs/") + c.name + ".json")) << "names the file";
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.fragment));
    }
}

TEST_F(PhysicsContent, ImpossibleNumbersAreReportedAndMadeSafe) {
    // Must exist before Load(), since the messages are logged while the object is being made.
    LogCapture log;
    SceneObject* o = Load("Odd", R"(
        {"type": "Rigidbody", "mass": -3},
        {"type": "BoxCollider", "size": [-1, 2, 2]},
        {"type": "SphereCollider", "radius": -0.5})");
    ASSERT_NE(o, nullptr);
    // The path has the clone's name, so the message points at the object in the world and not at
    // the prefab file.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "'/Odd(Clone)': field 'mass' must be positive"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "field 'size'"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "field 'radius'"));
    // A mass of -3 becomes 1 and not 3, so the replacement is a fixed value and not the number
    // without its sign.
    EXPECT_EQ(o->GetComponent<Rigidbody>()->mass, 1.0f);
    // Only the negative component is replaced; the two good ones keep their value of 2.
    EXPECT_EQ(o->GetComponent<BoxCollider>()->size, glm::vec3(1, 2, 2));
    EXPECT_EQ(o->GetComponent<SphereCollider>()->radius, 0.5f);
}

}  // namespace
