// Content registrations of the canvas system's components.
#include "engine/object/FieldCodec.h"
#include "engine/render/RenderFields.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// These tables pair the spelling used in content with the enum value. A new enumerator needs a row
// here to have a name in content, and renaming a row changes what existing content must say.
constexpr EnumEntry<ImageType> kImageTypes[] = {{"Simple", ImageType::Simple}, {"Filled", ImageType::Filled}};
constexpr EnumEntry<ImageFillMethod> kFillMethods[] = {{"Horizontal", ImageFillMethod::Horizontal},
                                                       {"Vertical", ImageFillMethod::Vertical},
                                                       {"Radial360", ImageFillMethod::Radial360}};
constexpr EnumEntry<SliderDirection> kDirections[] = {{"LeftToRight", SliderDirection::LeftToRight},
                                                      {"RightToLeft", SliderDirection::RightToLeft},
                                                      {"BottomToTop", SliderDirection::BottomToTop},
                                                      {"TopToBottom", SliderDirection::TopToBottom}};
constexpr EnumEntry<ScrollMovement> kMovements[] = {{"Unrestricted", ScrollMovement::Unrestricted},
                                                    {"Clamped", ScrollMovement::Clamped}};

}  // namespace

// The unnamed argument only selects the overload by its type; its value is ignored. The returned
// span points into a table with static storage, so it stays valid after the call. These functions
// sit outside the unnamed namespace because they define what the widget headers declare.
std::span<const EnumEntry<ImageType>> EnumEntries(ImageType) { return kImageTypes; }
std::span<const EnumEntry<ImageFillMethod>> EnumEntries(ImageFillMethod) { return kFillMethods; }
std::span<const EnumEntry<SliderDirection>> EnumEntries(SliderDirection) { return kDirections; }
std::span<const EnumEntry<ScrollMovement>> EnumEntries(ScrollMovement) { return kMovements; }

// Describes the nested value behind an image's "border" field. Image::CheckBuilt spells the same
// four names in its error paths, so a rename has to be made in both places.
void ImageBorder::DescribeFields(FieldList<ImageBorder>& f) {
    f.Field("left", &ImageBorder::left)
        .Field("right", &ImageBorder::right)
        .Field("top", &ImageBorder::top)
        .Field("bottom", &ImageBorder::bottom);
}

// The nested value behind "colors" on every widget that uses SelectableFields below.
void ColorBlock::DescribeFields(FieldList<ColorBlock>& f) {
    f.Field("normalColor", &ColorBlock::normalColor)
        .Field("highlightedColor", &ColorBlock::highlightedColor)
        .Field("pressedColor", &ColorBlock::pressedColor)
        .Field("disabledColor", &ColorBlock::disabledColor);
}

namespace {

// Adds the fields inherited from Graphic to a concrete graphic's list. `&T::color` names a base
// member and so has the type `Color Graphic::*`; the cast turns it into a member pointer of T, the
// class the list is for. `stateTint` is left out because it carries a widget's state, not content.
template <class T>
void GraphicFields(FieldList<T>& f) {
    f.Field("color", static_cast<Color T::*>(&T::color))
        .Field("raycastTarget", static_cast<bool T::*>(&T::raycastTarget))
        .Field("material", static_cast<std::shared_ptr<Material> T::*>(&T::material));
}
// The same for classes derived from Selectable, with the same casts from base to derived member
// pointers. The pressed and hovered flags are runtime state and stay unregistered.
template <class T>
void SelectableFields(FieldList<T>& f) {
    f.Field("interactable", static_cast<bool T::*>(&T::interactable))
        .Field("targetGraphic", static_cast<Ref<Graphic> T::*>(&T::targetGraphic))
        .Field("colors", static_cast<ColorBlock T::*>(&T::colors));
}

// The lambda is called at once to initialise this constant, so the registrations run during static
// initialisation, ordinarily before main. The bool exists only to give that call a place to run.
const bool kRegisteredUIFields = [] {
    RegisterComponent<RectTransform>("RectTransform",
                                     [](FieldList<RectTransform>& f) {
                                         // "anchoredPosition" binds the authored member; the live
                                         // value comes from AnchoredPosition() and moves with the
                                         // Transform.
                                         f.Field("anchorMin", &RectTransform::anchorMin)
                                             .Field("anchorMax", &RectTransform::anchorMax)
                                             .Field("pivot", &RectTransform::pivot)
                                             .Field("sizeDelta", &RectTransform::sizeDelta)
                                             .Field("anchoredPosition", &RectTransform::anchoredPosition);
                                     },
                                     {-1000});
    // The scale factor and enable order are worked out at run time and are not content fields.
    RegisterComponent<Canvas>("Canvas", [](FieldList<Canvas>& f) {
        f.Field("referenceResolution", &Canvas::referenceResolution)
            .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
            .Field("sortingOrder", &Canvas::sortingOrder);
    });
    RegisterComponent<CanvasGroup>("CanvasGroup", [](FieldList<CanvasGroup>& f) {
        f.Field("alpha", &CanvasGroup::alpha)
            .Field("interactable", &CanvasGroup::interactable)
            .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
            .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    });
    // It has no fields: its presence on a node is the whole setting.
    RegisterComponent<RectMask2D>("RectMask2D");
    RegisterComponent<Image>(
        "Image",
        [](FieldList<Image>& f) {
            GraphicFields(f);
            // "type" and "imageType" are two names for one member, so either one sets whether the
            // image is Simple or Filled.
            f.Field("sprite", &Image::sprite)
                .Field("type", &Image::type)
                // A component entry's own "type" names its class, so content sets the image type here.
                .Field("imageType", &Image::type)
                .Field("fillMethod", &Image::fillMethod)
                .Field("fillAmount", &Image::fillAmount)
                .Field("fillOrigin", &Image::fillOrigin)
                .Field("fillClockwise", &Image::fillClockwise)
                .Field("preserveAspect", &Image::preserveAspect)
                .Field("border", &Image::border)
                .Field("pixelsPerUnit", &Image::pixelsPerUnit);
        },
        {.checkBuilt = &Image::CheckBuilt});
    // The texture has no field, as code supplies it; until then RawImage::Paint fills the
    // rectangle with its colour.
    RegisterComponent<RawImage>("RawImage", [](FieldList<RawImage>& f) { GraphicFields(f); });
    // The plain-text cache members are derived from `text` and are left out.
    RegisterComponent<Text>("Text", [](FieldList<Text>& f) {
        GraphicFields(f);
        f.Field("text", &Text::text)
            .Field("fontSize", &Text::fontSize)
            .Field("alignment", &Text::alignment)
            .Field("supportRichText", &Text::supportRichText);
    });
    // Outline is a plain component beside a Text and not a Graphic, so it does not take the shared
    // graphic fields.
    RegisterComponent<Outline>("Outline", [](FieldList<Outline>& f) {
        f.Field("effectColor", &Outline::effectColor).Field("effectDistance", &Outline::effectDistance);
    });
    // A button adds nothing to the selectable fields; listeners for onClick are attached in code.
    RegisterComponent<Button>("Button", [](FieldList<Button>& f) { SelectableFields(f); });
    // "graphic" is the mark shown while the toggle is on, separate from the inherited
    // "targetGraphic", which takes the state tint. One node may serve as either.
    RegisterComponent<Toggle>("Toggle", [](FieldList<Toggle>& f) {
        SelectableFields(f);
        f.Field("isOn", &Toggle::isOn).Field("graphic", &Toggle::graphic).Field("group", &Toggle::group);
    });
    // The list of members is not a field: a toggle names its group through its own "group"
    // reference.
    RegisterComponent<ToggleGroup>(
        "ToggleGroup", [](FieldList<ToggleGroup>& f) { f.Field("allowSwitchOff", &ToggleGroup::allowSwitchOff); });
    // "fillRect" and "handleRect" refer to other nodes' rectangles, whose anchors the slider moves
    // to show "value".
    RegisterComponent<Slider>("Slider", [](FieldList<Slider>& f) {
        SelectableFields(f);
        f.Field("minValue", &Slider::minValue)
            .Field("maxValue", &Slider::maxValue)
            .Field("wholeNumbers", &Slider::wholeNumbers)
            .Field("value", &Slider::value)
            .Field("direction", &Slider::direction)
            .Field("fillRect", &Slider::fillRect)
            .Field("handleRect", &Slider::handleRect);
    });
    // ScrollRect does not derive from Selectable, so it has no "interactable", "targetGraphic" or
    // "colors" in content.
    RegisterComponent<ScrollRect>("ScrollRect", [](FieldList<ScrollRect>& f) {
        f.Field("content", &ScrollRect::content)
            .Field("viewport", &ScrollRect::viewport)
            .Field("horizontal", &ScrollRect::horizontal)
            .Field("vertical", &ScrollRect::vertical)
            .Field("movementType", &ScrollRect::movementType);
    });
    // A "constraintCount" of 0 or less is laid out as one column, because GridLayoutGroup raises
    // it to 1 wherever it is used.
    RegisterComponent<GridLayoutGroup>("GridLayoutGroup", [](FieldList<GridLayoutGroup>& f) {
        f.Field("cellSize", &GridLayoutGroup::cellSize)
            .Field("spacing", &GridLayoutGroup::spacing)
            .Field("constraintCount", &GridLayoutGroup::constraintCount)
            .Field("padding", &GridLayoutGroup::padding)
            .Field("fitHeight", &GridLayoutGroup::fitHeight);
    });
    return true;
}();

}  // namespace

}  // namespace engine
