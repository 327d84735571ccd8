#!/usr/bin/env python3
"""Writes the boot scene (Main and the UI root "/UIRoot" with its three canvases and the UI
camera) and the screen templates under content/Prefabs/UI/. Deterministic.
  python3 tools/gen_ui.py           write the files
  python3 tools/gen_ui.py --check   compare instead (exit 1 on a difference)

A screen template is one root (named after the screen; the manager stretches it over its
canvas) whose children carry the bound paths of the screen's binding class. The building
blocks (ui() for each node, images, texts, buttons, panels) are in uikit.py; the screens of
the game loop are built here, those of the features around the levels in the ui_*.py modules
(each with its own SCREENS), gathered below."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from contentfiles import write_or_check  # noqa: E402
import style  # noqa: E402
from uikit import *  # noqa: E402,F401,F403
import ui_rewards  # noqa: E402
import ui_shop  # noqa: E402
import ui_daily  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")

# ---- screens ---------------------------------------------------------------------------

def build_CoinUI():
    doc, root = screen_root("CoinUI")
    top = ui(doc, "Top", root, rect((0, 1), (1, 1), (0.5, 1), (0, 110), (0, -24)))
    coin = ui(doc, "Coin", top, rect((1, 0.5), (1, 0.5), (1, 0.5), (250, 68), (-24, 0)), image("Image/CoinBar"))
    ui(doc, "icon", coin, rect((0, 0.5), (0, 0.5), (0.5, 0.5), (64, 64), (34, 0)), image("Image/Coin"))
    ui(doc, "CoinNum", coin, stretch(left=74, right=22), text("0", FONT["label"], WHITE, "MiddleRight"), outline())
    return doc


COIN_PICTURES = 8


def build_FlyCoinUI():
    doc, root = screen_root("FlyCoinUI")
    content = ui(doc, "Content", root, stretch())
    ui(doc, "To", content, rect(size=(64, 64)))
    start = ui(doc, "From", content, rect(size=(64, 64)))
    for i in range(COIN_PICTURES):
        # Each picture starts turned a little and straightens on its way.
        ui(doc, "Coin%d" % i, start, rect(size=(56, 56)), image("Image/Coin"), rot=[0, 0, (i * 37) % 60 - 30])
    return doc


def build_HintUI():
    doc, root = screen_root("HintUI")
    bg = ui(doc, "BG", root, stretch())
    # Narrow enough to sit between the menu's side buttons, below its level bar: a toast never
    # covers a button (the longest hint, 12 characters, still fits).
    content = ui(doc, "Content", bg, rect((0.5, 0.72), size=(430, 100)))
    item = ui(doc, "HintItem", content, rect(size=(430, 84)), active=False)
    item_bg = ui(doc, "BG", item, stretch(), image("Image/HintBG"))
    info = ui(doc, "Info", item, stretch())
    label = ui(doc, "Text", info, stretch(left=20, right=20), text("", FONT["body"], WHITE), outline(style.UI["softShadow"], (1, -1)))
    # An icon and a second text ("金钱不足#coin#x100") stay inside the toast.
    icon = ui(doc, "ItemIcon", info, rect(size=(48, 48), pos=(90, 0)), image("Image/Coin"), active=False)
    label2 = ui(doc, "Text2", info, rect(size=(160, 60), pos=(210, 0)), text("", FONT["body"], GOLD, "MiddleLeft"))
    doc.objects[item - 1]["components"].append({
        "type": "HintItem",
        "Img_BG": {"ref": item_bg, "component": "Image"},
        "Txt_info": {"ref": label, "component": "Text"},
        "Img_ItemIcon": {"ref": icon, "component": "Image"},
        "Txt_info2": {"ref": label2, "component": "Text"},
    })
    return doc


def build_LoadingUI():
    doc, root = screen_root("LoadingUI")
    ui(doc, "BG", root, stretch(), image("", LOADING_BG, raycast=True))
    ui(doc, "Title", root, rect((0.5, 0.72), size=(640, 120)), text("时代跑酷", FONT["huge"], GOLD), outline(STRONG_SHADOW, (3, -3)))
    icon = ui(doc, "Icon", root, rect((0.5, 0.5), size=(200, 200)), image("Image/skin_101"))
    doc.objects[icon - 1]["components"].append({
        "type": "RandomLoadIcon", "Img_Icon": {"ref": icon, "component": "Image"},
        "IconSprites": ["Image/skin_101", "Image/skin_201", "Image/skin_301", "Image/skin_103"]})
    ui(doc, "Tip", root, rect((0.5, 0.3), size=(600, 60)), text("加载中...", FONT["label"], WHITE))
    # The loads' progress: a bar and its percentage under the tip.
    progress = ui(doc, "Progress", root, rect((0.5, 0.3), size=(520, 110), pos=(0, -90)))
    ui(doc, "Back", progress, rect(size=(480, 30), pos=(0, 20)), image("Image/BarBack"))
    bar(doc, "Fill", progress, rect(size=(470, 20), pos=(0, 20)), BAR_FILL)
    ui(doc, "Percent", progress, rect(size=(200, 50), pos=(0, -28)), text("0%", FONT["body"], WHITE), outline())
    return doc


def level_row(doc, parent, count, first_x, step):
    """Level numbers in badges: "Image/Lvid1", "Image (1)/Lvid2", ..."""
    for i in range(count):
        name = "Image" if i == 0 else "Image (%d)" % i
        badge = ui(doc, name, parent, rect(size=(72, 72), pos=(first_x + i * step, 0)),
                   image("Image/Round" if i == 0 else "Image/RoundBlue"))
        ui(doc, "Lvid%d" % (i + 1), badge, stretch(), text(str(i + 1), FONT["body"], WHITE), outline())


def upgrade_panel(doc, parent, name, x, title, group_type):
    panel = ui(doc, name, parent, rect(size=(300, 330), pos=(x, 0)), image("Image/Panel"))
    ui(doc, "Title", panel, rect((0.5, 1), pivot=(0.5, 1), size=(280, 60), pos=(0, -14)), text(title, FONT["label"], GOLD), outline())
    lv = ui(doc, "Lv", panel, rect((0.5, 1), pivot=(0.5, 1), size=(280, 50), pos=(0, -80)), text("等级 1", FONT["body"], WHITE))
    btn = button(doc, "Btn", panel, rect((0.5, 0), pivot=(0.5, 0), size=(240, 96), pos=(0, 30)), None, "Image/BtnYellow")
    cost = ui(doc, "CostObj", btn, stretch())
    ui(doc, "CoinIcon", cost, rect((0, 0.5), size=(48, 48), pos=(44, 0)), image("Image/Coin"))
    cost_txt = ui(doc, "Cost", cost, stretch(left=70, right=10), text("0", FONT["label"], WHITE), outline())
    ad = ui(doc, "AdObj", btn, stretch(), active=False)
    ui(doc, "Text", ad, stretch(), text("看视频升级", FONT["body"], WHITE), outline())
    gray = ui(doc, "Gray", panel, stretch(), {"type": "CanvasGroup", "alpha": 0, "interactable": False,
                                                "blocksRaycasts": False})
    # The panel's own rounded picture, greyed: a plain rectangle would show square corners.
    ui(doc, "Face", gray, stretch(), image("Image/Panel", GRAY_FACE))
    gray_lv = ui(doc, "GrayLv", gray, rect((0.5, 1), pivot=(0.5, 1), size=(280, 50), pos=(0, -80)), text("等级 1", FONT["body"], MUTED))
    ui(doc, "Short", gray, rect((0.5, 0), pivot=(0.5, 0), size=(280, 40), pos=(0, 130)), text("金币不足", FONT["small"], WARN_SOFT))
    doc.objects[panel - 1]["components"].append({
        "type": "UpgradeGroup", "Btn_Upgrade": {"ref": btn, "component": "UIButton"},
        "Cvgp_Gray": {"ref": gray, "component": "CanvasGroup"},
        "Txt_Lv": {"ref": lv, "component": "Text"}, "Txt_GrayLv": {"ref": gray_lv, "component": "Text"},
        "Txt_Cost": {"ref": cost_txt, "component": "Text"}, "GroupType": group_type,
        "AdObj": {"ref": ad}, "CostObj": {"ref": cost}})


def build_MenuUI():
    doc, root = screen_root("MenuUI")
    top = ui(doc, "Top", root, rect((0, 1), (1, 1), (0.5, 1), (0, 260), (0, -110)))
    level = ui(doc, "Level", top, rect((0.5, 0.5), size=(560, 100), pos=(0, -40)), image("Image/BarBack"))
    level_row(doc, level, 5, -220, 110)
    button(doc, "Setting", top, rect((0, 1), pivot=(0, 1), size=(96, 96), pos=(24, 0)), "设置", "Image/RoundBlue", FONT["small"])
    left = ui(doc, "Left", root, rect((0, 0.6), pivot=(0, 0.5), size=(140, 360), pos=(16, 0)))
    button(doc, "Sign", left, rect((0.5, 1), pivot=(0.5, 1), size=(110, 110), pos=(0, 0)), "签到", "Image/RoundBlue", FONT["body"])
    quillo = button(doc, "Quillo", left, rect((0.5, 0.5), size=(110, 110)), "关注", "Image/RoundBlue", FONT["body"])
    ui(doc, "RedPointQuillo", quillo, rect((1, 1), size=(28, 28), pos=(-14, -14)), image("", RED))
    button(doc, "MoreGame", left, rect((0.5, 0), pivot=(0.5, 0), size=(110, 110)), "更多", "Image/RoundBlue", FONT["body"])
    right = ui(doc, "Right", root, rect((1, 0.6), pivot=(1, 0.5), size=(140, 360), pos=(-16, 0)))
    button(doc, "Shop", right, rect((0.5, 1), pivot=(0.5, 1), size=(110, 110)), "商店", "Image/RoundBlue", FONT["body"])
    button(doc, "Roulette", right, rect((0.5, 0.5), size=(110, 110)), "转盘", "Image/RoundBlue", FONT["body"])
    button(doc, "AgeBtn", right, rect((0.5, 0), pivot=(0.5, 0), size=(110, 110)), "适龄\n提示", "Image/RoundBlue", FONT["small"],
           extra=[{"type": "AgeTip"}])
    center = ui(doc, "Center", root, rect((0.5, 0.3), size=(680, 360)))
    upgrade = ui(doc, "Upgrade", center, stretch())
    upgrade_panel(doc, upgrade, "YearUp", -165, "起始年份", "Weapon")
    upgrade_panel(doc, upgrade, "IncomeUp", 165, "金币收益", "Income")
    button(doc, "ClickStart", root, rect((0.5, 0.5), size=(380, 130), pos=(0, 40)), "开始游戏", "Image/BtnGreen", FONT["title"],
           plain=True)
    return doc


def build_GameUI():
    doc, root = screen_root("GameUI")
    top = ui(doc, "Top", root, rect((0, 1), (1, 1), (0.5, 1), (0, 260), (0, -120)))
    level = ui(doc, "Level", top, rect((0.5, 1), pivot=(0.5, 1), size=(520, 80)))
    ui(doc, "Back", level, rect(size=(380, 30)), image("Image/BarBack"))
    bar(doc, "LevelProgress", level, rect(size=(370, 20)), BAR_FILL)
    for i, x in enumerate([-230, 230]):
        name = "Image" if i == 0 else "Image (1)"
        badge = ui(doc, name, level, rect(size=(72, 72), pos=(x, 0)), image("Image/Round" if i == 0 else "Image/RoundBlue"))
        ui(doc, "Lvid%d" % (i + 1), badge, stretch(), text(str(i + 1), FONT["body"], WHITE), outline())
    year = ui(doc, "Year", top, rect((0.5, 1), pivot=(0.5, 1), size=(520, 60), pos=(0, -100)))
    ui(doc, "Label", year, rect((0, 0.5), size=(100, 50), pos=(40, 0)), text("年份", FONT["body"], WHITE), outline())
    ui(doc, "Back", year, rect(size=(380, 30), pos=(40, 0)), image("Image/BarBack"))
    bar(doc, "YearProgress", year, rect(size=(370, 20), pos=(40, 0)), YEAR_FILL)
    badge = ui(doc, "GunPowerBG", root, rect((0, 0), pivot=(0.5, 0.5), size=(150, 64)), image("Image/CoinBar"))
    ui(doc, "GunPower", badge, stretch(), text("0", FONT["label"], GOLD), outline())
    # The run-out's multiplier (it pops to 3x): up left, in the sky beside the road, where the
    # blocks' labels down the middle of the road never are, below the pause button.
    ui(doc, "Multiple", root, rect((0, 1), size=(300, 100), pos=(150, -230)), text("", FONT["label"], WHITE),
       outline(STRONG_SHADOW, (2, -2)))
    # Top left, above the level bar and clear of the coin counter (top right).
    pause = button(doc, "Pause", root, rect((0, 1), pivot=(0, 1), size=(84, 84), pos=(20, -22)), None, "Image/RoundBlue")
    for x in (-11, 11):
        ui(doc, "Bar", pause, rect(size=(12, 38), pos=(x, 0)), image("", WHITE))
    return doc


def build_PauseUI():
    doc, root = screen_root("PauseUI")
    content = popup_panel(doc, root, "Content", (560, 560))
    ui(doc, "Title", content, rect((0.5, 1), pivot=(0.5, 1), size=(520, 90), pos=(0, -40)), text("暂停", FONT["huge"], GOLD),
       outline(STRONG_SHADOW, (3, -3)))
    button(doc, "BtnResume", content, rect((0.5, 0.5), size=(400, 110), pos=(0, 10)), "继续游戏", "Image/BtnGreen", FONT["label"])
    button(doc, "BtnHome", content, rect((0.5, 0), pivot=(0.5, 0), size=(400, 100), pos=(0, 60)), "返回主页", "Image/BtnYellow",
           FONT["label"])
    return doc


# The needle's zones: (angle span high, low, multiplier), zone 0 where the swing starts.
NEEDLE_ZONES = [(32, 18, 2), (18, 6, 3), (6, -6, 5), (-6, -18, 3), (-18, -32, 2)]
NEEDLE_RADIUS = 320
NEEDLE_TIP = 250   # where the pointer picture sits on the needle
NEEDLE_PIVOT_Y = -220  # the needle's pivot, below the zones (under the buttons)


RAY_COUNT = 12


def build_GameOverUI():
    import math
    doc, root = screen_root("GameOverUI")
    backdrop(doc, root)
    content = ui(doc, "Content", root, rect(size=(660, 1000)), image("Image/Panel"))
    # Rays turning behind the title: pie wedges, each its own slice of the turn.
    # Round wedges: slices of a disc, squeezed to a halo as wide as the panel.
    rays = ui(doc, "Rays", content, rect((0.5, 1), size=(620, 190), pos=(0, -88)))
    for k in range(RAY_COUNT):
        ui(doc, "Ray%d" % k, rays, stretch(), image("Image/WheelDisc", GOLD[:7] + "50", imageType="Filled", fillMethod="Radial360",
                                                     fillAmount=0.5 / RAY_COUNT, fillClockwise=False),
           rot=[0, 0, k * 360.0 / RAY_COUNT])
    title = ui(doc, "Title", content, rect((0.5, 1), pivot=(0.5, 1), size=(600, 110), pos=(0, -30)))
    title_img = ui(doc, "Image", title, stretch(), image("Image/BtnYellow"))
    ui(doc, "Text", title_img, stretch(bottom=34), text("恭喜过关", FONT["title"], WHITE), outline(STRONG_SHADOW, (3, -3)))
    # The level played and the era the runner reached in it.
    ui(doc, "Reached", title_img, rect((0.5, 0), pivot=(0.5, 0), size=(560, 40), pos=(0, 6)),
       text("第1关 · 蛮荒时代", FONT["small"], WHITE), outline(STRONG_SHADOW, (2, -2)))
    lottery = ui(doc, "LotteryObj", content, rect((0.5, 1), pivot=(0.5, 1), size=(600, 160), pos=(0, -160)))
    handle = ui(doc, "Handle", lottery, rect((0.5, 0), size=(10, 10), pos=(0, NEEDLE_PIVOT_Y)), rot=[0, 0, 30])
    for i, (hi, lo, k) in enumerate(NEEDLE_ZONES):
        mid = math.radians((hi + lo) / 2.0)
        x, y = -math.sin(mid) * NEEDLE_RADIUS, NEEDLE_PIVOT_Y + math.cos(mid) * NEEDLE_RADIUS
        zone = ui(doc, "Zone%d" % i, lottery, rect((0.5, 0), size=(64, 58), pos=(round(x, 1), round(y, 1))),
                  image("", ZONE_COLORS[i]))
        ui(doc, "Text", zone, stretch(), text("×%d" % k, FONT["body"], WHITE), outline())
    pointer = ui(doc, "Pointer", lottery, rect((0.5, 0), size=(24, 64), pos=(0, NEEDLE_PIVOT_Y + NEEDLE_TIP)),
                 image("Image/Pointer"))
    doc.objects[lottery - 1]["components"].append({
        "type": "LotteryRotate", "_handle": {"ref": handle}, "_pointer": {"ref": pointer},
        "_pointerRadius": NEEDLE_TIP,
        "_tweenAnim": {"from": 30, "to": -30, "duration": 0.9},
        "_lotteryItems": [{"ValueRange": [hi, lo], "MultiCount": k} for hi, lo, k in NEEDLE_ZONES]})
    multip = button(doc, "BtnMultip", content, rect((0.5, 0.5), size=(460, 130), pos=(0, -20)), None, "Image/BtnGreen")
    ui(doc, "Video", multip, rect((0, 0.5), size=(200, 50), pos=(120, 22)), text("看视频领取", FONT["body"], WHITE), outline())
    ui(doc, "CoinIcon", multip, rect((0, 0.5), size=(44, 44), pos=(60, -26)), image("Image/Coin"))
    ui(doc, "TextMultipNum", multip, rect((0, 0.5), pivot=(0, 0.5), size=(240, 56), pos=(90, -26)),
       text("0", FONT["label"], WHITE, "MiddleLeft"), outline())
    multip_bg = ui(doc, "MultipBG", multip, rect((1, 0.5), size=(120, 80), pos=(-70, 0)), image("Image/Round"))
    ui(doc, "TextMultip", multip_bg, stretch(), text("×5", FONT["label"], WHITE), outline())
    one = button(doc, "BtnOne", content, rect((0.5, 0.5), size=(360, 96), pos=(0, -170)), None, "Image/BtnGray")
    ui(doc, "Label", one, rect((0, 0.5), size=(160, 50), pos=(90, 0)), text("直接领取", FONT["body"], WHITE), outline())
    ui(doc, "CoinIcon", one, rect((0.5, 0.5), size=(40, 40), pos=(40, 0)), image("Image/Coin"))
    ui(doc, "TextOneNum", one, rect((0.5, 0.5), pivot=(0, 0.5), size=(120, 50), pos=(66, 0)),
       text("0", FONT["body"], WHITE, "MiddleLeft"), outline())
    # The bar pulses while it fills ("Gift_Change") and bounces with a glow once full ("Gift_Full").
    gift = ui(doc, "Gift", content, rect((0.5, 0), pivot=(0.5, 0), size=(560, 150), pos=(0, 60)),
              {"type": "Animator", "defaultState": "Gift_Idle",
               "states": ["Gift_Idle", {"name": "Gift_Change", "clip": "GiftChange"},
                          {"name": "Gift_Full", "clip": "GiftFull"}]})
    # A rounded gold rim round the bar, unseen until the clips light it.
    ui(doc, "Glow", gift, rect(size=(496, 66), pos=(0, -10)), image("Image/BtnYellow", "#FFFFFF00"))
    ui(doc, "Label", gift, rect((0.5, 1), pivot=(0.5, 1), size=(560, 50)), text("礼物进度", FONT["body"], WHITE), outline())
    ui(doc, "Fill", gift, rect(size=(460, 36), pos=(0, -10)), image("", GIFT_FILL))
    bar(doc, "GiftProgress", gift, rect(size=(460, 36), pos=(0, -10)), GIFT_COVER, origin=1)
    ui(doc, "TextGiftProgress", gift, rect(size=(200, 44), pos=(0, -10)), text("0%", FONT["body"], WHITE), outline())
    return doc


def build_StartGameAwardUI():
    doc, root = screen_root("StartGameAwardUI")
    bg = popup_panel(doc, root, "BG", (600, 700))
    ui(doc, "Title", bg, rect((0.5, 1), pivot=(0.5, 1), size=(560, 80), pos=(0, -30)), text("开局奖励", FONT["title"], GOLD), outline())
    years = ui(doc, "AddYearObj", bg, rect(size=(520, 220), pos=(0, 80)))
    ui(doc, "Icon", years, rect(size=(160, 160), pos=(0, 40)), image("Image/Round"))
    ui(doc, "AddYearCount", years, rect((0.5, 0), pivot=(0.5, 0), size=(520, 70), pos=(0, -20)),
       text("年份+30", FONT["title"], WHITE), outline(STRONG_SHADOW, (3, -3)))
    skin = ui(doc, "TrySkinObj", bg, rect(size=(520, 260), pos=(0, 80)), active=False)
    ui(doc, "SkinIcon", skin, rect(size=(200, 200), pos=(0, 20)), image("Image/skin_201"))
    ui(doc, "Label", skin, rect((0.5, 0), pivot=(0.5, 0), size=(520, 50), pos=(0, -30)), text("试用一关", FONT["body"], WHITE))
    button(doc, "AdGet", bg, rect((0.5, 0), pivot=(0.5, 0), size=(420, 110), pos=(0, 150)), "看视频领取", "Image/BtnGreen", FONT["label"])
    button(doc, "Close", bg, rect((0.5, 0), pivot=(0.5, 0), size=(300, 80), pos=(0, 40)), "不用了", "Image/BtnGray", FONT["body"])
    return doc


def build_GiftOpenUI():
    doc, root = screen_root("GiftOpenUI")
    content = popup_panel(doc, root, "Content", (600, 760))
    ui(doc, "Title", content, rect((0.5, 1), pivot=(0.5, 1), size=(560, 80), pos=(0, -30)), text("礼物", FONT["title"], GOLD), outline())
    box = ui(doc, "Box", content, rect(size=(320, 320), pos=(0, 90)), image("Image/Round"))
    ui(doc, "GiftIcon", box, rect(size=(200, 200)), image("Image/skin_101"))
    button(doc, "BtnBuy", content, rect((0.5, 0), pivot=(0.5, 0), size=(420, 110), pos=(0, 150)), "看视频领取", "Image/BtnGreen", FONT["label"])
    button(doc, "BtnClose", content, rect((0.5, 0), pivot=(0.5, 0), size=(300, 80), pos=(0, 40)), "放弃", "Image/BtnGray", FONT["body"])
    return doc


def build_RewardUI():
    doc, root = screen_root("RewardUI")
    backdrop(doc, root)
    content = ui(doc, "Content", root, stretch())
    bg = ui(doc, "BG", content, rect(size=(620, 900)), image("Image/Panel"))
    ui(doc, "Title", bg, rect((0.5, 1), pivot=(0.5, 1), size=(560, 80), pos=(0, -30)), text("获得新皮肤", FONT["title"], GOLD), outline())
    skin = ui(doc, "Skin", bg, rect(size=(530, 530), pos=(0, 60)))
    ui(doc, "SkinIcon", skin, rect(size=(256, 256)), image("Image/skin_101"))
    button(doc, "BtnUse", bg, rect((0.5, 0), pivot=(0.5, 0), size=(420, 110), pos=(0, 140)), "立即使用", "Image/BtnGreen", FONT["label"])
    button(doc, "BtnClose", bg, rect((0.5, 0), pivot=(0.5, 0), size=(300, 80), pos=(0, 40)), "关闭", "Image/BtnGray", FONT["body"])
    return doc


def build_ExtraBonusUI():
    doc, root = screen_root("ExtraBonusUI")
    content = popup_panel(doc, root, "Content", (600, 640))
    ui(doc, "Title", content, rect((0.5, 1), pivot=(0.5, 1), size=(560, 80), pos=(0, -30)), text("额外奖励", FONT["title"], GOLD), outline())
    ui(doc, "CoinIcon", content, rect(size=(120, 120), pos=(0, 110)), image("Image/Coin"))
    ui(doc, "TextNum", content, rect(size=(400, 80), pos=(0, 0)), text("2000", FONT["huge"], GOLD), outline())
    btns = ui(doc, "Btn", content, rect((0.5, 0), pivot=(0.5, 0), size=(560, 240), pos=(0, 20)))
    button(doc, "BtnAward", btns, rect((0.5, 1), pivot=(0.5, 1), size=(420, 110)), "看视频领取", "Image/BtnGreen", FONT["label"])
    button(doc, "BtnClose", btns, rect((0.5, 0), pivot=(0.5, 0), size=(300, 80), pos=(0, 20)), "不用了", "Image/BtnGray", FONT["body"])
    return doc


def build_AgeTipUI():
    doc, root = screen_root("AgeTipUI")
    content = popup_panel(doc, root, "content", (620, 760))
    ui(doc, "Title", content, rect((0.5, 1), pivot=(0.5, 1), size=(560, 80), pos=(0, -30)), text("适龄提示", FONT["title"], GOLD), outline())
    ui(doc, "Text", content, stretch(left=40, right=40, bottom=160, top=130),
       text("本游戏适合8岁以上的玩家。\n请合理安排游戏时间，\n注意休息，健康游戏。", FONT["body"], WHITE, "UpperLeft"))
    button(doc, "BtnClose", content, rect((0.5, 0), pivot=(0.5, 0), size=(300, 90), pos=(0, 40)), "知道了", "Image/BtnGreen", FONT["label"])
    return doc


# The era of each weapon model, earliest first, as the era banner and the settlement name it.
ERA_NAMES = [("Club", "蛮荒时代"), ("StoneAxe", "石器时代"), ("BronzeSword", "青铜时代"), ("Spear", "铁器时代"),
             ("Crossbow", "弩箭时代"), ("Musket", "火枪时代"), ("Rifle", "步枪时代"), ("MachineGun", "机枪时代"),
             ("Tank", "坦克时代"), ("LaserCannon", "未来时代")]


def build_EraBannerUI():
    doc, root = screen_root("EraBannerUI")
    # Over the runner (which drives in the lower half of the screen), clear of the HUD's bars. Hidden
    # by its fade, not switched off: showing it in a frame of play then costs nothing.
    banner = ui(doc, "Banner", root, rect((0.5, 0.6), size=(560, 150)),
                {"type": "CanvasGroup", "alpha": 0, "interactable": False, "blocksRaycasts": False},
                {"type": "EraBanner", "EraNames": [{"Model": m, "Name": n} for m, n in ERA_NAMES]})
    ui(doc, "BG", banner, stretch(top=20), image("Image/HintBG"))
    ui(doc, "Label", banner, rect((0.5, 1), pivot=(0.5, 1), size=(300, 44)), text("进入新时代", FONT["body"], WHITE),
       outline(STRONG_SHADOW, (2, -2)))
    ui(doc, "Name", banner, rect((0.5, 0.5), size=(540, 90), pos=(0, -14)), text("石器时代", FONT["huge"], GOLD),
       outline(STRONG_SHADOW, (3, -3)))
    return doc


def build_DragHintUI():
    doc, root = screen_root("DragHintUI")
    # Low on the screen: under the runner and the year badge that follows it.
    area = ui(doc, "Area", root, rect((0.5, 0.18), size=(560, 240)))
    ui(doc, "Track", area, rect(size=(460, 18), pos=(0, 40)), image("Image/DragTrack"))
    # The hand slides from one end of the track to the other and back, for as long as it shows.
    hand = ui(doc, "Hand", root, rect((0.5, 0.18), size=(110, 140), pos=(-200, -10)), image("Image/Hand"))
    doc.objects[hand - 1]["components"].append({
        "type": "TweenAnimation", "animationType": "LocalMove", "endValue": [400, 0, 0], "isRelative": True,
        "duration": 1.1, "ease": "InOutSine", "loops": -1, "loopType": "Yoyo", "autoPlay": True})
    ui(doc, "Tip", root, rect((0.5, 0.18), size=(640, 70), pos=(0, -120)),
       text("按住左右拖动，穿过蓝色的门", FONT["label"], WHITE), outline())
    return doc


SCREENS = {"CoinUI": build_CoinUI, "FlyCoinUI": build_FlyCoinUI, "HintUI": build_HintUI,
           "LoadingUI": build_LoadingUI, "MenuUI": build_MenuUI, "GameUI": build_GameUI,
           "GameOverUI": build_GameOverUI, "StartGameAwardUI": build_StartGameAwardUI,
           "GiftOpenUI": build_GiftOpenUI, "RewardUI": build_RewardUI, "ExtraBonusUI": build_ExtraBonusUI,
           "AgeTipUI": build_AgeTipUI, "PauseUI": build_PauseUI,
           "DragHintUI": build_DragHintUI, "EraBannerUI": build_EraBannerUI}
for _module in (ui_daily, ui_shop, ui_rewards):
    SCREENS.update(_module.SCREENS)


# ---- boot scene ------------------------------------------------------------------------

def build_boot():
    doc = Doc()
    doc.add("Main", layer=None, components=[{"type": "Main"}, {"type": "DontDestroy"}])
    root = doc.add("UIRoot", components=[{"type": "DontDestroy"}])
    # Scaled by the width: a phone taller than 9:16 (1080 x 2340) shows the full 720 units across
    # and gains height, so panels as wide as the reference are never cut at the sides.
    for order, name in enumerate(["BottomCanvas", "MiddleCanvas", "TopCanvas"]):
        doc.add(name, root, components=[
            {"type": "RectTransform"},
            {"type": "Canvas", "referenceResolution": [720, 1280], "matchWidthOrHeight": 0, "sortingOrder": order}])
    # Renders no 3D layer; screens convert positions through it.
    doc.add("UICamera", root, components=[{"type": "Camera", "orthographic": True, "orthographicSize": 640,
                                           "clearFlags": "Nothing", "cullingMask": 0, "depth": 100}])
    add_shop_preview_rig(doc)
    return doc


# The shop's preview rig: far below the levels (out of every level camera's reach), a model
# parent the rig turns and a camera that draws only the "ShopSkin" layer into the shop's picture.
SHOP_RIG_POSITION = [0, -1000, 0]


def add_shop_preview_rig(doc):
    rig = doc.add("ShopSkinCamera", layer=None, components=[{"type": "DontDestroy"}])
    doc.objects[rig - 1]["transform"] = {"position": SHOP_RIG_POSITION}
    parent = doc.add("ModelParent", rig, layer=None)
    cam = doc.add("PreviewCamera", rig, layer=None, components=[{
        "type": "Camera", "fieldOfView": 40, "nearClipPlane": 0.3, "farClipPlane": 20, "clearFlags": "SolidColor",
        "backgroundColor": style.UI["previewStage"], "depth": -10}])
    doc.objects[cam - 1]["transform"] = {"position": [0, 1.1, -3.4]}
    doc.objects[rig - 1]["components"].append({"type": "ShopSkinCamera", "ModelParent": {"ref": parent},
                                               "camerRT": {"ref": cam, "component": "Camera"}, "ShowAngle": [0, 90, 0],
                                               "TextureSize": 360, "TurnSpeed": 40})


def files():
    out = {"Scenes/Boot.json": build_boot().json()}
    for name, build in SCREENS.items():
        out["Prefabs/UI/%s.json" % name] = build().json()
    return {k: json.dumps(v, ensure_ascii=False, indent=1) + "\n" for k, v in out.items()}


def main():
    return write_or_check(files(), ROOT, "gen_ui.py", "--check" in sys.argv[1:])

if __name__ == "__main__":
    sys.exit(main())
