#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace engine {
class Resources;
}

// The content check of the era banner's names (the EraBanner component of its screen template)
// against the runner's models: every model the runner can carry needs an era name, or reaching
// it would show nothing; a name needs its text, and a model is named once.
namespace EraBannerCheck {

inline constexpr const char* kBannerFile = "Prefabs/UI/EraBannerUI.json";

// `doc` is the parsed template file `file`; only the banner's file is checked. The runner's
// template ("PersonParent.json") is read through `resources`. Each fault is appended to
// `errors` as "file: object 'Banner': field 'EraBanner.EraNames[...]': ...".
void CheckTemplate(const nlohmann::json& doc, const std::string& file, engine::Resources& resources,
                   std::vector<std::string>& errors);

}  // namespace EraBannerCheck
