/*
 * Keeps handlers in a list searched by exact method name. Registration replaces in place, so a
 * name occurs at most once and the first match is the only one.
 */
#include "engine/bridge/NativeReplyReceiver.h"

namespace engine {

void NativeReplyReceiver::RegisterReplyHandler(std::string methodName, Handler handler) {
    for (auto& [name, h] : handlers_)
        if (name == methodName) {
            // An empty handler stored here switches the method off: HandlesReply and ReceiveReply
            // both skip it.
            h = std::move(handler);
            return;
        }
    handlers_.emplace_back(std::move(methodName), std::move(handler));
}

bool NativeReplyReceiver::HandlesReply(std::string_view methodName) const {
    for (const auto& [name, h] : handlers_)
        if (name == methodName && h) return true;
    return false;
}

bool NativeReplyReceiver::ReceiveReply(std::string_view methodName, const std::string& text) {
    for (const auto& [name, h] : handlers_)
        if (name == methodName && h) {
            // A copy: the handler may replace itself while it runs.
            const Handler run = h;
            run(text);
            return true;
        }
    return false;
}

}  // namespace engine
