#pragma once
// Presses interface buttons as a player would: the driver's "click" and the bot go through here.
#include <string>

namespace qv {

class Engine;
class GameObject;

// Clicks the button of the object; false with the reason when it is not shown, not
// interactable, not a button, or when the program has no interface.
bool PressButton(Engine& engine, GameObject& go, std::string* why);
// The object is a button a player could press now.
bool ButtonPressable(Engine& engine, GameObject& go);

}  // namespace qv
