"""Screen templates of the roulette wheel and the treasure boxes. gen_ui.py gathers SCREENS from here;
each entry builds one template from the blocks of uikit.py."""
from uikit import *  # noqa: F401,F403

SCREENS = {}
