#pragma once
// The settings panel's row that turns the sponsor breaks off and on (then videos count as watched
// at once). Hidden where the platform offers no such choice.
#include <array>
#include <string>

#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace qv {

class AdBreakRow : public Component {
    QV_COMPONENT(AdBreakRow)
  public:
    CompRef<Text> label;
    QV_FIELD(label);
    CompRef<Image> stateImage;
    QV_FIELD(stateImage);
    // The switch's picture: 0 breaks off, 1 breaks on.
    std::array<SpriteRef, 2> stateSprite{};
    QV_FIELD(stateSprite);
    // "Sponsor breaks: on" / "... off" in English, Korean, Romanian and Chinese.
    std::array<std::string, 4> onTexts{}, offTexts{};
    QV_FIELD(onTexts);
    QV_FIELD(offTexts);

    void OnEnable() override;
    void ClickAdBreakRow();
    QV_METHOD(ClickAdBreakRow);
    void Refresh();
    QV_METHOD(Refresh);
};

}  // namespace qv
