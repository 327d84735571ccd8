"""Screen templates of the shop with its skin pages and turning model. gen_ui.py gathers SCREENS from here;
each entry builds one template from the blocks of uikit.py."""
import style
from uikit import *  # noqa: F401,F403

SHOP_BG = style.UI["loadingBg"]
TAB_ON = style.UI["tabOn"]
TAB_OFF = style.UI["tabOff"]

# The skin grid: cells per row, cell size and gaps (canvas units); the scroll view shows two rows.
GRID_COLUMNS = 4
GRID_CELL = 140
GRID_GAP = 16
GRID_PAD = (14, 10)
SCROLL_SIZE = (640, 300)


def comp(doc, oid, component):
    doc.objects[oid - 1]["components"].append(component)


def ref(oid, component=None):
    r = {"ref": oid}
    if component:
        r["component"] = component
    return r


def tab(doc, parent, name, x, label):
    """A page tab: a grey back, the gold face shown while the toggle is on, and its label."""
    t = ui(doc, name, parent, rect(size=(180, 70), pos=(x, 0)), image("Image/Tab", TAB_OFF, raycast=True))
    face = ui(doc, "Checkmark", t, stretch(), image("Image/Tab", TAB_ON))
    ui(doc, "Text", t, stretch(), text(label, FONT["label"], WHITE), outline())
    comp(doc, t, {"type": "Toggle", "isOn": name == "Coin", "graphic": ref(face, "Image"), "group": ref(parent, "ToggleGroup")})
    return t


def price_button(doc, parent, name, x, sprite, label_name, label):
    """A button with a coin and a number side by side in its "Layout"."""
    b = button(doc, name, parent, rect(size=(300, 96), pos=(x, 0)), None, sprite)
    layout = ui(doc, "Layout", b, stretch())
    ui(doc, "Coin", layout, rect((0, 0.5), size=(56, 56), pos=(70, 0)), image("Image/Coin"))
    ui(doc, label_name, layout, stretch(left=110, right=20), text(label, FONT["label"], WHITE, "MiddleLeft"), outline())
    return b


def build_ShopUI():
    doc, root = screen_root("ShopUI")
    comp(doc, root, {"type": "Animator", "states": ["Open", "Close"], "defaultState": "Open"})
    ui(doc, "BG", root, stretch(), image("", SHOP_BG, raycast=True))
    content = ui(doc, "Content", root, stretch())
    ui(doc, "Title", content, rect((0.5, 1), pivot=(0.5, 1), size=(400, 80), pos=(0, -40)),
       text("商店", FONT["title"], GOLD), outline())

    # The turning model of the selected skin, or a locked badge while it is not owned.
    # Centred pivot: the screen puts the preview node back at local (0, 0, 0), the stage's centre.
    # Stage, tabs and the grid's panel are stacked with gaps: nothing overlaps a tab's label.
    preview = ui(doc, "Preview", content, rect((0.5, 1), size=(460, 420), pos=(0, -345)),
                 image("Image/PreviewStage"))
    icon = ui(doc, "PreviewIcon", preview, rect(size=(400, 400)))
    default = ui(doc, "Default", icon, rect(size=(220, 220)), image("Image/SkinLock"), active=False)
    ui(doc, "Text", default, stretch(), text("?", FONT["huge"], WHITE), outline())
    ui(doc, "ShopSkinModel", icon, rect(size=(400, 400)), {"type": "RawImage", "color": WHITE, "raycastTarget": False})

    tabs = ui(doc, "Toggle", content, rect((0.5, 1), pivot=(0.5, 1), size=(600, 80), pos=(0, -565)),
              {"type": "ToggleGroup", "allowSwitchOff": False})
    for name, x, label in (("Coin", -200, "金币"), ("Free", 0, "免费"), ("Other", 200, "其他")):
        tab(doc, tabs, name, x, label)

    group = ui(doc, "SkinGroup", content, rect((0.5, 0), pivot=(0.5, 0), size=(680, 600), pos=(0, 24)),
               image("Image/Panel"))
    scroll = ui(doc, "Scroll View", group, rect((0.5, 1), pivot=(0.5, 1), size=SCROLL_SIZE, pos=(0, -16)),
                image("", style.UI["softShadow"], raycast=True))
    viewport = ui(doc, "Viewport", scroll, stretch(), {"type": "RectMask2D"})
    grid = ui(doc, "Content", viewport, rect((0, 1), (1, 1), (0.5, 1), (0, SCROLL_SIZE[1])),
              {"type": "GridLayoutGroup", "cellSize": [GRID_CELL, GRID_CELL], "spacing": [GRID_GAP, GRID_GAP],
               "constraintCount": GRID_COLUMNS, "padding": list(GRID_PAD), "fitHeight": True})
    comp(doc, scroll, {"type": "ScrollRect", "content": ref(grid, "RectTransform"),
                       "viewport": ref(viewport, "RectTransform"), "horizontal": False, "vertical": True})
    # The entry template: copies are made under the grid, one per skin of the page.
    item = ui(doc, "SkinItem", grid, rect(size=(GRID_CELL, GRID_CELL)), image("Image/SkinLock", raycast=True),
              {"type": "UIButton"}, active=False)
    item_icon = ui(doc, "Icon", item, rect(size=(96, 96)), image("Image/skin_201"))
    comp(doc, item, {"type": "SkinItem", "BtnChoose": ref(item, "UIButton"), "ImgBG": ref(item, "Image"),
                     "ImgIcon": ref(item_icon, "Image")})

    ui(doc, "TextDes", group, rect((0.5, 0), size=(640, 50), pos=(0, 262)), text("", FONT["body"], WHITE), outline())
    button(doc, "BtnEquip", group, rect((0.5, 0), size=(240, 80), pos=(0, 180)), "装备", "Image/BtnGreen")
    button(doc, "BtnUnload", group, rect((0.5, 0), size=(240, 80), pos=(0, 180)), "卸下", "Image/BtnGray")
    buttons = ui(doc, "Btn", group, rect((0.5, 0), pivot=(0.5, 0), size=(640, 100), pos=(0, 24)))
    price_button(doc, buttons, "BtnBuy", -160, "Image/BtnYellow", "TextBuyCoinNum", "1500")
    button(doc, "BtnBuyAD", buttons, rect(size=(300, 96), pos=(-160, 0)), "看视频领皮肤", "Image/BtnGreen", FONT["body"])
    price_button(doc, buttons, "BtnCoinAD", 160, "Image/BtnBlue", "TextFreeCoinNum", "+1000")

    # The three entry backgrounds, read by the screen when it is built.
    sprites = ui(doc, "Sprite", content, rect(size=(10, 10)), active=False)
    for name, sprite in (("ImgLock", "Image/SkinLock"), ("ImgUnlock", "Image/SkinUnlock"), ("ImgEquip", "Image/SkinEquip")):
        ui(doc, name, sprites, rect(size=(10, 10)), image(sprite))
    ui(doc, "Choose", content, rect(size=(GRID_CELL + 8, GRID_CELL + 8)), image("Image/SkinChoose"), active=False)

    # Below the coin counter (drawn over every screen at the top right), clear of the stage.
    button(doc, "Close", root, rect((1, 1), pivot=(1, 1), size=(90, 90), pos=(-20, -150)), "×", "Image/Round",
                   FONT["title"])
    return doc


SCREENS = {"ShopUI": build_ShopUI}
