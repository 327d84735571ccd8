#pragma once
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/bridge/JavaSide.h"

namespace engine {

class World;

// The engine end of the Java bridge: holds the Java side that answers calls and delivers its
// native replies on the main thread, after the frame's Update, from the frame after they were
// queued. A reply goes to the active scene object of that name (World::Find) and every
// NativeReplyReceiver there that registered the method; an unknown object or method is logged
// as an error.
class BridgeSystem : public EngineSystem {
public:
    explicit BridgeSystem(World& world) : world_(world) {}

    // Replies still queued on a replaced side are dropped.
    void SetJavaSide(std::shared_ptr<JavaSide> side);
    const std::shared_ptr<JavaSide>& Side() const { return side_; }

    void AfterUpdate(float) override;
    void EndFrame() override;

private:
    void Deliver(const NativeReply& reply);

    World& world_;
    std::shared_ptr<JavaSide> side_;
    std::vector<NativeReply> due_;  // reused every frame
};

// The engine's bridge system, added on first use.
BridgeSystem& EnsureBridge(Engine& engine);

}  // namespace engine
