"""Screen templates of the shop with its skin pages and turning model. gen_ui.py gathers SCREENS from here;
each entry builds one template from the blocks of uikit.py."""
from uikit import *  # noqa: F401,F403

SCREENS = {}
