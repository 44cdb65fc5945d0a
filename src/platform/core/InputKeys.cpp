/*
 * Translates between input keys, their text names and the player's actions. Names sit in one array
 * indexed by the enum value, so both lookups and the joined list agree by construction. Actions go
 * through a second table of key sets, also indexed by enum value.
 */
#include "platform/core/InputKeys.h"

#include <array>

namespace qv {

namespace {
// The order must follow InputKey exactly: PadA has value 9, so its name is entry 9. A missing name
// would leave an empty last entry, which an empty string would then match.
constexpr std::array<std::string_view, kInputKeyCount> kNames = {
    "escape",    "up",     "down",   "left",   "right",    "enter",     "p",        "shift",
    "backspace", "pad-a",  "pad-b",  "pad-x",  "pad-y",    "pad-start", "pad-back", "pad-lb",
    "pad-rb",    "pad-lt", "pad-rt", "pad-up", "pad-down", "pad-left",  "pad-right"};

InputKeySet Keys(std::initializer_list<InputKey> keys) {
    InputKeySet s;
    for (InputKey k : keys) s.set(static_cast<std::size_t>(k));
    return s;
}
}  // namespace

std::string_view InputKeyName(InputKey key) {
    const auto i = static_cast<std::size_t>(key);
    // Count and anything beyond it yield an empty name.
    return i < kNames.size() ? kNames[i] : std::string_view{};
}

std::optional<InputKey> InputKeyFromName(std::string_view name) {
    for (std::size_t i = 0; i < kNames.size(); ++i)
        if (kNames[i] == name) return static_cast<InputKey>(i);
    return std::nullopt;
}

std::string_view InputKeyNames() {
    static const std::string all = [] {
        std::string s;
        for (std::string_view n : kNames) s += (s.empty() ? "" : ", ") + std::string(n);
        return s;
    }();
    return all;
}

const InputKeySet& KeysOf(InputAction action) {
    using K = InputKey;
    // Rows follow the order of InputAction, and the index is unchecked, so Count must not be
    // passed.
    static const std::array<InputKeySet, static_cast<std::size_t>(InputAction::Count)> table = {
        Keys({K::Escape, K::PadStart, K::PadB}),
        Keys({K::P, K::Shift, K::PadX, K::PadLeftShoulder, K::PadRightShoulder, K::PadLeftTrigger,
              K::PadRightTrigger}),
        Keys({K::Up, K::PadUp}),
        Keys({K::Down, K::PadDown}),
        Keys({K::Left, K::PadLeft}),
        Keys({K::Right, K::PadRight}),
        Keys({K::Enter, K::PadA}),
    };
    return table[static_cast<std::size_t>(action)];
}

}  // namespace qv
