#pragma once
#include <span>
#include <string>

#include "engine/render/TextMesh.h"  // TextAnchor
#include "engine/ui/Graphic.h"

#include "engine/object/FieldFwd.h"

namespace engine {

// A text label: lines break at '\n', aligned in the rectangle and clipped to it. With
// `supportRichText`, "<color=#RRGGBB>..</color>" spans take their colour. An `Outline` on
// the node draws the outline under the text.
// Content fields: "text", "fontSize", "alignment", "supportRichText".
class Text : public Graphic {
public:
    std::string text;
    int fontSize = 28;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool supportRichText = true;

    void Paint(Canvas2D& canvas, float groupAlpha) const override;
    // The width the text needs at its size, in canvas units: an estimate from the characters
    // (CJK and other wide characters one em, the rest 0.55 em), the widest line.
    float PreferredWidth() const;
    // The text without rich-text colour tags.
    const std::string& PlainText() const;

private:
    mutable std::string plainCache_;
    mutable std::string plainOf_;
    mutable bool plainValid_ = false;
};

}  // namespace engine
