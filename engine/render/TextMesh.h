#pragma once
#include <span>
#include <string>

#include "engine/core/Color.h"
#include "engine/render/Renderer.h"
#include "engine/object/FieldFwd.h"

namespace engine {

// Which point of the text block sits at the object's position.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};
std::span<const EnumEntry<TextAnchor>> EnumEntries(TextAnchor);

// How the lines of a block line up with each other.
enum class TextAlignment { Left, Center, Right };
std::span<const EnumEntry<TextAlignment>> EnumEntries(TextAlignment);

// A text label placed in the 3D world (gate numbers, multipliers). Lines break at '\n'.
// Content fields: "text", "color", "characterSize", "fontSize" (0: the font's own size),
// "lineSpacing", "anchor", "alignment" and the renderer's "material".
class TextMesh : public Renderer {
public:
    std::string text;
    Color color = Color::White();
    float characterSize = 1.0f;
    int fontSize = 0;
    float lineSpacing = 1.0f;
    TextAnchor anchor = TextAnchor::UpperLeft;
    TextAlignment alignment = TextAlignment::Left;

    // The glyph layout belongs to the drawing backend; until it measures, the label is a point.
    Bounds LocalBounds() const override { return {}; }
};

}  // namespace engine
