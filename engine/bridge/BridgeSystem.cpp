/*
 * Hands queued replies from the Java side to scene objects once per frame. AfterUpdate takes the
 * replies stamped before the current frame and delivers each by object name; EndFrame publishes
 * the frame number that stamps replies pushed from other threads. Without a side attached, both do
 * nothing.
 */
#include "engine/bridge/BridgeSystem.h"

#include <thread>

#include "engine/bridge/NativeReplyReceiver.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/scene/World.h"

namespace engine {

void BridgeSystem::SetJavaSide(std::shared_ptr<JavaSide> side) {
    side_ = std::move(side);
    if (side_) {
        // The thread that attaches the side becomes the queue's main thread, so call this from the
        // thread that runs the frames.
        side_->Replies().SetMainThread(std::this_thread::get_id());
        side_->Replies().Publish(CurrentTime().frameCount);
    }
}

void BridgeSystem::AfterUpdate(float) {
    if (!side_) return;
    due_.clear();
    side_->Replies().TakeDue(CurrentTime().frameCount, due_);
    for (const NativeReply& reply : due_) Deliver(reply);
    due_.clear();
}

void BridgeSystem::EndFrame() {
    if (side_) side_->Replies().Publish(CurrentTime().frameCount);
}

void BridgeSystem::Deliver(const NativeReply& reply) {
    SceneObject* found = world_.Find(reply.objectName);
    if (!found) {
        Log::Error("bridge",
                   "SendMessage: object '" + reply.objectName + "' not found (method '" + reply.methodName + "')");
        return;
    }
    // Handlers may add components or destroy the object; index and re-check as we go.
    const Ref<SceneObject> object(found);
    // ReceiveReply is called before handled is tested, so a second receiver still gets the reply
    // after the first accepted it.
    bool handled = false;
    for (size_t i = 0; object && i < object->Components().size(); ++i) {
        Component* c = object->Components()[i].get();
        if (c->IsDestroying()) continue;
        if (auto* receiver = dynamic_cast<NativeReplyReceiver*>(c))
            handled = receiver->ReceiveReply(reply.methodName, reply.text) || handled;
    }
    if (!handled)
        Log::Error("bridge",
                   "SendMessage " + reply.methodName + " has no receiver on object '" + reply.objectName + "'");
}

BridgeSystem& EnsureBridge(Engine& engine) {
    if (auto* s = engine.GetSystem<BridgeSystem>()) return *s;
    return engine.AddSystem<BridgeSystem>(engine.World());
}

}  // namespace engine
