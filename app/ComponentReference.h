#pragma once
#include <string>

namespace app {

// The Markdown reference of every component a scene or template may name: its fields, their
// kinds and their defaults, its execution order and the frame callbacks it runs. Made from the
// component registry, so it says what the loader reads; docs/components.md is this text.
std::string ComponentReference();

}  // namespace app
