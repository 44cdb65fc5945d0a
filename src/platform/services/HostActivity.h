#pragma once
// The application's host as the game reaches it: methods of its current activity called by name
// with text arguments (replies come later as messages to a scene object by name, see
// SendHostReply), the package manager's launch check, opening an address outside the game, and
// quitting the application.
#include <stdexcept>
#include <string>
#include <vector>

namespace qv {

class Engine;

// No current activity, no method of that name, or an error inside it.
class HostError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class HostActivity {
  public:
    virtual ~HostActivity() = default;
    // Calls the activity's method `method` with the texts `args`; throws HostError on failure.
    virtual void CallActivity(const std::string& method, const std::vector<std::string>& args) = 0;
    // Whether the package has a launch intent (it is installed); throws HostError when the query
    // fails.
    virtual bool HasLaunchIntent(const std::string& packageId) = 0;
    // Shows an address outside the game (browser or store); false when it was refused or could
    // not be opened.
    virtual bool OpenAddress(const std::string& address) = 0;
    // Ends the application.
    virtual void Quit() = 0;
    // Whether the application can start again in-process (the desktop); a phone's host cannot, and
    // the game quits instead for the player to start it again.
    virtual bool CanRestart() const { return false; }
    // Starts the application again in-process after this frame, as a fresh start would; false when
    // this host cannot.
    virtual bool Restart() { return false; }
};

// A host's reply: the method `method` with one text, on every component of the active scene
// object named `objectName` that has it. Nothing happens when there is no such object.
void SendHostReply(Engine& engine, const std::string& objectName, const std::string& method,
                   const std::string& value);

}  // namespace qv
