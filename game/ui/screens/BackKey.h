#pragma once
// What the back key (Escape on a desktop) does in the game's screens.
#include <string>

class UIButton;

// The topmost screen that takes the back key answers it. A pop-up presses its own close button
// (its cool-down, sound, analytics and handler run as for a tap); one whose close button is not
// there to tap (hidden, switched off while it works, cooling down) keeps the press. The HUD
// presses its pause button and the pause panel its resume button. The settlement keeps the
// press and does nothing, so the unclaimed coins wait for the player's choice. Screens that only
// show (counter, hints, flying coins, the loading screen) let the press through. At the menu, or
// with no screen taking it, the press is the publisher SDK's exit flow, which the caller asks.
class BackKey {
public:
    enum class Outcome {
        Pressed,  // a screen's button was pressed
        Kept,     // a screen took the press and did nothing
        Exit,     // the exit flow is due
    };
    struct Result {
        Outcome outcome = Outcome::Exit;
        std::string screen;  // the screen that took it (empty for none)
    };

    // One press, now.
    static Result Handle();
    // The button a press would tap on `screen` (a showing one), or null.
    static UIButton* ButtonFor(const std::string& screen);
};
