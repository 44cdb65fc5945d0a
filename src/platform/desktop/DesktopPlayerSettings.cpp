/*
 * Keeps the player's display name and server choice in the settings file and runs the prompt that
 * edits them. The getters load the file afresh, and each setter loads it, changes its own keys and
 * saves it, so keys written elsewhere in between are kept. The three prompt entry points lead to
 * Open, which fills one template and wires its buttons; Ok checks the typed text and then goes
 * through the same setters. The done callback runs when the prompt closes by Ok or Cancel, or at
 * once when no prompt can be shown.
 */
#include "platform/desktop/DesktopPlayerSettings.h"

#include <memory>

#include "platform/core/Engine.h"
#include "platform/desktop/DesktopSettings.h"
#include "platform/desktop/ServiceScreens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/TextField.h"

namespace qv {

namespace {
// The longest server address the prompt takes, in characters.
constexpr int kMostUrlCharacters = 200;
}  // namespace

DesktopPlayerSettings::DesktopPlayerSettings(Engine& engine, std::filesystem::path saveDir,
                                             std::string defaultName, std::string urlInUse, bool asksName,
                                             std::function<void(const std::string&)> nameChanged, LogFn log)
    : engine_(engine),
      saveDir_(std::move(saveDir)),
      defaultName_(std::move(defaultName)),
      urlInUse_(std::move(urlInUse)),
      asksName_(asksName),
      nameChanged_(std::move(nameChanged)),
      log_(std::move(log)) {}

// Read from the file each time: the settings panel and the command line share it.
std::string DesktopPlayerSettings::DisplayName() const {
    // A stored name goes through the same check as a typed one, so a file edited by hand cannot
    // bring in a name the prompt would refuse; the default name is used then.
    const auto name = DesktopSettings::Load(saveDir_).GetString("playerName");
    std::string checked;
    if (name && CheckDisplayName(*name, &checked).empty()) return checked;
    return defaultName_;
}

bool DesktopPlayerSettings::NameAsked() const {
    return DesktopSettings::Load(saveDir_).GetBool("nameAsked").value_or(false);
}

bool DesktopPlayerSettings::SetDisplayName(const std::string& name) {
    DesktopSettings desktop = DesktopSettings::Load(saveDir_, log_);
    desktop.Set("playerName", name);
    // Set together with the name, so a player who chose one through EditDisplayName is not asked
    // again by AskNameFirst.
    desktop.Set("nameAsked", true);
    const bool saved = desktop.Save(log_);
    // In use from now on, even when the file could not keep it.
    if (nameChanged_) nameChanged_(name);
    return saved;
}

void DesktopPlayerSettings::MarkNameAsked() {
    DesktopSettings desktop = DesktopSettings::Load(saveDir_, log_);
    // Just the flag is written; with no playerName stored, DisplayName goes on giving the default
    // name.
    desktop.Set("nameAsked", true);
    desktop.Save(log_);
}

std::string DesktopPlayerSettings::ChosenServicesUrl() const {
    return DesktopSettings::Load(saveDir_).GetString("servicesUrl").value_or("");
}

bool DesktopPlayerSettings::SetServicesUrl(const std::string& url) {
    DesktopSettings desktop = DesktopSettings::Load(saveDir_, log_);
    // No address is stored as a missing key, which ChosenServicesUrl reads back as an empty
    // string.
    if (url.empty())
        desktop.Erase("servicesUrl");
    else
        desktop.Set("servicesUrl", url);
    return desktop.Save(log_);
}

// CheckServicesUrl is given this answer when the player confirms an address.
bool DesktopPlayerSettings::HasTlsClient() const {
#ifdef __EMSCRIPTEN__
    return true;  // the page's fetch
#else
    return false;  // the desktop's HTTP client speaks plain HTTP
#endif
}

int DesktopPlayerSettings::Language() const {
    // The source is optional and may give any number; without one, or outside 0 to 3, language 0
    // is used.
    const int l = language_ ? language_() : 0;
    return l >= 0 && l <= 3 ? l : 0;
}

std::string DesktopPlayerSettings::Text(const std::string& key) const {
    // Loaded at the first text asked for and then kept. The flag is set whatever the load
    // returned, so it is not tried again for each label.
    if (!textsLoaded_) {
        texts_ = LoadServiceTexts(engine_, log_);
        textsLoaded_ = true;
    }
    return ServiceText(texts_, key, Language());
}

void DesktopPlayerSettings::AskNameFirst(std::function<void()> then) {
    // With a prompt already open, the caller goes on at once; opening another would destroy the
    // first one and its pending callback with it.
    if (!asksName_ || NameAsked() || prompt_.get() || !engine_.HasTemplate("TextPrompt")) {
        if (then) then();
        return;
    }
    Open(Ask::FirstName, std::move(then));
}

void DesktopPlayerSettings::EditDisplayName(std::function<void()> done) { Open(Ask::Name, std::move(done)); }

void DesktopPlayerSettings::EditServicesUrl(std::function<void()> done) {
    Open(Ask::Server, std::move(done));
}

void DesktopPlayerSettings::Open(Ask ask, std::function<void()> done) {
    // One prompt at a time: an older one is destroyed before the new one is made, and its done
    // callback is not run.
    if (GameObject* old = prompt_.get()) engine_.Destroy(old);
    prompt_ = ObjRef();
    // EditDisplayName and EditServicesUrl come here without a template check of their own, so done
    // must still run or their caller would wait for good.
    if (!engine_.HasTemplate("TextPrompt")) {
        if (log_) log_("settings: cannot show the prompt (no template TextPrompt)");
        if (done) done();
        return;
    }
    GameObject* prompt = engine_.Instantiate("TextPrompt", {});
    prompt_ = ObjRef(prompt);
    const bool server = ask == Ask::Server;
    const int language = Language();
    SetScreenText(*prompt, "Frame/Title", Text(server ? "urlTitle" : "nameTitle"), language);
    SetScreenText(*prompt, "Frame/Body",
                  Text(server                  ? "urlBody"
                       : ask == Ask::FirstName ? "nameFirstBody"
                                               : "nameBody"),
                  language);
    SetScreenText(*prompt, "Frame/Message", "", language);
    SetScreenText(*prompt, "Frame/Ok/Label", Text("ok"), language);
    SetScreenText(*prompt, "Frame/Cancel/Label", Text("cancel"), language);
    SetScreenText(*prompt, "Frame/Clear/Label", Text("clear"), language);
    GameObject* fieldObject = prompt->transform.Find("Frame/Field");
    TextField* field = fieldObject ? fieldObject->GetComponent<TextField>() : nullptr;
    if (field) {
        field->maxCharacters = server ? kMostUrlCharacters : kMostDisplayNameCharacters;
        // The name in use: the account's full name until the player chose one.
        field->SetValue(server ? ChosenServicesUrl() : DisplayName());
    }
    // The Ok and Cancel listeners each hold a copy of close; the shared pointer makes these copies
    // use one callback object.
    auto shared = std::make_shared<std::function<void()>>(std::move(done));
    CompRef<TextField> fieldRef(field);
    ObjRef self(prompt);
    auto close = [this, self, shared] {
        if (GameObject* p = self.get()) engine_.Destroy(p);
        // Forgets the prompt before calling back, so the callback can open another. The comparison
        // keeps a newer prompt from being forgotten when an older one closes.
        if (prompt_.get() == self.get()) prompt_ = ObjRef();
        if (*shared) (*shared)();
    };
    auto show = [this, self, language](const std::string& key) {
        if (GameObject* p = self.get()) SetScreenText(*p, "Frame/Message", Text(key), language);
    };
    if (Button* ok = ButtonAt(*prompt, "Frame/Ok"))
        ok->AddListener([this, ask, fieldRef, close, show] {
            const TextField* f = fieldRef.get();
            const std::string typed = f ? f->value : std::string();
            std::string checked;
            // A problem is a text key, not a sentence: show looks it up and puts it in the message
            // line. The prompt then stays open and done waits for the next press.
            if (ask == Ask::Server) {
                if (const std::string problem = CheckServicesUrl(typed, HasTlsClient(), &checked);
                    !problem.empty())
                    return show(problem);
                if (!SetServicesUrl(checked)) return show("notSaved");
                if (log_)
                    log_("settings: game services from the next start: " +
                         (checked.empty() ? "this computer" : checked));
            } else {
                if (const std::string problem = CheckDisplayName(typed, &checked); !problem.empty())
                    return show(problem);
                // On a failed save nameChanged_ has already been told the name, so it is in use
                // although the prompt stays open with the message.
                if (!SetDisplayName(checked)) return show("notSaved");
                if (log_) log_("settings: display name set");
            }
            close();
        });
    if (Button* cancel = ButtonAt(*prompt, "Frame/Cancel"))
        cancel->AddListener([this, ask, close] {
            // Cancelled the first time, the default name stays and is not asked for again.
            if (ask == Ask::FirstName) MarkNameAsked();
            close();
        });
    if (Button* clear = ButtonAt(*prompt, "Frame/Clear"))
        clear->AddListener([fieldRef] {
            // Empties the field and stores nothing; the change takes effect when Ok is pressed.
            if (TextField* f = fieldRef.get()) f->SetValue("");
        });
}

}  // namespace qv
