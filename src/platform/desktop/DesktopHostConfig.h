#pragma once
// What the desktop host answers in place of a phone's, from data/desktop_host.json: the length of
// the breaks, the publisher panels' answers and pages, the packages taken as installed, the
// sponsors and texts of the breaks, and the fill rule that says when a rewarded video is ready.
// Read through the field tables, so a wrong type or an unknown key refuses the file with a
// message naming the field, as scene data is refused.
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Reflection.h"

namespace qv {

struct DesktopHostConfig {
    QV_RECORD(DesktopHostConfig)
    // One text in each of the four languages; an empty one falls back to the English.
    struct LanguageTexts {
        QV_RECORD(LanguageTexts)
        std::string eng;
        QV_FIELD(eng);
        std::string kor;
        QV_FIELD(kor);
        std::string rom;
        QV_FIELD(rom);
        std::string chs;
        QV_FIELD(chs);
        const std::string& In(int language) const;
    };
    // The answer to each panel's Set call ("-1" hides the element); empty: no answer.
    struct PanelAnswers {
        QV_RECORD(PanelAnswers)
        std::string SetPolicy;
        QV_FIELD(SetPolicy);
        std::string SetMoreGame;
        QV_FIELD(SetMoreGame);
        std::string SetZhuxiao;
        QV_FIELD(SetZhuxiao);
        std::string SetEmail;
        QV_FIELD(SetEmail);
    };
    // The page each panel's button opens; empty: none.
    struct PanelPages {
        QV_RECORD(PanelPages)
        std::string Policy;
        QV_FIELD(Policy);
        std::string MoreGame;
        QV_FIELD(MoreGame);
        std::string Zhuxiao;
        QV_FIELD(Zhuxiao);
    };
    struct Sponsor {
        QV_RECORD(Sponsor)
        std::string icon;  // a sprite of the interface atlas
        QV_FIELD(icon);
        LanguageTexts name;
        QV_FIELD(name);
        LanguageTexts line;
        QV_FIELD(line);
    };
    struct BreakTexts {
        QV_RECORD(BreakTexts)
        LanguageTexts sponsorTitle;
        QV_FIELD(sponsorTitle);
        LanguageTexts rewardIn;  // {s}: the seconds left
        QV_FIELD(rewardIn);
        LanguageTexts interstitialTitle;
        QV_FIELD(interstitialTitle);
        LanguageTexts closeIn;  // {s}: the seconds left
        QV_FIELD(closeIn);
        LanguageTexts close;
        QV_FIELD(close);
    };
    // The line a sponsor break shows for what it earns, by video point or rewarded video.
    struct Rewards {
        QV_RECORD(Rewards)
        LanguageTexts ShowVideo_GetX2Money;
        QV_FIELD(ShowVideo_GetX2Money);
        LanguageTexts ShowVideo_GetBox;
        QV_FIELD(ShowVideo_GetBox);
        LanguageTexts ShowVideo_GetMoney;
        QV_FIELD(ShowVideo_GetMoney);
        LanguageTexts doubleGold;
        QV_FIELD(doubleGold);
        LanguageTexts supplyBox;
        QV_FIELD(supplyBox);
        LanguageTexts foundBoxes;
        QV_FIELD(foundBoxes);
        const LanguageTexts* Of(const std::string& reward) const;
    };
    // When a rewarded video is ready, as an ad service fills: each offer (a video point or a
    // rewarded video) at most once every everySeconds, and at most perDay videos in any 24 hours
    // over all offers. Only a video watched to the end counts.
    struct Fill {
        QV_RECORD(Fill)
        std::string note;
        QV_FIELD(note);
        double everySeconds = 600;
        QV_FIELD(everySeconds, qv::InRange(0, 86400));
        int perDay = 20;
        QV_FIELD(perDay, qv::InRange(0, 1000));
    };

    std::string note;  // what the file is for, for whoever edits it
    QV_FIELD(note);
    double videoSeconds = 5;
    QV_FIELD(videoSeconds, qv::InRange(0.5, 60));
    double interstitialSeconds = 3;
    QV_FIELD(interstitialSeconds, qv::InRange(0, 60));
    double interstitialLoadSeconds = 1;
    QV_FIELD(interstitialLoadSeconds, qv::InRange(0, 60));
    std::vector<std::string> installedPackages;
    QV_FIELD(installedPackages);
    PanelAnswers panelAnswers;
    QV_FIELD(panelAnswers);
    PanelPages panelPages;
    QV_FIELD(panelPages);
    std::vector<Sponsor> sponsors;
    QV_FIELD(sponsors);
    BreakTexts texts;
    QV_FIELD(texts);
    Rewards rewards;
    QV_FIELD(rewards);
    Fill fill;
    QV_FIELD(fill);

    // Reads one file; throws DataError naming the field at fault.
    static DesktopHostConfig Read(const std::filesystem::path& file);
};

}  // namespace qv
