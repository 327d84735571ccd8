// Sections: play flags; the content hash; writing; reading; comparing reports.
#include "app/Recording.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace app {

using nlohmann::json;

// --- play flags ---

namespace {
// The one list of the flags that change play.
void CopyPlayFlags(const AppOptions& from, AppOptions& to) {
    // Used in both directions, so a flag left out here would neither enter a recording nor be
    // taken over from one. A new flag also needs its entry in FlagsToJson and FlagsFromJson.
    to.bot = from.bot;
    to.botPoor = from.botPoor;
    to.botTour = from.botTour;
    to.scene = from.scene;
    to.levels = from.levels;
    to.levelsGiven = from.levelsGiven;  // a player's run given --levels ends after them, as a bot's does
    to.frames = from.frames;
    to.width = from.width;
    to.height = from.height;
    to.adsOn = from.adsOn;
    to.adFail = from.adFail;
    to.adNotReady = from.adNotReady;
    to.adSeconds = from.adSeconds;
    to.channel = from.channel;
}
}  // namespace

// Starts from default options, so whatever is not a play flag keeps its default and does not leak
// into the result.
AppOptions PlayFlagsOf(const AppOptions& options) {
    AppOptions play;
    CopyPlayFlags(options, play);
    return play;
}

// The reverse of PlayFlagsOf: the caller's other options stay, and only the play flags are
// replaced.
AppOptions WithPlayFlags(const AppOptions& options, const AppOptions& play) {
    AppOptions o = options;
    CopyPlayFlags(play, o);
    return o;
}

namespace {

// The member names and the words "poor" and "off" must match what FlagsFromJson looks for.
json FlagsToJson(const AppOptions& p) {
    return {{"bot", p.bot},           {"botPlay", p.botPoor ? "poor" : "good"}, {"botTour", p.botTour},
            {"scene", p.scene},       {"levels", p.levels},
            {"levelsGiven", p.levelsGiven},
            {"frames", p.frames},     {"width", p.width},
            {"height", p.height},     {"ads", p.adsOn ? "on" : "off"},
            {"adFail", p.adFail},     {"adNotReady", p.adNotReady},
            {"adSeconds", p.adSeconds}, {"channel", p.channel}};
}

// --- the content hash ---

// FNV-1a, 64 bits: enough to tell a changed content folder, and the same on every machine.
struct Fnv {
    uint64_t value = 1469598103934665603ull;
    void Add(const char* data, size_t size) {
        for (size_t i = 0; i < size; ++i) {
            // The cast keeps the result the same where char is signed: there a byte of 0x80 or
            // more would be sign-extended and change the upper bits too.
            value ^= static_cast<unsigned char>(data[i]);
            value *= 1099511628211ull;
        }
    }
};

}  // namespace

// Hashes each file's relative name and then its bytes, so a rename changes the result as an edit
// does. Names are relative and use forward slashes, which keeps the folder's location and the
// platform's separator out of the hash.
std::string ContentHash(const std::filesystem::path& contentRoot) {
    namespace fs = std::filesystem;
    std::vector<std::string> names;
    std::error_code ec;
    // Errors go to ec and end the listing instead of throwing; a folder that cannot be opened
    // yields no names.
    for (fs::recursive_directory_iterator it(contentRoot, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec)) names.push_back(fs::relative(it->path(), contentRoot, ec).generic_string());
    // Directory iteration has no defined order, and the hash depends on order, so the names must
    // be sorted first.
    std::sort(names.begin(), names.end());
    Fnv hash;
    std::array<char, 65536> buffer{};
    for (const std::string& name : names) {
        // Without the zero, a file "ab" holding "c" would feed the same bytes as a file "a"
        // holding "bc".
        hash.Add(name.data(), name.size() + 1);  // the terminating zero separates names
        std::ifstream in(contentRoot / name, std::ios::binary);
        // The last block is usually short: read then fails, but gcount still tells how much
        // arrived. A file of 70000 bytes gives 65536, then 4464, then 0, which ends the loop.
        while (in.read(buffer.data(), buffer.size()) || in.gcount() > 0)
            hash.Add(buffer.data(), static_cast<size_t>(in.gcount()));
    }
    std::ostringstream out;
    out << std::hex;
    // Width and fill pad the number with leading zeros, so the text always has 16 digits.
    out.width(16);
    out.fill('0');
    out << hash.value;
    return out.str();
}

// --- writing ---

void Recording::AddFrameTime(float seconds) {
    // Runs of equal times are stored as one entry with a count: 0.02, 0.02, 0.03 become {0.02, 2}
    // and {0.03, 1}. The comparison is exact because rounding nearly equal times together would
    // alter the recorded values.
    if (!frameTimes.empty() && frameTimes.back().seconds == seconds) ++frameTimes.back().count;
    else frameTimes.push_back({seconds, 1});
}

namespace {

// Indexed by the numeric value of InputEventKind, and read back by casting the index to it, so the
// order must follow the enum. The touch phases have to stay in front, as EventFromJson tells them
// from the rest by position.
constexpr std::array<const char*, 7> kKindNames = {"began", "moved", "ended", "canceled", "pointer", "keyDown", "keyUp"};
// The order must follow engine::Key in the same way. The size comes from Key::Count, so a key
// added there without a name here leaves a null entry at the end.
constexpr std::array<const char*, static_cast<size_t>(engine::Key::Count)> kKeyNames = {
    "Escape", "Space", "Return", "Left", "Right", "Up", "Down", "F1", "F2", "F3", "F5"};

// Writes only the members that its kind needs: a close has none besides the frame, a key has its
// name and direction, and pointer and touch events have a position. EventFromJson asks for the
// same sets.
json EventToJson(const Recording::Event& e) {
    json j = {{"frame", e.frame}};
    if (e.close) {
        j["type"] = "close";
        return j;
    }
    const auto kind = static_cast<size_t>(e.input.kind);
    switch (e.input.kind) {
        case engine::InputEventKind::KeyDown:
        case engine::InputEventKind::KeyUp:
            j["type"] = "key";
            j["key"] = kKeyNames[static_cast<size_t>(e.input.key)];
            j["down"] = e.input.kind == engine::InputEventKind::KeyDown;
            return j;
        case engine::InputEventKind::Pointer: j["type"] = "pointer"; break;
        // What remains are the touch kinds, whose enum value picks the phase name.
        default:
            j["type"] = "touch";
            j["phase"] = kKindNames[kind];
            break;
    }
    j["x"] = e.input.position.x;
    j["y"] = e.input.position.y;
    return j;
}

// The member's name carries the type, so a float that happens to be whole is still read back as a
// float and not as an int.
json ValueToJson(const engine::KeyValueStore::Value& v) {
    if (const int* i = std::get_if<int>(&v)) return {{"int", *i}};
    if (const float* f = std::get_if<float>(&v)) return {{"float", *f}};
    return {{"text", std::get<std::string>(v)}};
}

}  // namespace

std::string Recording::ToText() const {
    // The format and version come first (a cut-off file still names itself), then one member a
    // line, the long lists one entry a line, so a tester can read and edit a recording.
    std::vector<std::pair<const char*, json>> members;
    members.emplace_back("format", kFormat);
    members.emplace_back("version", kVersion);
    members.emplace_back("seed", seed);
    members.emplace_back("flags", FlagsToJson(flags));
    members.emplace_back("window", window);
    members.emplace_back("contentHash", contentHash);
    members.emplace_back("clockStart", clockStart.ToText());
    json data = json::array();
    for (const auto& [key, value] : playerData) {
        json one = ValueToJson(value);
        one["key"] = key;
        data.push_back(std::move(one));
    }
    members.emplace_back("playerData", std::move(data));
    json times = json::array();
    // Widening a float to a double loses nothing, and the JSON library prints enough digits to
    // restore it, so the exact frame times survive the file.
    for (const FrameTimes& t : frameTimes) times.push_back({t.seconds, t.count});
    members.emplace_back("frameTimes", std::move(times));
    members.emplace_back("frames", frames);
    json list = json::array();
    for (const Event& e : events) list.push_back(EventToJson(e));
    members.emplace_back("events", std::move(list));
    members.emplace_back("uncompared", uncompared);
    // The report is held as text but nested here as JSON, so the file shows it as an object and
    // not as one long escaped string.
    members.emplace_back("report", json::parse(reportJson, nullptr, false));

    std::ostringstream out;
    out << "{\n";
    for (size_t m = 0; m < members.size(); ++m) {
        const auto& [name, value] = members[m];
        out << "\"" << name << "\": ";
        // Only a list with entries is spread over lines; an empty one goes through the other
        // branch and stays "[]" on its member's line.
        if (value.is_array() && !value.empty()) {
            out << "[\n";
            for (size_t i = 0; i < value.size(); ++i) out << "  " << value[i].dump() << (i + 1 < value.size() ? ",\n" : "\n");
            out << "]";
        } else {
            out << value.dump();
        }
        out << (m + 1 < members.size() ? ",\n" : "\n");
    }
    out << "}\n";
    return out.str();
}

bool Recording::Write(const std::filesystem::path& file, std::string& error) const {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot write the recording " + file.string();
        return false;
    }
    out << ToText();
    // Buffered text may reach the disk only on closing, so the stream is tested after close;
    // testing before it could miss a full disk.
    out.close();
    if (!out) {
        error = "writing the recording " + file.string() + " failed";
        return false;
    }
    return true;
}

// --- reading ---

namespace {

// Reads one member; throws a text naming it on a missing member or one of the wrong kind.
template <class T>
T Member(const json& object, const char* name, const std::string& where) {
    // On a value that is not an object, find returns end, so a wrongly shaped parent is reported
    // as a missing member too.
    auto it = object.find(name);
    if (it == object.end()) throw std::runtime_error(where + ": \"" + name + "\" is missing");
    try {
        return it->get<T>();
    } catch (const json::exception&) {
        throw std::runtime_error(where + ": \"" + name + "\" has the wrong kind of value");
    }
}

// A float member that a float can hold (a value out of its range would not survive a write).
float FloatMember(const json& object, const char* name, const std::string& where) {
    // Read as a double first, so that the check sees what narrowing does: 1e39 is a fine double
    // but becomes infinity as a float, and is refused.
    const double value = Member<double>(object, name, where);
    if (!std::isfinite(static_cast<float>(value)))
        throw std::runtime_error(where + ": \"" + name + "\" is out of range");
    return static_cast<float>(value);
}

// Callers cast the returned index to an enum, so an unknown name has to throw here and not yield
// some index.
template <size_t N>
size_t IndexOf(const std::array<const char*, N>& names, const std::string& name, const std::string& where) {
    for (size_t i = 0; i < N; ++i)
        if (name == names[i]) return i;
    throw std::runtime_error(where + ": unknown name \"" + name + "\"");
}

// Reads back what EventToJson writes. Each failure is thrown with the event's place in the file,
// and Parse turns it into its error text.
Recording::Event EventFromJson(const json& j, const std::string& where) {
    Recording::Event e;
    e.frame = Member<int64_t>(j, "frame", where);
    if (e.frame < 0) throw std::runtime_error(where + ": \"frame\" is below 0");
    const auto type = Member<std::string>(j, "type", where);
    if (type == "close") {
        e.close = true;
        return e;
    }
    if (type == "key") {
        e.input.key = static_cast<engine::Key>(IndexOf(kKeyNames, Member<std::string>(j, "key", where), where));
        e.input.kind = Member<bool>(j, "down", where) ? engine::InputEventKind::KeyDown : engine::InputEventKind::KeyUp;
        return e;
    }
    if (type == "pointer") {
        e.input.kind = engine::InputEventKind::Pointer;
    } else if (type == "touch") {
        const size_t kind = IndexOf(kKindNames, Member<std::string>(j, "phase", where), where);
        // kKindNames also holds names that are not touch phases: "pointer" would be found at index
        // 4. The bound refuses these, so a touch event cannot turn into a pointer or key event.
        if (kind > static_cast<size_t>(engine::InputEventKind::TouchCancel))
            throw std::runtime_error(where + ": \"phase\" is not a touch phase");
        e.input.kind = static_cast<engine::InputEventKind>(kind);
    } else {
        throw std::runtime_error(where + ": unknown event type \"" + type + "\"");
    }
    e.input.position = {FloatMember(j, "x", where), FloatMember(j, "y", where)};
    return e;
}

AppOptions FlagsFromJson(const json& j, const std::string& where) {
    AppOptions p;
    p.bot = Member<bool>(j, "bot", where);
    // Only the exact word "poor" selects poor play; any other text counts as good. Likewise,
    // below, adverts are on unless the text is "off".
    p.botPoor = Member<std::string>(j, "botPlay", where) == "poor";
    p.botTour = j.contains("botTour") && Member<bool>(j, "botTour", where);  // older recordings have none
    p.scene = Member<int>(j, "scene", where);
    p.levels = Member<int>(j, "levels", where);
    // Absent in recordings made before it was kept: such runs ended with the window.
    p.levelsGiven = j.contains("levelsGiven") && Member<bool>(j, "levelsGiven", where);
    p.frames = Member<int64_t>(j, "frames", where);
    p.width = Member<int>(j, "width", where);
    p.height = Member<int>(j, "height", where);
    p.adsOn = Member<std::string>(j, "ads", where) != "off";
    p.adFail = Member<bool>(j, "adFail", where);
    p.adNotReady = Member<bool>(j, "adNotReady", where);
    p.adSeconds = Member<double>(j, "adSeconds", where);
    p.channel = Member<std::string>(j, "channel", where);
    // Sizes from 1 to 8192 pass, both ends included; at least one level is required, and the
    // advert time must be above 0.
    if (p.width < 1 || p.width > 8192 || p.height < 1 || p.height > 8192 || p.levels < 1 || !(p.adSeconds > 0.0))
        throw std::runtime_error(where + ": a flag is out of range");
    return p;
}

}  // namespace

// Loads the whole file and leaves every judgement on its content to Parse, passing the path along
// for the messages.
std::optional<Recording> Recording::Read(const std::filesystem::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read the replay file " + file.string();
        return std::nullopt;
    }
    std::stringstream text;
    text << in.rdbuf();
    return Parse(text.str(), file.string(), error);
}

// Checks from the outside in: JSON, format name, version, then the members, so the message names
// the broadest thing that is wrong. A failure gives nullopt with error set, and a partly filled
// recording is never returned.
std::optional<Recording> Recording::Parse(const std::string& s, const std::string& name, std::string& error) {
    const json doc = json::parse(s, nullptr, false);
    // Searches the raw text because a cut-off document cannot be parsed. ToText writes the format
    // name first, so even a short remainder usually still contains it.
    const bool looksLikeOne = s.find(std::string("\"") + kFormat + "\"") != std::string::npos;
    if (doc.is_discarded()) {
        error = looksLikeOne ? "the replay file " + name + " is truncated (it ends before the recording does)"
                             : "the file " + name + " is not a replay (not a JSON document)";
        return std::nullopt;
    }
    // A document that is not an object yields end here, so the next test rejects it before the
    // iterator is read.
    const auto format = doc.is_object() ? doc.find("format") : doc.end();
    if (format == doc.end() || !format->is_string() || *format != kFormat) {
        error = "the file " + name + " is not a replay (no \"format\": \"" + kFormat + "\")";
        return std::nullopt;
    }
    // Only the exact version is accepted. Members added without raising it must be optional when
    // read, as botTour and levelsGiven are.
    if (!doc.contains("version") || !doc["version"].is_number_integer() || doc["version"].get<int>() != kVersion) {
        error = "the replay file " + name + " is of format version " +
                (doc.contains("version") ? doc["version"].dump() : std::string("(none)")) + "; this build reads version " +
                std::to_string(kVersion);
        return std::nullopt;
    }
    // The member readers throw at the first problem; the catch below turns that into the error
    // text, and r is dropped.
    try {
        Recording r;
        r.seed = Member<uint64_t>(doc, "seed", name);
        r.flags = FlagsFromJson(Member<json>(doc, "flags", name), name + ": flags");
        r.window = Member<bool>(doc, "window", name);
        r.contentHash = Member<std::string>(doc, "contentHash", name);
        if (!engine::DateTime::Parse(Member<std::string>(doc, "clockStart", name), r.clockStart))
            throw std::runtime_error(name + ": \"clockStart\" is not a date-time");
        for (const json& d : Member<json>(doc, "playerData", name)) {
            const std::string where = name + ": playerData";
            const auto key = Member<std::string>(d, "key", where);
            // The member present decides the stored type. An entry with none of the three falls
            // through to the last case and is reported as lacking "text".
            if (d.contains("int")) r.playerData.emplace_back(key, Member<int>(d, "int", where));
            else if (d.contains("float")) r.playerData.emplace_back(key, FloatMember(d, "float", where));
            else r.playerData.emplace_back(key, Member<std::string>(d, "text", where));
        }
        for (const json& t : Member<json>(doc, "frameTimes", name)) {
            const bool shaped = t.is_array() && t.size() == 2 && t[0].is_number() && t[1].is_number_integer();
            const float seconds = shaped ? static_cast<float>(t[0].get<double>()) : 0.0f;
            // An entry of the wrong shape stops at the first test, so t[1] is not read from it. A
            // count below 1 is refused, as AddFrameTime never makes one.
            if (!shaped || t[1].get<int64_t>() < 1 || !(seconds >= 0.0f && seconds <= 1.0f))
                throw std::runtime_error(name + ": frameTimes: each entry is [seconds from 0 to 1, frame count]");
            r.frameTimes.push_back({seconds, t[1].get<int64_t>()});
        }
        r.frames = Member<int64_t>(doc, "frames", name);
        if (r.frames < 0) throw std::runtime_error(name + ": \"frames\" is below 0");
        // Member returns by value; binding the result to a const reference keeps it alive to the
        // end of the block.
        const json& events = Member<json>(doc, "events", name);
        r.events.reserve(events.size());
        for (size_t i = 0; i < events.size(); ++i)
            r.events.push_back(EventFromJson(events[i], name + ": events[" + std::to_string(i) + "]"));
        // Frames may repeat but not fall: 10, 10, 12 passes and 10, 9 is refused. Events of the
        // same frame keep their order in the file.
        for (size_t i = 1; i < r.events.size(); ++i)
            if (r.events[i].frame < r.events[i - 1].frame)
                throw std::runtime_error(name + ": events[" + std::to_string(i) + "]: frames go backwards");
        r.uncompared = Member<std::vector<std::string>>(doc, "uncompared", name);
        const json& report = Member<json>(doc, "report", name);
        if (!report.is_object()) throw std::runtime_error(name + ": \"report\" is not an object");
        r.reportJson = report.dump();
        return r;
    } catch (const std::exception& e) {
        error = std::string("the replay file is damaged: ") + e.what();
        return std::nullopt;
    }
}

// --- comparing reports ---

std::string PlayFields(const std::string& reportJson) {
    json doc = json::parse(reportJson, nullptr, false);
    // Anything that is not an object becomes "{}", so FirstDifference always has two objects to
    // walk; its value() calls would throw on another kind.
    if (!doc.is_object()) return "{}";
    doc.erase("wallMs");
    doc.erase("peakRssKb");
    return doc.dump();
}

namespace {

// The frame a field belongs to: the frame of the innermost event around it, else the end of
// its level, else the end of the run.
int64_t FrameOf(const json& object, int64_t inherited) {
    // "frame" is tried before "finishLevelFrame"; without a whole number in either, the frame of
    // the surrounding object carries on.
    if (!object.is_object()) return inherited;
    for (const char* name : {"frame", "finishLevelFrame"})
        if (auto it = object.find(name); it != object.end() && it->is_number_integer()) return it->get<int64_t>();
    return inherited;
}

// Walks both reports in step and keeps the difference with the lowest frame, which need not be the
// first one met.
struct Walker {
    const std::vector<std::string>& uncompared;
    std::optional<ReportDifference> best;

    // A null side means that the field is absent there and is shown as "(nothing)". If best is at
    // frame 300, a difference at 120 replaces it, and a second one at 120 does not.
    void Note(const std::string& field, int64_t frame, const json* a, const json* b) {
        if (best && best->frame <= frame) return;  // ties keep the earlier field in the report's order
        best = ReportDifference{frame, field, a ? a->dump() : "(nothing)", b ? b->dump() : "(nothing)"};
    }

    void Walk(const std::string& field, const json& a, const json& b, int64_t frame) {
        if (a.is_object() && b.is_object()) {
            const int64_t fa = FrameOf(a, frame), fb = FrameOf(b, frame);
            // When the two sides disagree on the frame, the earlier one is where they parted: 500
            // against 520 counts as 500 for all fields inside.
            const int64_t here = std::min(fa, fb);
            for (auto it = a.begin(); it != a.end(); ++it) {
                // The bare key is compared, not the dotted path, so a name in the list is skipped
                // at every depth, along with all below it.
                if (std::find(uncompared.begin(), uncompared.end(), it.key()) != uncompared.end()) continue;
                const std::string sub = field.empty() ? it.key() : field + "." + it.key();
                if (auto other = b.find(it.key()); other != b.end()) Walk(sub, *it, *other, here);
                else Note(sub, here, &*it, nullptr);
            }
            // The first loop has handled the keys both sides share, so this one notes only those
            // missing from a.
            for (auto it = b.begin(); it != b.end(); ++it)
                if (!a.contains(it.key()) &&
                    std::find(uncompared.begin(), uncompared.end(), it.key()) == uncompared.end())
                    Note(field.empty() ? it.key() : field + "." + it.key(), here, nullptr, &*it);
            return;
        }
        if (a.is_array() && b.is_array()) {
            // Entries are paired by index. Surplus entries of the longer list are each noted at
            // their own frame where they have one.
            const size_t n = std::max(a.size(), b.size());
            for (size_t i = 0; i < n; ++i) {
                const std::string sub = field + "[" + std::to_string(i) + "]";
                if (i < a.size() && i < b.size()) Walk(sub, a[i], b[i], frame);
                else if (i < a.size()) Note(sub, FrameOf(a[i], frame), &a[i], nullptr);
                else Note(sub, FrameOf(b[i], frame), nullptr, &b[i]);
            }
            return;
        }
        // Reached by plain values and by pairs of different kinds, such as a list against a
        // number. Numbers must be equal, with no tolerance.
        if (a != b) Note(field, frame, &a, &b);
    }
};

}  // namespace

std::optional<ReportDifference> FirstDifference(const std::string& recordedJson, const std::string& replayedJson,
                                                const std::vector<std::string>& uncompared) {
    const json a = json::parse(PlayFields(recordedJson), nullptr, false);
    const json b = json::parse(PlayFields(replayedJson), nullptr, false);
    Walker walker{uncompared, std::nullopt};
    // Fields outside any event start at the larger run length, so they count as latest. With runs
    // of 1000 and 990 frames, the differing "frames" is placed at 1000, and a difference in an
    // event at 400 is reported instead.
    walker.Walk("", a, b, std::max(a.value("frames", int64_t{0}), b.value("frames", int64_t{0})));
    return walker.best;
}

}  // namespace app
