/*
 * Makes TextMesh available to content files: it registers the component with its fields on top of
 * Renderer's, and supplies the name tables for the two enums among them.
 */
#include "engine/render/TextMesh.h"

#include "engine/object/FieldCodec.h"

namespace engine {

namespace {

// These spellings are what the enum is known by in content, so renaming one affects files that use
// it.
constexpr EnumEntry<TextAnchor> kAnchors[] = {
    {"UpperLeft", TextAnchor::UpperLeft},       {"UpperCenter", TextAnchor::UpperCenter},
    {"UpperRight", TextAnchor::UpperRight},     {"MiddleLeft", TextAnchor::MiddleLeft},
    {"MiddleCenter", TextAnchor::MiddleCenter}, {"MiddleRight", TextAnchor::MiddleRight},
    {"LowerLeft", TextAnchor::LowerLeft},       {"LowerCenter", TextAnchor::LowerCenter},
    {"LowerRight", TextAnchor::LowerRight},
};
constexpr EnumEntry<TextAlignment> kAlignments[] = {
    {"Left", TextAlignment::Left}, {"Center", TextAlignment::Center}, {"Right", TextAlignment::Right}};

// Runs during static initialisation; the tables above are constexpr and therefore ready before it.
const bool kRegisteredTextMesh = RegisterComponent<TextMesh>("TextMesh", [](FieldList<TextMesh>& f) {
    f.Inherit<Renderer>()
        .Field("text", &TextMesh::text)
        .Field("color", &TextMesh::color)
        .Field("characterSize", &TextMesh::characterSize)
        .Field("fontSize", &TextMesh::fontSize)
        .Field("lineSpacing", &TextMesh::lineSpacing)
        .Field("anchor", &TextMesh::anchor)
        .Field("alignment", &TextMesh::alignment);
});

}  // namespace

// The unnamed parameter only selects the overload by its type. The span stays valid because the
// table has static storage.
std::span<const EnumEntry<TextAnchor>> EnumEntries(TextAnchor) { return kAnchors; }
std::span<const EnumEntry<TextAlignment>> EnumEntries(TextAlignment) { return kAlignments; }

}  // namespace engine
