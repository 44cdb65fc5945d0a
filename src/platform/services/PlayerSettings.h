#pragma once
// What a desktop player chooses about the game services inside the game: the name the boards and
// saved games show (asked once, the first time a board or cloud screen opens) and which services
// are used (this computer's folder, or a server's address). Missing where the platform's own
// account names the player.
#include <functional>
#include <string>

namespace qv {

// The longest display name, in characters.
inline constexpr int kMostDisplayNameCharacters = 24;

// Checks a typed display name: spaces at both ends trimmed into *name; "" when it may be used,
// else the texts' key of what is wrong ("nameEmpty", "nameControl").
std::string CheckDisplayName(const std::string& typed, std::string* name);
// Checks a typed server address: trimmed into *url; empty means this computer's folder. "" when it
// may be used, else the texts' key of what is wrong: "urlScheme" (not http:// or https://),
// "urlHost" (no host, or spaces and control characters in it), "urlTls" (https:// where the game
// has no TLS client).
std::string CheckServicesUrl(const std::string& typed, bool tlsClient, std::string* url);

class PlayerSettings {
  public:
    virtual ~PlayerSettings() = default;
    // The name shown now, and the one the account gives (the prompt's first text).
    virtual std::string DisplayName() const = 0;
    virtual std::string DefaultDisplayName() const = 0;
    // Whether the player was asked for a name yet.
    virtual bool NameAsked() const = 0;
    // Keeps a checked name (and that the player was asked); false when it could not be stored.
    virtual bool SetDisplayName(const std::string& name) = 0;
    // The prompt was cancelled: the default stays, and it is not asked again.
    virtual void MarkNameAsked() = 0;

    // The server chosen ("" this computer's folder), and the one the services of this sitting use.
    virtual std::string ChosenServicesUrl() const = 0;
    virtual std::string ServicesUrlInUse() const = 0;
    // Keeps a checked address ("" goes back to the folder) for the next start of the game.
    virtual bool SetServicesUrl(const std::string& url) = 0;
    // Whether https:// can be used here.
    virtual bool HasTlsClient() const = 0;

    // Runs `then` now, or, the first time a board or a cloud screen opens, once the player has
    // answered the name prompt (OK keeps the name typed, cancel the default).
    virtual void AskNameFirst(std::function<void()> then) = 0;
    // The settings panel's prompts for a new name and for the server; `done` runs when it closes.
    virtual void EditDisplayName(std::function<void()> done) = 0;
    virtual void EditServicesUrl(std::function<void()> done) = 0;
};

}  // namespace qv
