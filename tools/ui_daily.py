"""Screen templates of the daily sign-in calendar, the settings screen and the share frame. gen_ui.py gathers SCREENS from here;
each entry builds one template from the blocks of uikit.py."""
from uikit import *  # noqa: F401,F403

# ---- daily sign-in ---------------------------------------------------------------------

SIGN_COINS = [588, 888, 1288, 1588, 2088, 2688]  # the coins of days 1 to 6 as the template first shows them
SIGN_ITEM = (140, 180)
SIGN_BIG = (300, 180)  # the seventh day, with its skin, is twice as wide


def sign_item(doc, parent, day, layout):
    """One day of the calendar: background, day label, reward icon and coin number, with the
    SignInItem component that references them."""
    item = ui(doc, "Day%d" % day, parent, layout)
    bg = ui(doc, "BG", item, stretch(), image("Image/BtnBlue"))
    label = ui(doc, "Day", item, rect((0.5, 1), pivot=(0.5, 1), size=(120, 40), pos=(0, -8)), image("Image/BarBack"))
    ui(doc, "Text", label, stretch(), text("第%d天" % day, FONT["small"], WHITE), outline())
    last = day == 7
    icon = ui(doc, "Icon", item, rect(size=(88, 88) if last else (72, 72), pos=(0, -2 if last else 4)),
              image("Image/skin_301" if last else "Image/Coin"))
    number = ui(doc, "TextNum", item, rect((0.5, 0), pivot=(0.5, 0), size=(SIGN_BIG[0] if last else SIGN_ITEM[0], 40),
                                           pos=(0, 8)),
                text("新皮肤" if last else str(SIGN_COINS[day - 1]), FONT["small"], GOLD), outline())
    doc.objects[item - 1]["components"].append({
        "type": "SignInItem", "TxtNum": {"ref": number, "component": "Text"},
        "ImgBG": {"ref": bg, "component": "Image"}, "ImgIcon": {"ref": icon, "component": "Image"},
        "ImgDay": {"ref": label, "component": "Image"}})


def build_SignInUI():
    doc, root = screen_root("SignInUI")
    content = popup_panel(doc, root, "Content", (680, 1000))
    ui(doc, "Title", content, rect((0.5, 1), pivot=(0.5, 1), size=(600, 80), pos=(0, -30)),
       text("每日签到", FONT["title"], GOLD), outline())
    gift = ui(doc, "Gift", content, rect((0.5, 1), pivot=(0.5, 1), size=(640, 580), pos=(0, -130)))
    # Days 1 to 4 on the first row, 5 and 6 and the wide seventh on the second.
    step = SIGN_ITEM[0] + 12
    for day in range(1, 5):
        sign_item(doc, gift, day, rect((0.5, 1), pivot=(0.5, 1), size=SIGN_ITEM, pos=((day - 2.5) * step, -20)))
    for day in (5, 6):
        sign_item(doc, gift, day, rect((0.5, 1), pivot=(0.5, 1), size=SIGN_ITEM, pos=((day - 6.5) * step, -220)))
    sign_item(doc, gift, 7, rect((0.5, 1), pivot=(0.5, 1), size=SIGN_BIG, pos=(step * 0.5 + SIGN_ITEM[0] / 2 - 4, -220)))
    ui(doc, "Tip", gift, rect((0.5, 0), pivot=(0.5, 0), size=(600, 50), pos=(0, 100)),
       text("每天可领取一次，第七天送皮肤", FONT["small"], MUTED))
    multip = button(doc, "BtnMultip", content, rect((0.5, 0), pivot=(0.5, 0), size=(420, 110), pos=(0, 150)), None)
    ui(doc, "Text", multip, stretch(), text("看视频双倍领取", FONT["label"], WHITE), outline())
    button(doc, "BtnOne", content, rect((0.5, 0), pivot=(0.5, 0), size=(300, 80), pos=(0, 40)), "直接领取",
           "Image/BtnGray", FONT["body"])
    button(doc, "BtnClose", content, rect((0.5, 0), pivot=(0.5, 0), size=(300, 90), pos=(0, 90)), "明天再来",
           "Image/BtnGray", FONT["body"])
    # Only their pictures are used: today's claimable day, and every other day's background.
    ui(doc, "StateTrue", content, rect(size=SIGN_ITEM), image("Image/BtnYellow"), active=False)
    ui(doc, "StateFalse", content, rect(size=SIGN_ITEM), image("Image/BtnBlue"), active=False)
    return doc


# ---- settings --------------------------------------------------------------------------

def switch_row(doc, parent, name, label, on_name, off_name, y):
    """A switch: the label and two buttons in one place, of which the screen shows one (the
    green "开" while the switch is on, the grey "关" while it is off)."""
    row = ui(doc, name, parent, rect((0.5, 1), pivot=(0.5, 1), size=(520, 100), pos=(0, y)), image("Image/BarBack"))
    ui(doc, "Label", row, rect((0, 0.5), pivot=(0, 0.5), size=(240, 80), pos=(30, 0)),
       text(label, FONT["label"], WHITE, "MiddleLeft"), outline())
    at = rect((1, 0.5), pivot=(1, 0.5), size=(160, 72), pos=(-20, 0))
    button(doc, on_name, row, at, "关", "Image/BtnGray", FONT["body"])
    button(doc, off_name, row, at, "开", "Image/BtnGreen", FONT["body"])


def build_SettingUI():
    doc, root = screen_root("SettingUI")
    bg = popup_panel(doc, root, "BG", (600, 1000))
    ui(doc, "Title", bg, rect((0.5, 1), pivot=(0.5, 1), size=(560, 80), pos=(0, -30)), text("设置", FONT["title"], GOLD),
       outline())
    button(doc, "Close", bg, rect((1, 1), pivot=(1, 1), size=(80, 80), pos=(-16, -16)), "×", "Image/Round", FONT["title"])
    switch_row(doc, bg, "Sound", "音效", "SoundOn", "SoundOff", -130)
    switch_row(doc, bg, "Music", "音乐", "MusicOn", "MusicOff", -250)
    switch_row(doc, bg, "Vibration", "震动", "VibrateOn", "VibrateOff", -370)
    layout = ui(doc, "Layout", bg, rect((0.5, 0), pivot=(0.5, 0), size=(520, 420), pos=(0, 40)))
    entries = [("BtnUser", "用户中心"), ("BtnProtocol", "用户协议"), ("BtnPrivacy", "隐私政策"),
               ("BtnCertification", "实名认证"), ("BtnShare", "分享截图")]
    for i, (name, label) in enumerate(entries):
        col, row = i % 2, i // 2
        button(doc, name, layout, rect((0.5, 1), pivot=(0.5, 1), size=(240, 90), pos=((col - 0.5) * 260, -row * 110)),
               label, "Image/BtnYellow" if name == "BtnShare" else "Image/BtnBlue", FONT["body"])
    return doc


# ---- share -----------------------------------------------------------------------------

# The picture's frame has the screen's proportions, so a capture scaled to its width fills it.
SHARE_FRAME = (396, 704)
SHARE_BORDER = 14


def build_VideoShareUI():
    doc, root = screen_root("VideoShareUI")
    ui(doc, "bg", root, stretch(), image("", BACKDROP, raycast=True))
    top = ui(doc, "root", root, stretch())
    ui(doc, "Title", top, rect((0.5, 0.5), size=(560, 80), pos=(0, 480)), text("分享精彩瞬间", FONT["title"], GOLD), outline())
    ui(doc, "Border", top, rect(size=(SHARE_FRAME[0] + 2 * SHARE_BORDER, SHARE_FRAME[1] + 2 * SHARE_BORDER), pos=(0, 60)),
       image("Image/Panel"))
    frame = ui(doc, "MaskBg", top, rect(size=SHARE_FRAME, pos=(0, 60)), image("", DARK))
    # The capture keeps the screen's shape: on a phone taller than the frame it is cut to it.
    mask = ui(doc, "Mask", frame, stretch(), {"type": "RectMask2D"})
    ui(doc, "ShareImg", mask, rect(size=SHARE_FRAME), {"type": "RawImage", "color": WHITE, "raycastTarget": False})
    first = ui(doc, "First", top, rect(size=(440, 70), pos=(0, -350)), image("Image/CoinBar"))
    ui(doc, "Label", first, rect((0, 0.5), pivot=(0, 0.5), size=(240, 60), pos=(20, 0)),
       text("今日首次分享", FONT["small"], WHITE, "MiddleLeft"))
    ui(doc, "Icon", first, rect((1, 0.5), size=(48, 48), pos=(-150, 0)), image("Image/Coin"))
    ui(doc, "TextNum", first, rect((1, 0.5), pivot=(1, 0.5), size=(110, 60), pos=(-16, 0)),
       text("+200", FONT["label"], GOLD, "MiddleRight"), outline())
    sure = button(doc, "sure", top, rect(size=(400, 110), pos=(0, -470)), None)
    ui(doc, "Text", sure, rect(size=(220, 60), pos=(-50, 0)), text("分享", FONT["label"], WHITE), outline())
    ui(doc, "TextMultipNum", sure, rect(size=(140, 60), pos=(110, 0)), text("+200", FONT["body"], GOLD), outline())
    button(doc, "close", top, rect((1, 1), pivot=(1, 1), size=(80, 80), pos=(-30, -120)), "×", "Image/Round",
           FONT["title"])
    return doc


SCREENS = {"SignInUI": build_SignInUI, "SettingUI": build_SettingUI, "VideoShareUI": build_VideoShareUI}
