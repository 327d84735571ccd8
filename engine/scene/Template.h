#pragma once
#include <memory>
#include <string>
#include <vector>

namespace engine {

namespace detail {
struct TemplateData;
}

// A parsed object tree from a scene or template file (or copied from live
// objects). Cheap to copy: the parsed data is shared and never changes.
class Template {
public:
    // Deeper parent chains are refused when a file is read: content trees stay far shallower,
    // and every walk of a tree is bounded by it.
    static constexpr int kMaxObjectDepth = 1000;

    Template() = default;
    explicit Template(std::shared_ptr<const detail::TemplateData> data) : data_(std::move(data)) {}

    // Reads the file format (see docs/content.md). Structural errors go to
    // `errors` as "file: object 'path': field 'name': message"; field values
    // are checked when the tree is built (World::Validate).
    static Template Parse(const std::string& text, const std::string& file, std::vector<std::string>& errors);

    bool Empty() const { return !data_; }
    const std::string& File() const;
    size_t ObjectCount() const;
    const detail::TemplateData& Data() const { return *data_; }

private:
    std::shared_ptr<const detail::TemplateData> data_;
};

}  // namespace engine
