"""Screen templates of the roulette wheel and the treasure boxes. gen_ui.py gathers SCREENS from here;
each entry builds one template from the blocks of uikit.py."""
from uikit import *  # noqa: F401,F403
import style

# ---- roulette ----------------------------------------------------------------------------

WHEEL_SIZE = 560           # the wheel's diameter, canvas units
WHEEL_COLOURS = [style.UI["wheel%d" % i] for i in range(1, 9)]
ICON_DISTANCE = 180        # the awards' distance from the wheel's centre
# The wheel's entries: the highest weight wins a spin; won entries leave the wheel until it is
# empty, and the lowest weight becomes a skin while locked skins remain.
ROULETTE_ITEMS = [(8, 100), (7, 200), (6, 300), (5, 500), (4, 800), (3, 1000), (2, 2000), (1, 6000)]


def build_RouletteUI():
    doc, root = screen_root("RouletteUI")
    panel = popup_panel(doc, root, "Panel", (660, 1040))
    ui(doc, "Title", panel, rect((0.5, 1), pivot=(0.5, 1), size=(600, 80), pos=(0, -28)),
       text("幸运转盘", FONT["title"], GOLD), outline())
    plate = ui(doc, "turnplate", panel, rect(size=(WHEEL_SIZE + 36, WHEEL_SIZE + 36), pos=(0, 90)),
               image("Image/WheelDisc", style.UI["wheelRim"]))
    content = ui(doc, "Content", plate, rect(size=(WHEEL_SIZE, WHEEL_SIZE)))
    # The first sector is the template of the others; the wheel copies it for each entry.
    fan = ui(doc, "Fan", content, stretch(), {"type": "CanvasGroup", "alpha": 1, "interactable": False,
                                             "blocksRaycasts": False})
    circle = ui(doc, "Circle", fan, stretch(),
                image("Image/WheelDisc", WHEEL_COLOURS[0], imageType="Filled", fillMethod="Radial360",
                      fillAmount=0.125, fillClockwise=False))
    reward = ui(doc, "Reward", fan, rect(size=(120, 120), pos=(0, ICON_DISTANCE)))
    # The prize's number sits clear below its coin, dark with a light rim: it reads on every
    # sector's colour, light or dark.
    icon = ui(doc, "Icon", reward, rect(size=(64, 64), pos=(0, 30)), image("Image/Coin"))
    num = ui(doc, "Num", reward, rect(size=(140, 40), pos=(0, -34)), text("100", 30, DARK),
             outline(style.UI["numberRim"], (2, -2)))
    doc.objects[fan - 1]["components"].append({
        "type": "FanShapedItem", "CvsG_Item": {"ref": fan, "component": "CanvasGroup"},
        "Img_Circle": {"ref": circle, "component": "Image"}, "Img_Icon": {"ref": icon, "component": "Image"},
        "RTrans_Reward": {"ref": reward, "component": "RectTransform"},
        "Txt_Nums": [{"ref": num, "component": "Text"}], "IconDistance": ICON_DISTANCE,
        "_coinSpt_small": "Image/Coin", "_coinSpt_big": "Image/CoinBig", "ChangeCoinIcon": 5000})
    doc.objects[content - 1]["components"] += [
        {"type": "RouletteConfig", "DeleteAfterSpin": True, "AwardSkinCount": 1,
         "RouletteItems": [{"Weight": w, "Type": "Coin", "Num": n} for w, n in ROULETTE_ITEMS],
         "Color": WHEEL_COLOURS},
        {"type": "RouletteContent", "_config": {"ref": content, "component": "RouletteConfig"},
         "_fanItem": {"ref": fan, "component": "FanShapedItem"}, "_rotateCurve": "OutCubic",
         "_rotateDuration": 10}]
    hub = ui(doc, "Hub", plate, rect(size=(120, 120)), image("Image/WheelDisc", style.UI["wheelHub"]))
    ui(doc, "Text", hub, stretch(), text("GO", FONT["label"], GOLD), outline())
    # The pointer stands over the top of the wheel, where the winning sector stops.
    ui(doc, "Pointer", panel, rect(size=(56, 84), pos=(0, 90 + WHEEL_SIZE // 2 + 6)), image("Image/WheelPointer"))
    spin = button(doc, "Spin", panel, rect((0.5, 0), pivot=(0.5, 0), size=(380, 110), pos=(0, 150)), None,
                  "Image/BtnYellow")
    ui(doc, "Ad", spin, rect((0, 0.5), size=(56, 40), pos=(70, 0)), image("Image/AdVideo"))
    ui(doc, "Price", spin, stretch(left=40, right=40), text("抽奖", FONT["title"], WHITE), outline())
    button(doc, "Back", panel, rect((0.5, 0), pivot=(0.5, 0), size=(260, 80), pos=(0, 40)), "返回", "Image/BtnGray",
           FONT["body"])
    button(doc, "Close", panel, rect((1, 1), size=(80, 80), pos=(-56, -56)), "×", "Image/RoundBlue", FONT["title"])
    return doc


# ---- treasure boxes ------------------------------------------------------------------------

BOX_SIZE = (150, 130)


def build_BoxUI():
    doc, root = screen_root("BoxUI")
    content = popup_panel(doc, root, "Content", (660, 1060))
    ui(doc, "Title", content, rect((0.5, 1), pivot=(0.5, 1), size=(600, 80), pos=(0, -28)),
       text("开宝箱", FONT["title"], GOLD), outline())
    bg = ui(doc, "BG", content, stretch())
    times = ui(doc, "TextTimes", bg, rect((0.5, 1), pivot=(0.5, 1), size=(400, 56), pos=(-40, -120)))
    ui(doc, "Label", times, rect((0, 0.5), pivot=(0, 0.5), size=(260, 56)),
       text("剩余次数", FONT["label"], WHITE, "MiddleLeft"), outline())
    ui(doc, "TextOpenTimes", times, rect((1, 0.5), pivot=(1, 0.5), size=(120, 56)),
       text("3", FONT["title"], GOLD, "MiddleLeft"), outline())
    # Low enough that the top row clears the prize badge's label.
    parent = ui(doc, "BoxParent", bg, rect(size=(540, 480), pos=(0, -10)))
    # The box template: the screen makes nine copies of it, in a three-by-three grid.
    item = ui(doc, "Item", parent, rect(size=BOX_SIZE), image("", style.UI["grayFace"], raycast=True), {"type": "UIButton"},
              active=False)
    closed = ui(doc, "RedPackage", item, stretch(), image("Image/BoxClosed"))
    award = ui(doc, "Award", item, stretch(), image("Image/Panel"), active=False)
    award_img = ui(doc, "Img", award, rect(size=(64, 64), pos=(0, 18)), image("Image/Coin"))
    award_txt = ui(doc, "Text", award, rect(size=(150, 44), pos=(0, -40)), text("66", FONT["body"], GOLD), outline())
    doc.objects[item - 1]["components"].append({
        "type": "BoxItem", "BtnChoose": {"ref": item, "component": "UIButton"}, "ObjRedPackage": {"ref": closed},
        "ObjAward": {"ref": award}, "ImgAward": {"ref": award_img, "component": "Image"},
        "TextAward": {"ref": award_txt, "component": "Text"}})
    button(doc, "BGClose", bg, rect((1, 1), size=(80, 80), pos=(-56, -56)), "×", "Image/RoundBlue", FONT["title"])
    best = ui(doc, "Best", content, rect((1, 1), pivot=(1, 1), size=(130, 130), pos=(-40, -130)), image("Image/Round"))
    ui(doc, "Label", best, rect((0.5, 0), pivot=(0.5, 1), size=(150, 40), pos=(0, 0)),
       text("大奖", FONT["small"], GOLD), outline())
    ui(doc, "ImgBest", best, rect(size=(100, 100)), image("Image/CoinBig", preserveAspect=True))
    btns = ui(doc, "Btn", content, rect((0.5, 0), pivot=(0.5, 0), size=(620, 200), pos=(0, 30)))
    for i, x in enumerate((-205, 0, 205)):
        ui(doc, "Pos%d" % (i + 1), btns, rect(size=(190, 96), pos=(x, 40)))
    one = button(doc, "BtnOne", btns, rect(size=(190, 96), pos=(-205, 40)), None, "Image/BtnGreen")
    three = button(doc, "BtnThree", btns, rect(size=(190, 96), pos=(0, 40)), None, "Image/BtnGreen")
    for b, label in ((one, "再开1次"), (three, "再开3次")):
        ui(doc, "Ad", b, rect((0, 0.5), size=(42, 30), pos=(30, 0)), image("Image/AdVideo"))
        ui(doc, "Text", b, stretch(left=50, right=6), text(label, FONT["small"], WHITE), outline())
    close = button(doc, "BtnClose", btns, rect(size=(190, 96), pos=(205, 40)), "不用了", "Image/BtnGray", FONT["small"])
    end = button(doc, "BtnCloseEnd", btns, rect(size=(300, 96), pos=(0, 40)), "关闭", "Image/BtnYellow", FONT["body"])
    for b in (one, three, close, end):  # shown when the openings run out
        doc.objects[b - 1]["active"] = False
    # Holders of the two coin pictures the boxes show; never drawn themselves.
    ui(doc, "SpriteBig", content, rect(size=(96, 80)), image("Image/CoinBig"), active=False)
    ui(doc, "SpriteNomal", content, rect(size=(64, 64)), image("Image/Coin"), active=False)
    return doc


SCREENS = {"RouletteUI": build_RouletteUI, "BoxUI": build_BoxUI}
