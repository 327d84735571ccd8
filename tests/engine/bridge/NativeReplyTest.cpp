/*
 * Checks how replies sent from the Java side reach C++ handlers. SendMessage only queues an object
 * name, a method name and a text; a later engine frame takes the queue, finds the object by name
 * and hands the text to a component that registered a handler for the method. Tests therefore
 * send, step, and then look at what the probe recorded. Replies that find no object or handler are
 * logged as errors and dropped.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/bridge/BridgeSystem.h"
#include "engine/bridge/NativeReplyReceiver.h"
#include "engine/bridge/RecordingJavaSide.h"
#include "engine/core/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/scene/World.h"
#include "support/TestEngine.h"

using namespace engine;

namespace {

// Stands in for the SDK bridge component: records the replies it gets.
class ReplyProbe : public Component, public NativeReplyReceiver {
public:
    // Each entry joins the outcome, the text and the frame number at delivery, so an empty text
    // arriving in frame 1 is stored as "ok:@1". That lets a single comparison check content, order
    // and timing.
    void Awake() override {
        RegisterReplyHandler("ShowAwardVideoCallBack",
                             [this](const std::string& t) { got.push_back("ok:" + t + "@" + Frame()); });
        RegisterReplyHandler("ShowAwardVideoFailedCallBack",
                             [this](const std::string& t) { got.push_back("failed:" + t + "@" + Frame()); });
    }
    std::vector<std::string> got;

private:
    static std::string Frame() { return std::to_string(CurrentTime().frameCount); }
};

class NativeReplyTest : public ::testing::Test {
protected:
    void SetUp() override {
        side = std::make_shared<RecordingJavaSide>();
        EnsureBridge(*eng).SetJavaSide(side);
        probe = eng->World().CreateObject("InlandSdk")->AddComponent<ReplyProbe>();
    }
    testing_support::TestEngine eng;
    std::shared_ptr<RecordingJavaSide> side;
    // A borrowed pointer: the component belongs to its object in the world, and must not be used
    // once its destruction has been carried out.
    ReplyProbe* probe = nullptr;
};

// Sends its reply from inside its Update, as a synchronous SDK answer would.
class SendsDuringUpdate : public Component {
public:
    std::shared_ptr<JavaSide> side;
    void Update() override {
        if (side) side->SendMessage("InlandSdk", "ShowAwardVideoFailedCallBack", "closed");
        // Dropping the side makes this a single send; otherwise each later frame would queue
        // another reply.
        side.reset();
    }
};

}  // namespace

TEST_F(NativeReplyTest, RepliesReachTheNamedObjectAtTheNextFrame) {
    side->SendMessage("InlandSdk", "ShowAwardVideoCallBack", "");
    side->SendMessage("InlandSdk", "ShowAwardVideoCallBack", "any text");
    EXPECT_TRUE(probe->got.empty()) << "nothing is delivered outside a frame";
    eng->Step(1 / 60.f);
    EXPECT_EQ(probe->got, (std::vector<std::string>{"ok:@1", "ok:any text@1"}));

    // A reply queued during a frame waits for the next one.
    eng->World().CreateObject("sender")->AddComponent<SendsDuringUpdate>()->side = side;
    probe->got.clear();
    eng->Step(1 / 60.f);  // the sender starts and sends in this frame
    EXPECT_TRUE(probe->got.empty());
    // The reply was sent in frame 2 and arrives in frame 3, as the "@3" shows.
    eng->Step(1 / 60.f);
    EXPECT_EQ(probe->got, (std::vector<std::string>{"failed:closed@3"}));
}

TEST_F(NativeReplyTest, UnknownObjectOrMethodIsLogged) {
    LogCapture log;
    side->SendMessage("Nobody", "ShowAwardVideoCallBack", "x");
    // The object exists here but the probe registers no handler of this name, which gives a
    // different error from the missing object above.
    side->SendMessage("InlandSdk", "ShareCallBack", "x");
    eng->Step(1 / 60.f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "object 'Nobody' not found"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SendMessage ShareCallBack has no receiver on object 'InlandSdk'"));
    EXPECT_TRUE(probe->got.empty());

    // An inactive object is not found, like any lookup by name.
    probe->GameObject().SetActive(false);
    side->SendMessage("InlandSdk", "ShowAwardVideoCallBack", "x");
    eng->Step(1 / 60.f);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "object 'InlandSdk' not found"));
    EXPECT_TRUE(probe->got.empty());
}

TEST_F(NativeReplyTest, RepliesFromAnotherThreadAreDeliveredOnTheMainThread) {
    std::thread::id handledOn;
    probe->RegisterReplyHandler("ShareCallBack", [&](const std::string&) { handledOn = std::this_thread::get_id(); });
    std::thread java([this] {
        for (int i = 0; i < 100; ++i) side->SendMessage("InlandSdk", "ShareCallBack", std::to_string(i));
    });
    // Joining before the step means all 100 replies are queued when the frame begins, and the
    // sending thread is gone by the time the handler runs.
    java.join();
    eng->Step(1 / 60.f);
    // A default thread id equals no running thread's id, so this also proves that the handler ran.
    // The empty queue below shows that one frame delivers the whole backlog.
    EXPECT_EQ(handledOn, std::this_thread::get_id());
    EXPECT_EQ(side->Replies().Size(), 0u);
}

TEST_F(NativeReplyTest, HandlersGoWithTheirComponent) {
    // The object is taken before Destroy, while probe is still good to use. The last check shows
    // that destroying a component leaves its object in the world.
    SceneObject& o = probe->GameObject();
    eng->World().Destroy(probe);
    side->SendMessage("InlandSdk", "ShowAwardVideoCallBack", "late");
    LogCapture log;
    eng->Step(1 / 60.f);  // a component waiting for destruction takes no replies
    EXPECT_TRUE(log.Contains(LogLevel::Error, "has no receiver on object 'InlandSdk'"));
    EXPECT_EQ(&o, eng->World().Find("InlandSdk"));
}

TEST(NativeReplyReceiver, ReplacingAHandlerWhileItRunsIsSafe) {
    struct Receiver : NativeReplyReceiver {
    } r;
    int calls = 0;
    // The running handler overwrites its own entry, so ReceiveReply must keep the callable alive
    // until it returns. The first call adds 1 and the second, through the replacement, adds 10;
    // had the old handler stayed, the total would be 2.
    r.RegisterReplyHandler("m", [&](const std::string&) {
        ++calls;
        r.RegisterReplyHandler("m", [&](const std::string&) { calls += 10; });
    });
    EXPECT_TRUE(r.ReceiveReply("m", ""));
    EXPECT_TRUE(r.ReceiveReply("m", ""));
    EXPECT_EQ(calls, 11);
    EXPECT_FALSE(r.ReceiveReply("other", ""));
}
