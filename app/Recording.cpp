// Sections: play flags; the content hash; texts that are not UTF-8; writing; reading (where a
// refusal points, reading members, events, flags, the document); comparing reports.
#include "app/Recording.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <variant>

#include "app/SafeFiles.h"
#include "engine/resources/ContentJson.h"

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

// --- texts that are not UTF-8 ---

// JSON holds UTF-8 text only, but a channel given in a shell or a text another program left in
// the player's store can be any bytes. Such a text goes as hex under `<name>Hex`, so the replay
// gets the very same bytes back.
constexpr const char* kHexDigits = "0123456789abcdef";

void PutText(json& object, const std::string& name, const std::string& text) {
    if (IsValidUtf8(text)) {
        object[name] = text;
        return;
    }
    std::string hex;
    hex.reserve(text.size() * 2);
    for (const char c : text) {
        hex += kHexDigits[static_cast<unsigned char>(c) >> 4];
        hex += kHexDigits[static_cast<unsigned char>(c) & 15];
    }
    object[name + "Hex"] = std::move(hex);
}

std::optional<std::string> FromHex(const std::string& hex) {
    if (hex.size() % 2 != 0) return std::nullopt;
    std::string bytes;
    bytes.reserve(hex.size() / 2);
    for (size_t i = 0; i < hex.size(); i += 2) {
        const char* hi = std::strchr(kHexDigits, hex[i]);
        const char* lo = std::strchr(kHexDigits, hex[i + 1]);
        if (!hex[i] || !hex[i + 1] || !hi || !lo) return std::nullopt;
        bytes += static_cast<char>((hi - kHexDigits) * 16 + (lo - kHexDigits));
    }
    return bytes;
}

json FlagsToJson(const AppOptions& p) {
    json j = {{"bot", p.bot},
              {"botPlay", p.botPoor ? "poor" : "good"},
              {"botTour", p.botTour},
              {"scene", p.scene},
              {"levels", p.levels},
              {"levelsGiven", p.levelsGiven},
              {"frames", p.frames},
              {"width", p.width},
              {"height", p.height},
              {"ads", p.adsOn ? "on" : "off"},
              {"adFail", p.adFail},
              {"adNotReady", p.adNotReady},
              {"adSeconds", p.adSeconds}};
    PutText(j, "channel", p.channel);
    return j;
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

bool Recording::FramesFit(int64_t frames, std::string& error) {
    if (frames <= kMaxFrames) return true;
    error = "--frames: a recorded run has at most " + std::to_string(kMaxFrames) +
            " frames (a day at 240 frames a second), found " + std::to_string(frames);
    return false;
}

void Recording::AddFrameTime(float seconds) {
    // Runs of equal times are stored as one entry with a count: 0.02, 0.02, 0.03 become {0.02, 2}
    // and {0.03, 1}. The comparison is exact because rounding nearly equal times together would
    // alter the recorded values.
    if (!frameTimes.empty() && frameTimes.back().seconds == seconds) ++frameTimes.back().count;
    else frameTimes.push_back({seconds, 1});
}

namespace {

constexpr std::array<const char*, 7> kKindNames = {"began",   "moved",   "ended", "canceled",
                                                   "pointer", "keyDown", "keyUp"};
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

json ValueToJson(const engine::KeyValueStore::Value& v) {
    if (const int* i = std::get_if<int>(&v)) return {{"int", *i}};
    if (const float* f = std::get_if<float>(&v)) return {{"float", *f}};
    json j = json::object();
    PutText(j, "text", std::get<std::string>(v));
    return j;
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
        PutText(one, "key", key);
        data.push_back(std::move(one));
    }
    members.emplace_back("playerData", std::move(data));
    json times = json::array();
    for (const FrameTimes& t : frameTimes) times.push_back({t.seconds, t.count});
    members.emplace_back("frameTimes", std::move(times));
    members.emplace_back("frames", frames);
    json list = json::array();
    for (const Event& e : events) list.push_back(EventToJson(e));
    members.emplace_back("events", std::move(list));
    members.emplace_back("uncompared", uncompared);
    json report;
    std::string reportError;
    if (!engine::ParseJson(reportJson, "report", report, reportError) || !report.is_object()) report = json::object();
    members.emplace_back("report", std::move(report));

    std::ostringstream out;
    out << "{\n";
    for (size_t m = 0; m < members.size(); ++m) {
        const auto& [name, value] = members[m];
        out << "\"" << name << "\": ";
        if (value.is_array() && !value.empty()) {
            out << "[\n";
            for (size_t i = 0; i < value.size(); ++i)
                out << "  " << value[i].dump() << (i + 1 < value.size() ? ",\n" : "\n");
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
    std::string text;
    try {
        text = ToText();
    } catch (const std::exception& e) {  // a text the escapes above missed: refused, not a crash
        error = "cannot write the recording " + file.string() + ": " + e.what();
        return false;
    }
    // A temporary file renamed over the old one: a run that cannot write keeps the old recording.
    return ReplaceFile(file, text, "the recording", error);
}

// --- reading ---

namespace {

// --- where a refusal points ---

// A member's place in the document: names of object members and indices of list entries.
using Step = std::variant<std::string, size_t>;
using Path = std::vector<Step>;

// A member the reader refuses, thrown up to Parse, which names its line.
struct Refusal {
    Path path;
    std::string what;
};

Path Append(Path path, Step step) {
    path.push_back(std::move(step));
    return path;
}

std::string PathText(const Path& path) {
    std::string text;
    for (const Step& step : path) {
        if (const auto* name = std::get_if<std::string>(&step)) text += (text.empty() ? "" : ".") + *name;
        else text += "[" + std::to_string(std::get<size_t>(step)) + "]";
    }
    return text;
}

// The byte offset where the value at `path` starts in `text`, by a scan that only follows the
// nesting (the text has parsed already): the parsed document does not keep where its values were.
std::optional<size_t> FindValue(std::string_view text, const Path& path) {
    struct Level {
        bool object = false;
        bool wantKey = false;
        std::string key;
        size_t index = 0;
    };
    std::vector<Level> stack;
    auto here = [&] {
        if (stack.size() != path.size()) return false;
        for (size_t i = 0; i < path.size(); ++i) {
            const auto* name = std::get_if<std::string>(&path[i]);
            if (stack[i].object ? !name || *name != stack[i].key : name || std::get<size_t>(path[i]) != stack[i].index)
                return false;
        }
        return true;
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ':') continue;
        if (c == ',') {
            if (!stack.empty() && stack.back().object) stack.back().wantKey = true;
            else if (!stack.empty()) ++stack.back().index;
            continue;
        }
        if (c == '}' || c == ']') {
            if (!stack.empty()) stack.pop_back();
            continue;
        }
        if (c == '"' && !stack.empty() && stack.back().object && stack.back().wantKey) {
            std::string key;
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\') key += text[i++];
                if (i < text.size()) key += text[i];
            }
            stack.back().key = std::move(key);
            stack.back().wantKey = false;
            continue;
        }
        if (here()) return i;
        if (c == '{' || c == '[') {
            stack.push_back({c == '{', c == '{', {}, 0});
        } else if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                if (text[i] == '\\') ++i;
        } else {
            while (i + 1 < text.size() && !std::strchr(",]} \t\r\n", text[i + 1])) ++i;
        }
    }
    return std::nullopt;
}

// The line (from 1) of the value at `path`, or of the nearest member around it that exists.
size_t LineOf(std::string_view text, Path path) {
    for (;;) {
        if (const auto at = FindValue(text, path))
            return static_cast<size_t>(
                       std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(*at), '\n')) +
                   1;
        if (path.empty()) return 1;
        path.pop_back();
    }
}

// --- reading members ---

std::string KindName(const json& value) {
    if (value.is_number_integer()) return "a whole number";
    if (value.is_number()) return "a number";
    if (value.is_boolean()) return "true or false";
    if (value.is_string()) return "a text";
    if (value.is_array()) return "a list";
    if (value.is_object()) return "an object";
    return "null";
}

const json& Need(const json& object, const char* name, const Path& at) {
    if (!object.is_object()) throw Refusal{at, "expected an object, found " + KindName(object)};
    const auto it = object.find(name);
    if (it == object.end()) throw Refusal{at, "\"" + std::string(name) + "\" is missing"};
    return *it;
}

const json* Optional(const json& object, const char* name) {
    const auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

[[noreturn]] void WrongKind(const json& value, const char* expected, const Path& at) {
    throw Refusal{at, std::string("expected ") + expected + ", found " + KindName(value)};
}

bool Bool(const json& object, const char* name, const Path& at) {
    const json& v = Need(object, name, at);
    if (!v.is_boolean()) WrongKind(v, "true or false", Append(at, name));
    return v.get<bool>();
}

const std::string& Text(const json& v, const Path& at) {
    if (!v.is_string()) WrongKind(v, "a text", at);
    return v.get_ref<const std::string&>();
}

// A whole number from `min` to `max` (min 0 or more): a value out of range is refused, never wrapped.
int64_t Whole(const json& v, int64_t min, int64_t max, const Path& at) {
    if (!v.is_number_integer()) WrongKind(v, "a whole number", at);
    // The parser keeps numbers of 0 and more as unsigned, those past int64_t's range included.
    const bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= static_cast<uint64_t>(max) &&
                                                   (min <= 0 || v.get<uint64_t>() >= static_cast<uint64_t>(min))
                                             : v.get<int64_t>() >= min && v.get<int64_t>() <= max;
    if (!fits)
        throw Refusal{at, "expected a whole number from " + std::to_string(min) + " to " + std::to_string(max) +
                              ", found " + v.dump()};
    return v.get<int64_t>();
}

// A float member that a float can hold (a value out of its range would not survive a write).
float FloatValue(const json& v, double limit, const Path& at) {
    if (!v.is_number()) WrongKind(v, "a number", at);
    const double value = v.get<double>();
    if (!std::isfinite(static_cast<float>(value)) || std::fabs(value) > limit)
        throw Refusal{
            at, "expected a number from " + json(-limit).dump() + " to " + json(limit).dump() + ", found " + v.dump()};
    return static_cast<float>(value);
}

// A text kept as `<name>` or, when it was not UTF-8, as `<name>Hex` (see PutText).
std::string TextMember(const json& object, const std::string& name, const Path& at) {
    if (!object.is_object()) throw Refusal{at, "expected an object, found " + KindName(object)};
    if (const json* plain = Optional(object, name.c_str())) return Text(*plain, Append(at, name));
    const std::string hexName = name + "Hex";
    if (const json* hex = Optional(object, hexName.c_str())) {
        const auto bytes = FromHex(Text(*hex, Append(at, hexName)));
        if (!bytes) throw Refusal{Append(at, hexName), "expected pairs of hex digits (0-9, a-f)"};
        return *bytes;
    }
    throw Refusal{at, "\"" + name + "\" is missing"};
}

// --- events ---

template <size_t N>
size_t IndexOf(const std::array<const char*, N>& names, const std::string& name, const Path& at) {
    for (size_t i = 0; i < N; ++i)
        if (name == names[i]) return i;
    throw Refusal{at, "unknown name \"" + name + "\""};
}

Recording::Event EventFromJson(const json& j, int64_t frames, const Path& at) {
    Recording::Event e;
    e.frame = Whole(Need(j, "frame", at), 0, frames, Append(at, "frame"));
    const std::string& type = Text(Need(j, "type", at), Append(at, "type"));
    if (type == "close") {
        e.close = true;
        return e;
    }
    if (type == "key") {
        e.input.key = static_cast<engine::Key>(
            IndexOf(kKeyNames, Text(Need(j, "key", at), Append(at, "key")), Append(at, "key")));
        e.input.kind = Bool(j, "down", at) ? engine::InputEventKind::KeyDown : engine::InputEventKind::KeyUp;
        return e;
    }
    if (type == "pointer") {
        e.input.kind = engine::InputEventKind::Pointer;
    } else if (type == "touch") {
        const Path phase = Append(at, "phase");
        const size_t kind = IndexOf(kKindNames, Text(Need(j, "phase", at), phase), phase);
        if (kind > static_cast<size_t>(engine::InputEventKind::TouchCancel))
            throw Refusal{phase, "\"" + std::string(kKindNames[kind]) + "\" is not a touch phase"};
        e.input.kind = static_cast<engine::InputEventKind>(kind);
    } else {
        throw Refusal{Append(at, "type"), "unknown event type \"" + type + "\""};
    }
    e.input.position = {FloatValue(Need(j, "x", at), Recording::kMaxPosition, Append(at, "x")),
                        FloatValue(Need(j, "y", at), Recording::kMaxPosition, Append(at, "y"))};
    return e;
}

// --- flags ---

// A recorded flag is held to exactly what its command-line flag accepts: it is parsed by the same
// code, from the text a tester would have typed.
AppOptions AsFlag(const std::vector<std::string>& args, const Path& at) {
    std::string error;
    auto options = ParseCommandLine(args, error);
    if (!options) throw Refusal{at, error};
    return *options;
}

// A number's text as it would be typed: a whole number as digits, anything else as the JSON has it.
std::string NumberText(const json& v, const char* expected, const Path& at) {
    if (!v.is_number()) WrongKind(v, expected, at);
    return v.dump();
}

AppOptions FlagsFromJson(const json& j, const Path& at) {
    if (!j.is_object()) WrongKind(j, "an object", at);
    auto in = [&](const char* name) { return Append(at, name); };
    // A member handed to its flag as the text a tester would have typed.
    auto flag = [&](const char* name, const char* option, const std::string& value) {
        return AsFlag({option, value}, in(name));
    };
    auto whole = [&](const char* name) { return NumberText(Need(j, name, at), "a whole number", in(name)); };
    auto text = [&](const char* name) { return Text(Need(j, name, at), in(name)); };
    auto optionalBool = [&](const char* name) {
        const json* v = Optional(j, name);
        if (v && !v->is_boolean()) WrongKind(*v, "true or false", in(name));
        return v && v->get<bool>();
    };
    // -1: the scene was chosen at random, the frames not limited.
    auto unset = [&](const char* name) {
        const json& v = Need(j, name, at);
        return v.is_number_integer() && v.get<int64_t>() == -1;
    };
    AppOptions p;
    p.bot = Bool(j, "bot", at);
    p.botPoor = flag("botPlay", "--bot-play", text("botPlay")).botPoor;
    p.botTour = optionalBool("botTour");  // older recordings have none
    if (!unset("scene")) p.scene = flag("scene", "--scene", whole("scene")).scene;
    p.levels = flag("levels", "--levels", whole("levels")).levels;
    // Absent in recordings made before it was kept: such runs ended with the window.
    p.levelsGiven = optionalBool("levelsGiven");
    if (!unset("frames")) p.frames = flag("frames", "--frames", whole("frames")).frames;
    if (std::string error; !Recording::FramesFit(p.frames, error)) throw Refusal{in("frames"), error};
    p.width = flag("width", "--width", whole("width")).width;
    p.height = flag("height", "--height", whole("height")).height;
    p.adsOn = flag("ads", "--ads", text("ads")).adsOn;
    p.adFail = Bool(j, "adFail", at);
    p.adNotReady = Bool(j, "adNotReady", at);
    p.adSeconds =
        flag("adSeconds", "--ad-seconds", NumberText(Need(j, "adSeconds", at), "a number", in("adSeconds"))).adSeconds;
    p.channel = flag("channel", "--channel", TextMember(j, "channel", at)).channel;
    return p;
}

// --- the document ---

Recording FromDocument(const json& doc) {
    Recording r;
    const Path top;
    auto in = [&](const char* name) { return Path{std::string(name)}; };
    {
        const json& seed = Need(doc, "seed", top);
        r.seed = AsFlag({"--seed", NumberText(seed, "a whole number", in("seed"))}, in("seed")).seed;
    }
    r.flags = FlagsFromJson(Need(doc, "flags", top), in("flags"));
    r.window = Bool(doc, "window", top);
    r.contentHash = Text(Need(doc, "contentHash", top), in("contentHash"));
    if (r.contentHash.size() != 16 || r.contentHash.find_first_not_of(kHexDigits) != std::string::npos)
        throw Refusal{in("contentHash"), "expected 16 hex digits (0-9, a-f)"};
    const std::string& clock = Text(Need(doc, "clockStart", top), in("clockStart"));
    if (!engine::DateTime::Parse(clock, r.clockStart))
        throw Refusal{in("clockStart"), "expected a date-time \"yyyy/M/d H:mm:ss\", found \"" + clock + "\""};

    const json& data = Need(doc, "playerData", top);
    if (!data.is_array()) WrongKind(data, "a list", in("playerData"));
    for (size_t i = 0; i < data.size(); ++i) {
        const Path at = Append(in("playerData"), i);
        const json& d = data[i];
        std::string key = TextMember(d, "key", at);
        if (const json* v = Optional(d, "int")) {
            r.playerData.emplace_back(std::move(key), static_cast<int>(Whole(*v, INT_MIN, INT_MAX, Append(at, "int"))));
        } else if (const json* f = Optional(d, "float")) {
            r.playerData.emplace_back(std::move(key),
                                      FloatValue(*f, std::numeric_limits<float>::max(), Append(at, "float")));
        } else {
            r.playerData.emplace_back(std::move(key), TextMember(d, "text", at));
        }
    }

    const json& times = Need(doc, "frameTimes", top);
    if (!times.is_array()) WrongKind(times, "a list", in("frameTimes"));
    int64_t timed = 0;
    for (size_t i = 0; i < times.size(); ++i) {
        const Path at = Append(in("frameTimes"), i);
        const json& t = times[i];
        if (!t.is_array() || t.size() != 2) throw Refusal{at, "each entry is [seconds from 0 to 1, frame count]"};
        if (!t[0].is_number()) WrongKind(t[0], "a number of seconds", Append(at, size_t{0}));
        const double seconds = t[0].get<double>();
        if (!(seconds >= 0.0 && seconds <= 1.0))
            throw Refusal{Append(at, size_t{0}), "a frame time is 0 to 1 seconds, found " + t[0].dump()};
        const int64_t count = Whole(t[1], 1, Recording::kMaxFrames - timed, Append(at, size_t{1}));
        timed += count;
        r.frameTimes.push_back({static_cast<float>(seconds), count});
    }

    r.frames = Whole(Need(doc, "frames", top), 0, Recording::kMaxFrames, in("frames"));

    const json& events = Need(doc, "events", top);
    if (!events.is_array()) WrongKind(events, "a list", in("events"));
    r.events.reserve(events.size());
    for (size_t i = 0; i < events.size(); ++i) {
        const Path at = Append(in("events"), i);
        Recording::Event e = EventFromJson(events[i], r.frames, at);
        if (!r.events.empty() && e.frame < r.events.back().frame)
            throw Refusal{Append(at, "frame"), "frames go backwards (" + std::to_string(e.frame) + " after " +
                                                   std::to_string(r.events.back().frame) + ")"};
        r.events.push_back(e);
    }

    const json& uncompared = Need(doc, "uncompared", top);
    if (!uncompared.is_array()) WrongKind(uncompared, "a list", in("uncompared"));
    for (size_t i = 0; i < uncompared.size(); ++i)
        r.uncompared.push_back(Text(uncompared[i], Append(in("uncompared"), i)));

    const json& report = Need(doc, "report", top);
    if (!report.is_object()) WrongKind(report, "an object", in("report"));
    // The comparison reads the report's frame count.
    if (const json* frames = Optional(report, "frames"))
        Whole(*frames, 0, Recording::kMaxFrames, Path{std::string("report"), std::string("frames")});
    r.reportJson = report.dump();
    return r;
}

// Whether `text` stops inside a string or with a list or object still open: a file cut off.
bool EndsOpen(std::string_view text) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            ++depth;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return inString || depth > 0;
}

}  // namespace

std::optional<Recording> Recording::Read(const std::filesystem::path& file, std::string& error) {
    const auto text = ReadRegularFile(file, kMaxBytes, "the replay file", error);
    if (!text) return std::nullopt;
    return Parse(*text, file.string(), error);
}

std::optional<Recording> Recording::Parse(const std::string& s, const std::string& name, std::string& error) {
    if (static_cast<int64_t>(s.size()) > kMaxBytes) {
        error = "the replay file " + name + " is " + std::to_string(s.size()) + " bytes; it may be at most " +
                std::to_string(kMaxBytes) + " bytes";
        return std::nullopt;
    }
    const bool looksLikeOne = s.find(std::string("\"") + kFormat + "\"") != std::string::npos;
    json doc;
    std::string parseError;
    // The content's parser: nesting is limited before a value is built, so no walk of it can run
    // off the end of the stack.
    if (!engine::ParseJson(s, name, doc, parseError)) {
        // A cut-off file ends in the middle of a value; anything else (nesting too deep, bytes
        // that are no UTF-8, a number past a double's range) is damage.
        if (!looksLikeOne) error = "the file " + name + " is not a replay (not a JSON document)";
        else if (EndsOpen(s)) error = "the replay file " + name + " is truncated (it ends before the recording does)";
        else error = "the replay file is damaged: " + parseError;
        return std::nullopt;
    }
    const auto format = doc.is_object() ? doc.find("format") : doc.end();
    if (format == doc.end() || !format->is_string() || *format != kFormat) {
        error = "the file " + name + " is not a replay (no \"format\": \"" + kFormat + "\")";
        return std::nullopt;
    }
    const auto version = doc.find("version");
    if (version == doc.end() || !version->is_number_integer() || *version != kVersion) {
        error = "the replay file " + name + " is of format version " +
                (version != doc.end() ? version->dump() : std::string("(none)")) + "; this build reads version " +
                std::to_string(kVersion);
        return std::nullopt;
    }
    try {
        return FromDocument(doc);
    } catch (const Refusal& refusal) {
        error = "the replay file is damaged: " + name + ", line " + std::to_string(LineOf(s, refusal.path)) + ": " +
                (refusal.path.empty() ? std::string() : PathText(refusal.path) + ": ") + refusal.what;
    } catch (const std::exception& e) {
        error = "the replay file is damaged: " + name + ": " + e.what();
    }
    return std::nullopt;
}

// --- comparing reports ---

std::string PlayFields(const std::string& reportJson) {
    json doc;
    std::string error;
    if (!engine::ParseJson(reportJson, "report", doc, error) || !doc.is_object()) return "{}";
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
    json a, b;
    std::string error;
    // A text that is not JSON stays null here and so differs from the other at its first field.
    static_cast<void>(engine::ParseJson(PlayFields(recordedJson), "recorded report", a, error));
    static_cast<void>(engine::ParseJson(PlayFields(replayedJson), "replayed report", b, error));
    Walker walker{uncompared, std::nullopt};
    // A report without a whole frame count (an edited one) counts as ending at frame 0.
    auto framesOf = [](const json& report) {
        const auto it = report.is_object() ? report.find("frames") : report.end();
        return it != report.end() && it->is_number_integer() ? it->get<int64_t>() : int64_t{0};
    };
    walker.Walk("", a, b, std::max(framesOf(a), framesOf(b)));
    return walker.best;
}

}  // namespace app
