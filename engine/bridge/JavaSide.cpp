/*
 * Renders a call as text for logs, with the object id for instance calls and no parentheses for
 * field reads.
 */
#include "engine/bridge/JavaSide.h"

namespace engine {

std::string JavaCall::Describe() const {
    std::string s(className);
    if (kind == JavaCallKind::Call) s += "#" + std::to_string(objectId);
    s += ".";
    s += member;
    if (kind == JavaCallKind::GetStatic) return s;
    s += "(";
    for (size_t i = 0; i < args.size(); ++i) s += (i ? ", " : "") + args[i].ToString();
    return s + ")";
}

}  // namespace engine
