#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Mixed into a component that takes native replies from the Java side by method name:
//   class InlandSdkTools : public engine::Component, public engine::NativeReplyReceiver { ... };
//   RegisterReplyHandler("ShowAwardVideoCallBack", [this](const std::string& msg) { ... });
// The bridge system delivers a reply to every receiver on the named object that registered
// the method. Handlers run on the main thread and go with the component.
class NativeReplyReceiver {
public:
    using Handler = std::function<void(const std::string& text)>;

    // Replaces an earlier handler of the same method.
    void RegisterReplyHandler(std::string methodName, Handler handler);
    bool HandlesReply(std::string_view methodName) const;
    // Runs the method's handler; false when it has none.
    bool ReceiveReply(std::string_view methodName, const std::string& text);

protected:
    NativeReplyReceiver() = default;
    virtual ~NativeReplyReceiver() = default;

private:
    std::vector<std::pair<std::string, Handler>> handlers_;
};

}  // namespace engine
