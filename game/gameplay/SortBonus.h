#pragma once
#include "engine/object/Component.h"

// Authoring commands that line the run-out's pieces up: child i (from 0, in order) goes to
// i × `Interval` along the local forward axis (Sort) or the local right axis (SortRight).
//
// Content: {"type": "SortBonus", "Interval": 5}
class SortBonus : public engine::Component {
public:
    // Spacing of the pieces.
    float Interval = 5.0f;

    void Sort();
    void SortRight();
};
