/*
 * Numbers objects from 1 upwards and clears the shared handle on destruction, which empties their
 * weak references.
 */
#include "engine/object/Object.h"

namespace engine {

namespace {
uint64_t NextInstanceId() {
    static uint64_t next = 0;
    return ++next;
}
}  // namespace

Object::Object() : id_(NextInstanceId()), handle_(std::make_shared<detail::Handle>()) { handle_->target = this; }

Object::~Object() { handle_->target = nullptr; }

}  // namespace engine
