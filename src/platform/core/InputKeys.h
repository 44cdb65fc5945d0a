#pragma once
// The keys and gamepad buttons the game listens to, by name, and the player's actions they stand
// for. One table maps them (InputKeys.cpp): the back end, the driver, recordings and the docs use
// the same names.
#include <bitset>
#include <cstdint>
#include <optional>
#include <string_view>

namespace qv {

enum class InputKey : uint8_t {
    Escape,
    Up,
    Down,
    Left,
    Right,
    Enter,
    P,
    Shift,
    Backspace,  // a text field's; no action of its own
    PadA,
    PadB,
    PadX,
    PadY,
    PadStart,
    PadBack,
    PadLeftShoulder,
    PadRightShoulder,
    PadLeftTrigger,
    PadRightTrigger,
    PadUp,
    PadDown,
    PadLeft,
    PadRight,
    Count
};
inline constexpr std::size_t kInputKeyCount = static_cast<std::size_t>(InputKey::Count);
using InputKeySet = std::bitset<kInputKeyCount>;

// "escape", "up", "enter", "p", "shift", "backspace", "pad-a", "pad-start", "pad-lb", "pad-up", ...
std::string_view InputKeyName(InputKey key);
std::optional<InputKey> InputKeyFromName(std::string_view name);
// Every name, in table order, joined by ", " (for messages).
std::string_view InputKeyNames();

// What a player means by a key. Holding the pointer (mouse, touch, space, pad A) is not among them:
// it is the engine's pointer, and pad A's share of it is decided by the focus (FocusNavigator).
enum class InputAction : uint8_t { Back, Puff, Up, Down, Left, Right, Confirm, Count };
// The keys of an action: Back escape / pad Start / pad B; Puff P / Shift / pad X / shoulders /
// triggers; Up..Right the arrows and the D-pad; Confirm Enter and pad A.
const InputKeySet& KeysOf(InputAction action);

}  // namespace qv
