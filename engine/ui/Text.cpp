/*
 * Turns a label's string into canvas text draws and an estimated width. Painting resolves the
 * screen rectangle and tint, scales the font to pixels, then draws four offset copies for an
 * enabled outline before the main text covers them. The outline pass and the width estimate read a
 * tag-free copy of the string, which is rebuilt when the source string changes.
 */
#include "engine/ui/Text.h"

#include <algorithm>

#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

namespace {

TextStyle StyleOf(const Text& t, int pixelSize, const Color& c) {
    TextStyle s;
    s.size = pixelSize;
    s.color = c;
    // The anchor value is read as a 3x3 grid, row by row: 5 gives 5 % 3 = 2 (Right) and 5 / 3 = 1
    // (Middle).
    const int a = static_cast<int>(t.alignment);
    s.hAlign = a % 3 == 0 ? TextHAlign::Left : a % 3 == 1 ? TextHAlign::Center : TextHAlign::Right;
    s.vAlign = a / 3 == 0 ? TextVAlign::Top : a / 3 == 1 ? TextVAlign::Middle : TextVAlign::Bottom;
    return s;
}

// Length of the UTF-8 sequence starting with byte `b`.
size_t SequenceLength(unsigned char b) { return b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4; }

}  // namespace

const std::string& Text::PlainText() const {
    // `text` is a public member with no setter to reset the cache, so the source it was built from
    // is compared instead.
    if (plainValid_ && plainOf_ == text) return plainCache_;
    plainValid_ = true;
    plainOf_ = text;
    plainCache_.clear();
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, 7, "<color=") == 0) {
            const size_t gt = text.find('>', i);
            // A tag with no closing '>' falls through and is kept as ordinary characters.
            if (gt != std::string::npos) {
                i = gt + 1;
                continue;
            }
        }
        if (text.compare(i, 8, "</color>") == 0) {
            i += 8;
            continue;
        }
        plainCache_ += text[i++];
    }
    return plainCache_;
}

float Text::PreferredWidth() const {
    const std::string& plain = supportRichText ? PlainText() : text;
    float widest = 0.0f, line = 0.0f;
    for (size_t i = 0; i < plain.size();) {
        const auto b = static_cast<unsigned char>(plain[i]);
        if (b == '\n') {
            widest = std::max(widest, line);
            line = 0.0f;
            ++i;
            continue;
        }
        const size_t n = SequenceLength(b);
        // Two-byte sequences count as narrow. At size 28, a three-byte character adds 28 and "Hi"
        // adds 30.8.
        line += static_cast<float>(fontSize) * (n >= 3 ? 1.0f : 0.55f);
        i += n;
    }
    return std::max(widest, line);
}

void Text::Paint(Canvas2D& canvas, float groupAlpha) const {
    if (text.empty()) return;
    const Rect2D r = ScreenRect();
    if (r.width <= 0.0f || r.height <= 0.0f) return;
    const Color tint = DrawColor(groupAlpha);
    if (tint.a <= 0.0f) return;
    const float scale = std::max(0.0f, GetTransform().LossyScale().y);
    const int pixelSize = std::max(1, static_cast<int>(static_cast<float>(fontSize) * scale + 0.5f));
    if (const Outline* outline = GameObject().GetComponent<Outline>(); outline && outline->Enabled()) {
        const std::string_view shown = supportRichText ? std::string_view(PlainText()) : std::string_view(text);
        Color oc = outline->effectColor;
        // The outline fades together with the label.
        oc.a *= tint.a;
        const TextStyle os = StyleOf(*this, pixelSize, oc);
        const float dx = outline->effectDistance.x * scale, dy = outline->effectDistance.y * scale;
        for (const auto& [sx, sy] : {std::pair{1.0f, 1.0f}, {-1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, -1.0f}}) {
            Rect2D o = r;
            o.x += dx * sx;
            o.y += dy * sy;
            canvas.DrawText(shown, o, os);
        }
    }
    canvas.DrawText(text, r, StyleOf(*this, pixelSize, tint));
}

}  // namespace engine
