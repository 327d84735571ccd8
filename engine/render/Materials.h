#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/render/Material.h"

namespace engine {

class Resources;

// Shared materials by resource path: "Gray/MatGray" is content/Gray/MatGray.json,
// {"color": "#808080", "name": "MatGray", "texture": "Image/x"} (every key optional).
// Each path is read once; later loads return the same material, failures included.
class Materials {
public:
    explicit Materials(Resources& resources) : resources_(resources) {}

    // Null with `error` naming the file when the material is missing or bad.
    std::shared_ptr<Material> Load(const std::string& path, std::string& error);
    // As above, logging the error.
    std::shared_ptr<Material> Load(const std::string& path);

    // Reads a material file's text; `fileName` names the file in errors.
    [[nodiscard]] static bool Parse(const std::string& text, const std::string& fileName, Material& out,
                                    std::string& error);

    size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        std::shared_ptr<Material> material;
        std::string error;
    };
    Resources& resources_;
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace engine
