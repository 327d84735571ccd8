/*
 * Builds one Markdown string by walking the names in the component registry, with a heading, an
 * execution line and a field table for each type found. Defaults are not kept in a list of their
 * own: a fresh component is made and each field's own writer is run on it, so a changed member
 * initializer shows up in the text. The sections follow the order in which the registry gives its
 * names.
 */
#include "app/ComponentReference.h"

#include <nlohmann/json.hpp>

#include "engine/object/Component.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/Registry.h"

namespace app {

namespace {

// Keeps a text inside one table cell: a bare '|' would start a new column and a newline would end
// the row. "on|off" becomes "on\|off".
std::string Cell(std::string text) {
    std::string out;
    for (char c : text) {
        if (c == '|') out += "\\|";
        else if (c == '\n') out += ' ';
        else out += c;
    }
    return out;
}

std::string FrameHooks(uint8_t hooks) {
    std::string names;
    // Names come out in the order of this table, whatever the bit values; no known bit set gives
    // "none".
    const std::pair<uint8_t, const char*> all[] = {{engine::kHookFixedUpdate, "FixedUpdate"},
                                                   {engine::kHookUpdate, "Update"},
                                                   {engine::kHookLateUpdate, "LateUpdate"}};
    for (const auto& [bit, name] : all)
        if (hooks & bit) names += (names.empty() ? "" : ", ") + std::string(name);
    return names.empty() ? "none" : names;
}

// A default-made component's value of the field, as content would write it.
std::string DefaultOf(const engine::ComponentType& type, const engine::FieldDesc& field) {
    if (!type.create || !type.self || !field.write) return "";  // a base class is never made on its own
    const std::unique_ptr<engine::Component> made = type.create();
    if (!made) return "";
    nlohmann::json value;
    engine::WriteContext context;
    field.write(type.self(made.get()), value, context);
    // dump() writes JSON, so a string default keeps its quotes.
    std::string text = value.is_null() ? "" : value.dump();
    constexpr size_t kLongest = 60;  // a long default (a curve, a table) is shown by its start
    if (text.size() > kLongest) text = text.substr(0, kLongest) + "…";
    return "`" + text + "`";
}

}  // namespace

std::string ComponentReference() {
    auto& registry = engine::ComponentRegistry::Instance();
    std::string text =
        "# Components\n\n"
        "Every component a scene or a template may name (`\"type\"`), with the fields the loader reads, their kinds and\n"
        "the values a component has when content leaves a field out. Generated from the component registry; the\n"
        "suite checks that this page is up to date (it prints the command that rewrites it).\n\n";
    const auto names = registry.Names();
    for (const std::string& name : names) {
        const engine::ComponentType* type = registry.Find(name);
        if (!type) continue;
        text += "## " + name + "\n\n";
        text += "Execution order " + std::to_string(type->executionOrder) +
                "; frame callbacks: " + FrameHooks(type->frameHooks) + ".\n\n";
        // Without fields the table is left out, header included.
        if (type->fields.empty()) {
            text += "No designer-set fields.\n\n";
            continue;
        }
        text += "| Field | Kind | Default |\n|---|---|---|\n";
        // The default is escaped after its backticks are added, since a '|' splits a table row
        // even inside a code span.
        for (const engine::FieldDesc& field : type->fields)
            text +=
                "| `" + Cell(field.name) + "` | " + Cell(field.kind) + " | " + Cell(DefaultOf(*type, field)) + " |\n";
        text += "\n";
    }
    return text;
}

}  // namespace app
