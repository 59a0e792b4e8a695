#pragma once
// The menu scene's manager. Its class-level selection values carry the player's choice of level
// and vehicle, and the flag that opens the menu on the level grid, from scene to scene for the
// life of the process; they are never stored.

#include <cstdint>

#include "platform/component_class.hpp"

namespace game {

class MenuManager : public platform::Component {
public:
    /// Chosen level, counted from 1; 0 while no level has been chosen in this process.
    static std::int32_t levelNumber;
    /// Chosen vehicle, counted from 0, in the carousel's order (the gameplay scene's order too).
    static std::int32_t carSelected;
    /// True: the menu scene opens on the level grid instead of the main menu panel.
    static bool next;

    static void describe(platform::ClassBuilder<MenuManager>& c);
    /// Back to the values a fresh process starts with.
    static void resetSelection();
};

}  // namespace game
