/*
 * Finds content files under one root folder and caches them as text or as parsed templates. Public
 * loads go through ReadText, which looks in the cache, has Locate check the path, and reads the
 * file. LoadTemplate then parses and validates the text and keeps only the parsed form.
 * Asynchronous requests wait in a queue until Advance runs them through the same LoadTemplate.
 */
#include "engine/resources/Resources.h"

#include "engine/core/Log.h"
#include "engine/resources/ContentFile.h"
#include "engine/scene/World.h"

namespace engine {

namespace fs = std::filesystem;

Resources::Resources(fs::path root) : root_(std::move(root)) {}

std::optional<fs::path> Resources::Locate(const std::string& path, const std::string& extension) const {
    // A NUL inside the path would end the name early once it is passed on as a C string, so a
    // different file would be opened than the one checked.
    if (path.empty() || path.find('\0') != std::string::npos) return std::nullopt;
    const fs::path rel(path + extension);
    if (rel.is_absolute() || rel.has_root_name() || rel.has_root_directory()) return std::nullopt;
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    const fs::path full = root_ / rel;
    std::error_code ec;
    if (!fs::exists(full, ec)) return std::nullopt;
    // A link inside the content folder must not lead out of it.
    const fs::path realRoot = fs::weakly_canonical(root_, ec);
    const fs::path realFile = fs::weakly_canonical(full, ec);
    if (ec) return std::nullopt;
    // Compares whole path parts rather than characters, so a root of /data/content does not accept
    // /data/content2.
    auto r = realRoot.begin();
    auto f = realFile.begin();
    for (; r != realRoot.end(); ++r, ++f)
        if (f == realFile.end() || *r != *f) return std::nullopt;
    return full;
}

std::optional<fs::path> Resources::Resolve(const std::string& path, const std::string& extension) const {
    std::optional<fs::path> full = Locate(path, extension);
    std::error_code ec;
    // Regular files only (a link to one is fine): a FIFO or a device would block or never end.
    if (!full || !fs::is_regular_file(*full, ec) || fs::file_size(*full, ec) > kMaxContentFileBytes || ec)
        return std::nullopt;
    return full;
}

// Null with an empty `error` means missing or unsafe; null with text means the file is there but
// was refused. LoadText and LoadTemplate tell the cases apart by this, so `error` must come in
// empty.
std::shared_ptr<const std::string> Resources::ReadText(const std::string& path, const std::string& extension,
                                                       std::string& error) {
    const std::string key = path + extension;
    if (auto it = texts_.find(key); it != texts_.end()) return it->second;
    const std::optional<fs::path> file = Locate(path, extension);
    if (!file) return nullptr;
    std::string bytes;
    if (!ReadContentFile(*file, bytes, error)) {
        error = key + ": " + error;
        return nullptr;
    }
    auto text = std::make_shared<const std::string>(std::move(bytes));
    texts_.emplace(key, text);
    return text;
}

std::shared_ptr<const std::string> Resources::LoadText(const std::string& path, const std::string& extension) {
    // A missing file is the caller's to report; one that is there but refused is named here.
    std::string error;
    auto text = ReadText(path, extension, error);
    if (!error.empty()) ReportContentError(error);
    return text;
}

std::shared_ptr<const Template> Resources::LoadTemplate(const std::string& path) {
    if (auto it = templates_.find(path); it != templates_.end()) return it->second;
    // This creates the entry even before anything has failed; success erases it again. Failures
    // are not cached as templates, so the next call tries the disk again.
    std::vector<std::string>& errors = templateErrors_[path];
    errors.clear();
    const std::string file = path + ".json";
    std::string readError;
    auto text = ReadText(path, ".json", readError);
    if (!text) {
        errors.push_back(readError.empty() ? file + ": no such resource under the content folder" : readError);
        ReportContentError(errors.back());
        return nullptr;
    }
    Template t = Template::Parse(*text, file, errors);
    if (!t.Empty() && world_) world_->Validate(t, errors);
    // Runs for bad templates too, so a corrected file is read afresh on the next load.
    texts_.erase(file);  // the parsed form is kept instead
    if (!errors.empty()) {
        for (const auto& e : errors) ReportContentError(e);
        return nullptr;
    }
    templateErrors_.erase(path);
    auto shared = std::make_shared<const Template>(std::move(t));
    templates_.emplace(path, shared);
    return shared;
}

const std::vector<std::string>& Resources::TemplateErrors(const std::string& path) const {
    static const std::vector<std::string> none;
    auto it = templateErrors_.find(path);
    return it == templateErrors_.end() ? none : it->second;
}

void Resources::LoadTemplateAsync(const std::string& path, std::function<void(std::shared_ptr<const Template>)> done) {
    pending_.push_back(Pending{path, std::move(done)});
}

void Resources::Advance() {
    if (pending_.empty()) return;
    std::vector<Pending> due;
    // Takes the queue away before any callback runs: a callback that asks for another template
    // adds to the new pending_, which waits for the next Advance, and the loop's vector stays
    // unchanged.
    due.swap(pending_);
    for (auto& p : due) {
        auto t = LoadTemplate(p.path);
        if (p.done) p.done(std::move(t));
    }
}

void Resources::ReportContentError(const std::string& message) {
    Log::Error(message);
    // A part asked for every frame fails every frame: the first few tell the story.
    constexpr size_t kKept = 64;
    if (contentErrors_.size() < kKept) contentErrors_.push_back(message);
}

void Resources::UnloadUnused() {
    // A count of 1 means the map holds the only reference.
    std::erase_if(texts_, [](const auto& e) { return e.second.use_count() == 1; });
    std::erase_if(templates_, [](const auto& e) { return e.second.use_count() == 1; });
}

// Queued loads and the kept content errors survive this; only cached files and the templates'
// error lists go.
void Resources::DropCache() {
    texts_.clear();
    templates_.clear();
    templateErrors_.clear();
}

}  // namespace engine
