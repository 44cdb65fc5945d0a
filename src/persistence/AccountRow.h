#pragma once
// A settings-panel button about the player's game services: the name the boards show ("name"), or
// which services are used ("services": this computer's folder or a server's address, and the one
// chosen for the next start when that differs). A press opens the platform's prompt to change it.
// Hidden where the platform offers no such choice.
#include <string>

#include "platform/core/Engine.h"

namespace qv {

class Text;

class AccountRow : public Component {
    QV_COMPONENT(AccountRow)
  public:
    std::string row = "name";  // "name" or "services"
    QV_FIELD(row);
    CompRef<Text> label;
    QV_FIELD(label);

    void OnEnable() override;
    void ClickAccountRow();
    QV_METHOD(ClickAccountRow);
    void Refresh();
    QV_METHOD(Refresh);

    // The row's text in a language, for a name and the services in use and chosen ("" the folder).
    static std::string RowText(Engine& engine, const std::string& row, int language, const std::string& name,
                               const std::string& inUse, const std::string& chosen);
};

}  // namespace qv
