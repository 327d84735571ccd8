/*
 * Turns material JSON into shared Material objects and caches the outcome per path. Load looks in
 * entries_ first, then reads the text through resources_ and hands it to Parse, which fills a
 * Material field by field or stops at the first error. The one-argument Load adds only the
 * reporting of that error.
 */
#include "engine/resources/ContentJson.h"
#include "engine/render/Materials.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/resources/ContentFile.h"
#include "engine/object/FieldCodec.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

bool ReadText(const nlohmann::json& v, const char* key, std::string& out, const std::string& fileName,
              std::string& error) {
    if (!v.is_string()) {
        error = fileName + ": field '" + key + "': expected a text, found " + JsonKindName(v);
        return false;
    }
    out = v.get<std::string>();
    return true;
}

}  // namespace

// Fields are written into `out` as they are met, so after a failure it may hold some of them. A
// key that is absent leaves the value `out` came with.
bool Materials::Parse(const std::string& text, const std::string& fileName, Material& out, std::string& error) {
    nlohmann::json doc;
    if (!ParseJson(text, fileName, doc, error)) return false;
    if (!doc.is_object()) {
        error = fileName + ": expected an object, found " + JsonKindName(doc);
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        if (key == "color") {
            std::vector<std::string> errors;
            FieldContext ctx;
            ctx.errors = &errors;
            if (!FieldCodec<Color>::Read(it.value(), out.color, ctx)) {
                // The codec speaks of objects and fields of scene files; only its reason is kept.
                const std::string& e = errors.empty() ? std::string() : errors.front();
                // The codec's message is cut only when it starts with this prefix (rfind at
                // position 0 tests just the start); otherwise it is kept whole.
                const std::string prefix = ctx.Where() + ": ";
                error = fileName + ": field 'color': " + (e.rfind(prefix, 0) == 0 ? e.substr(prefix.size()) : e);
                return false;
            }
        } else if (key == "name") {
            if (!ReadText(it.value(), "name", out.name, fileName, error)) return false;
        } else if (key == "texture") {
            if (!ReadText(it.value(), "texture", out.texture, fileName, error)) return false;
        } else {
            error = fileName + ": unknown field '" + key + "' (a material has color, name and texture)";
            return false;
        }
    }
    return true;
}

std::shared_ptr<Material> Materials::Load(const std::string& path, std::string& error) {
    // A failed path is cached too: it gives null and the same error again without another read,
    // even if the file has appeared since.
    if (auto it = entries_.find(path); it != entries_.end()) {
        error = it->second.error;
        return it->second.material;
    }
    Entry entry;
    const std::string fileName = path + ".json";
    if (const auto text = resources_.LoadText(path, ".json"); !text) {
        entry.error = "material '" + path + "' not found (no file " + fileName + " inside the content folder)";
    } else {
        // The last path segment is the default name; a "name" key in the file replaces it.
        Material m(LastPathSegment(path));
        m.sourcePath = path;
        // Parse works on a local material, so a half-filled one is dropped and the entry's pointer
        // stays null.
        if (Parse(*text, fileName, m, entry.error)) entry.material = std::make_shared<Material>(std::move(m));
    }
    error = entry.error;
    // The pointer is copied out before the entry is moved into the map, since the move would leave
    // it null.
    auto material = entry.material;
    entries_.emplace(path, std::move(entry));
    return material;
}

std::shared_ptr<Material> Materials::Load(const std::string& path) {
    std::string error;
    auto m = Load(path, error);
    // Runs for cached failures as well, so each call for a bad path reports again.
    if (!m) resources_.ReportContentError(error);
    return m;
}

}  // namespace engine
