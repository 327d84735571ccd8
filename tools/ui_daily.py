"""Screen templates of the daily sign-in calendar, the settings screen and the share frame. gen_ui.py gathers SCREENS from here;
each entry builds one template from the blocks of uikit.py."""
from uikit import *  # noqa: F401,F403

SCREENS = {}
