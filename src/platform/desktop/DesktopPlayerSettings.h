#pragma once
// The desktop's display name and services choice, kept in settings.json beside the profile (as
// --services and --cloud-dir are): "playerName", "nameAsked" and "servicesUrl". Its prompts are the
// template TextPrompt with their texts from data/cloud_texts.json.
#include <filesystem>
#include <functional>
#include <string>

#include "platform/core/Object.h"
#include "platform/services/PlayerSettings.h"

namespace qv {

class Engine;

class DesktopPlayerSettings : public PlayerSettings {
  public:
    using LogFn = std::function<void(const std::string&)>;
    // `defaultName` is the account's; `urlInUse` the server this sitting's services talk to ("" the
    // folder). `nameChanged` tells the services of a new name. Without `asksName` (a bot, a script)
    // no board or cloud screen waits for the name prompt.
    DesktopPlayerSettings(Engine& engine, std::filesystem::path saveDir, std::string defaultName,
                          std::string urlInUse, bool asksName,
                          std::function<void(const std::string&)> nameChanged, LogFn log);

    void SetLanguageSource(std::function<int()> language) { language_ = std::move(language); }

    std::string DisplayName() const override;
    std::string DefaultDisplayName() const override { return defaultName_; }
    bool NameAsked() const override;
    bool SetDisplayName(const std::string& name) override;
    void MarkNameAsked() override;
    std::string ChosenServicesUrl() const override;
    std::string ServicesUrlInUse() const override { return urlInUse_; }
    bool SetServicesUrl(const std::string& url) override;
    bool HasTlsClient() const override;
    void AskNameFirst(std::function<void()> then) override;
    void EditDisplayName(std::function<void()> done) override;
    void EditServicesUrl(std::function<void()> done) override;

    // The prompt shown now, if any.
    GameObject* prompt() const { return prompt_.get(); }

  private:
    enum class Ask { FirstName, Name, Server };
    void Open(Ask ask, std::function<void()> done);
    std::string Text(const std::string& key) const;
    int Language() const;

    Engine& engine_;
    std::filesystem::path saveDir_;
    std::string defaultName_, urlInUse_;
    bool asksName_;
    std::function<void(const std::string&)> nameChanged_;
    LogFn log_;
    std::function<int()> language_;
    ObjRef prompt_;
    mutable Json texts_;
    mutable bool textsLoaded_ = false;
};

}  // namespace qv
