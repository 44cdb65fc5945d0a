// The bot's career: many runs in a row on one profile, with a sensible player's lobby between
// them (upgrades bought, boxes opened, the best hat worn, the supply depot's free offers taken).
// Everything goes through the game's own buttons; the bot only reads state.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <fstream>
#include <map>
#include <ostream>
#include <set>

#include "app/Bot.h"
#include "app/ButtonPress.h"
#include "app/FieldAccess.h"
#include "app/Session.h"
#include "app/StateDump.h"
#include "platform/core/Engine.h"
#include "world/Enemy.h"
#include "world/Rocket.h"
#include "world/Tank.h"

#if defined(__linux__)
#include <unistd.h>
#endif

namespace qv {

namespace {

// Replaces each "{}" of the pattern by the next number.
std::string Fill(const std::string& pattern, std::initializer_list<int> numbers) {
    std::string out;
    auto it = numbers.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A "{}" left over once the numbers run out is copied as it stands. For example
        // "set{}/slot{}" with {3, 1} becomes "set3/slot1".
        if (pattern.compare(i, 2, "{}") == 0 && it != numbers.end()) {
            out += std::to_string(*it++);
            // Steps over the closing brace; the loop's own increment steps over the opening one.
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// "[i]", to index an array field.
std::string Index(int i) {
    std::string s(1, '[');
    s += std::to_string(i);
    s += ']';
    return s;
}

// The resident set of this process in KiB, 0 where it cannot be read.
long ResidentKiB() {
#if defined(__linux__)
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    // The second number in statm is the resident size in pages, so it is scaled by the page size:
    // 2500 pages of 4096 bytes give 10000 KiB.
    if (statm >> pages >> resident) return resident * (sysconf(_SC_PAGESIZE) / 1024);
#endif
    return 0;
}

// An object's name as a player would call it: without the copy suffix.
std::string PlainName(const std::string& name) {
    const std::size_t cut = name.find("(Clone)");
    std::string plain = name.substr(0, cut);
    while (!plain.empty() && plain.back() == ' ') plain.pop_back();
    // The result is never empty, because WatchHits uses an empty name for "nothing near" and for a
    // loss caused by the drain. "Bomb (Clone)" gives "Bomb", and a bare "(Clone)" gives "unnamed".
    return plain.empty() ? std::string("unnamed") : plain;
}

}  // namespace

Json CareerRunResult::ToJson() const {
    // Starts from the run's own JSON and adds the career's keys beside it, so each run stays one
    // flat object in the stats.
    Json j = run.ToJson();
    j["gateLevelBefore"] = gateLevelBefore;
    j["gateLevel"] = gateLevel;
    j["goldBefore"] = goldBefore;
    j["goldAfter"] = goldAfter;
    j["goldSpent"] = goldSpent;
    j["goldEarned"] = goldEarned;
    j["upgradesBought"] = upgradesBought;
    j["upgradeLevels"] = upgradeLevels;
    j["hatsOwned"] = hatsOwned;
    j["hatWorn"] = hatWorn;
    j["boxesOpened"] = boxesOpened;
    j["supplyTaken"] = supplyTaken;
    j["sitting"] = sitting;
    j["depotVideos"] = depotVideos;
    j["videoGold"] = videoGold;
    j["cause"] = cause;
    j["residentKiB"] = residentKiB;
    return j;
}

// ---- small reads and presses -----------------------------------------------------------------
Json Bot::Read(const std::string& path, const std::string& field) {
    auto v = ReadKnown(path, field);
    return v ? *v : Json();
}

// The fallback also covers a value that exists but is not a number. Callers pick it so that
// missing data leads to the harmless choice, such as a price of -1 that ChooseUpgrade skips.
double Bot::ReadNumber(const std::string& path, const std::string& field, double fallback) {
    Json v = Read(path, field);
    return v.is_number() ? v.get<double>() : fallback;
}

// Tests only that the object exists and is active with its parents. It may still be covered or
// disabled; ButtonPressableAt is the stricter test to use before a press.
bool Bot::Shown(const std::string& path) {
    GameObject* go = session_.engine().FindPath(path);
    return go && go->activeInHierarchy();
}

bool Bot::ButtonPressableAt(const std::string& path) {
    GameObject* go = session_.engine().FindPath(path);
    return go && ButtonPressable(session_.engine(), *go);
}

// Steps one frame after the click, so the caller reads the state that follows it. When it returns
// false no frame has passed, so a loop that waits on it must step by itself or stop.
bool Bot::ClickAndStep(const std::string& path) {
    if (!ButtonPressableAt(path) || !session_.Click(path, nullptr)) return false;
    session_.Step();
    return true;
}

// The order of the paths is their priority: at most one button is pressed per call, and its path
// is returned so that the caller can tell which. It does not step a frame; the callers do that.
std::string Bot::PressFirstShownPath(const std::vector<std::string>& paths) {
    for (const auto& path : paths)
        if (ButtonPressableAt(path) && session_.Click(path, nullptr)) return path;
    return "";
}

// Brings item `item` of a scrolling list into view with the list's own page buttons, so that
// `target` (inside the item) can be pressed. False when it does not come into view.
bool Bot::ShowListItem(const std::string& list, int item, const std::string& target) {
    if (Shown(target)) return true;
    Json up = Read(list, "ScrollList.upButton"), down = Read(list, "ScrollList.downButton");
    if (!up.is_string() || !down.is_string()) return false;
    // The direction is chosen once, from the first item shown at the start: with 4 first, item 2
    // pages up and item 7 pages down. An unreadable position counts as 0, which means paging down
    // for any item from 0 up.
    const int first = static_cast<int>(ReadNumber(list, "ScrollList.firstShown", 0));
    const std::string& button =
        item < first ? up.get_ref<const std::string&>() : down.get_ref<const std::string&>();
    // Stops when the target shows, when the page button can no longer be pressed (the end of the
    // list), or after 40 presses, so a target that never appears cannot hang the bot.
    for (int i = 0; i < 40 && !Shown(target); ++i)
        if (!ClickAndStep(button)) break;
    return Shown(target);
}

// ---- during a run: what hit the creature last ---------------------------------------------------
void Bot::WatchHits() {
    const std::string& rm = config_.runManagerPath;
    const std::string& rt = config_.runManagerType;
    Engine& e = session_.engine();
    // The nearest hazard, shot or fighting enemy touching the creature, this frame.
    std::string near;
    if (GameObject* player = e.FindPath(config_.player)) {
        const Vec3 p = player->transform.position();
        // The reach that counts as touching, measured in x and y only. It shrinks to each closer
        // object and is shared by the three searches below, so one name wins over all the tags: a
        // hazard at 1.2 loses to a shot at 0.9, and on a tie the first found stays.
        float nearest = 1.6f;
        auto look = [&](const std::vector<std::string>& tags, bool armedOnly) {
            for (const auto& tag : tags)
                for (GameObject* go : e.FindGameObjectsWithTag(tag)) {
                    // Food hurts only when it is an enemy that fights back (armour, shield, rocket, tank).
                    if (armedOnly && !go->GetComponent<Enemy>() && !go->GetComponent<Rocket>() &&
                        !go->GetComponent<Tank>())
                        continue;
                    const Vec3 q = go->transform.position();
                    const float d = std::hypot(q.x - p.x, q.y - p.y);
                    if (d < nearest) {
                        nearest = d;
                        near = PlainName(go->name);
                    }
                }
        };
        look(config_.hazardTags, false);
        look(config_.shotTags, false);
        look(config_.foodTags, true);
    }
    // Health that cannot be read falls back to the last known value and so counts as no loss.
    const double health = ReadNumber(rm, healthField_, lastHealth_);
    const double lost = lastHealth_ - health;
    // Updated before the early return below, so that healing also moves the baseline and the next
    // loss is measured from the healed value.
    lastHealth_ = health;
    // The threat of the previous call is kept for the blame below and replaced even when no health
    // was lost. This method therefore has to run every frame for "a frame ago" to hold.
    const std::string before = std::move(nearThreat_);
    nearThreat_ = near;
    if (lost <= 0) return;
    // A fall by exactly one drain tick is the drain; anything else is a hit (plus perhaps a tick),
    // by what touched the creature now or a frame ago (a shot is gone the frame it hits).
    const double tick = ReadNumber(rm, rt + ".multipleDecreaseHpDownSpeed", 1) *
                        ReadNumber(rm, rt + ".currentHealthDecreaseAmount", 0) *
                        (1 - ReadNumber(rm, rt + ".decreaseHpDownSpeed", 0));
    std::string by;
    // The tolerance grows with the tick, since health is a rounded difference: 0.0015 for a tick
    // of 1.5, 0.2 for a tick of 200. An empty name marks the drain; a hit with nothing near in
    // either frame is "unseen".
    if (std::fabs(lost - tick) > 1e-3 * std::max(1.0, tick))
        by = !near.empty() ? near : !before.empty() ? before : "unseen";
    const double now = static_cast<double>(session_.frame()) * session_.dt();
    // Old entries are dropped only when a new loss is added, so the 3 s window ends at the latest
    // loss, not at the moment CauseOfDeath is asked.
    recentLoss_.push_back({now, lost, by});
    while (!recentLoss_.empty() && recentLoss_.front().time < now - 3.0) recentLoss_.pop_front();
}

// What ended the run: the thing that took the most health in its last 3 s, unless the drain took more.
std::string Bot::CauseOfDeath() const {
    std::map<std::string, double> loss;
    // Sums per cause, so several small hits by one kind of thing add up. Three ticks of 1.5 and
    // one Bomb hit of 10 give hunger 4.5 and Bomb 10, so the cause is Bomb. With no losses the
    // answer stays "hunger"; on a tie the name that sorts first wins.
    for (const auto& l : recentLoss_) loss[l.by.empty() ? "hunger" : l.by] += l.amount;
    std::string cause = "hunger";
    double most = 0;
    for (const auto& [by, amount] : loss)
        if (amount > most) {
            most = amount;
            cause = by;
        }
    return cause;
}

// ---- between runs ------------------------------------------------------------------------------
int Bot::FinishReveals(int maxSeconds) {
    const CareerPolicy& c = config_.career;
    // Counts frames in a row without a reveal panel. One reveal may follow another after a short
    // gap, so the loop ends only on the 11th quiet frame, and any panel starts the count again.
    int boxes = 0, quiet = 0;
    const int limit = static_cast<int>(maxSeconds / session_.dt());
    for (int f = 0; f < limit && !session_.budgetExhausted(); ++f) {
        bool any = false;
        for (const auto& panel : c.revealPanels) any = any || Shown(panel);
        if (!any && ++quiet > 10) break;
        if (any) quiet = 0;
        // Presses on every tenth frame only, which leaves the panels time to react between
        // presses. Only a press of the box button counts as an opened box; the other reveal
        // buttons just move things on.
        if (f % 10 == 0 && PressFirstShownPath(c.revealButtons) == c.revealBox) ++boxes;
        session_.Step();
    }
    return boxes;
}

void Bot::TakeSupplies(CareerRunResult& r) {
    const CareerPolicy& c = config_.career;
    // A copy, because the depot's videos are added only for a player model that watches them and
    // the configuration must stay as it is.
    std::vector<std::string> offers = c.supplyButtons;
    if (config_.model.watchesDepotVideos)
        offers.insert(offers.end(), c.depotVideoButtons.begin(), c.depotVideoButtons.end());
    if (offers.empty() || !ClickAndStep(c.supplyTab)) return;
    const int videoCap = config_.model.depotVideosPerSitting;
    for (const auto& button : offers) {
        const bool depotVideo = std::find(c.depotVideoButtons.begin(), c.depotVideoButtons.end(), button) !=
                                c.depotVideoButtons.end();
        // A cap of 0 or less means no limit. The counter belongs to the sitting, not to this
        // visit: PlayCareer sets it back to 0 when a new sitting starts.
        if (depotVideo && videoCap > 0 && depotVideosThisSitting_ >= videoCap) continue;
        // Read before the press, so that gold paid at once and gold paid by the reveals both fall
        // in the difference taken below.
        const double goldBefore = ReadNumber(c.profilePath, "DataManager.currentGold", 0);
        if (!ClickAndStep(button)) continue;
        // A reward may come a while later (after a sponsor break, or a second after a page opens):
        // give it up to 12 s, then open its boxes. No video ready: close the notice and go on.
        auto refused = [&] { return !c.videoRefusedPanel.empty() && Shown(c.videoRefusedPanel); };
        for (int f = 0; f < static_cast<int>(12.0 / session_.dt()) && !refused(); ++f) {
            bool any = false;
            for (const auto& panel : c.revealPanels) any = any || Shown(panel);
            if (any) break;
            session_.Step();
        }
        // A refused video is not counted as taken. The notice is closed in at most 10 tries, and
        // the supply page is opened again for the next offer; if its tab is gone, the visit ends.
        if (refused()) {
            for (int i = 0; i < 10 && refused(); ++i) {
                PressFirstShownPath(c.lobbyDismiss);
                session_.Step();
            }
            if (!Shown(c.supplyTab)) break;
            ClickAndStep(c.supplyTab);
            continue;
        }
        ++r.supplyTaken;
        if (depotVideo) {
            ++r.depotVideos;
            ++depotVideosThisSitting_;
        }
        // The boxes must be opened before the gold is read again, since a reveal may be what pays
        // it, and before the tab is pressed, since a panel may cover it.
        r.boxesOpened += FinishReveals(60);
        if (std::find(c.videoButtons.begin(), c.videoButtons.end(), button) != c.videoButtons.end())
            r.videoGold +=
                std::max(0.0, ReadNumber(c.profilePath, "DataManager.currentGold", 0) - goldBefore);
        if (!Shown(c.supplyTab)) break;
        // The reward may have left another page open, so the supply page is opened again before
        // the next offer is looked for.
        ClickAndStep(c.supplyTab);
    }
}

// Returns the index of the row to buy, or -1 when no row qualifies. It only decides and presses
// nothing; rows beyond the shorter of the two lists are ignored, and the earlier row wins a tie.
int ChooseUpgrade(const std::vector<UpgradeOffer>& rows, const std::vector<double>& worth, double gold,
                  ShopPolicy policy) {
    int best = -1;
    double bestCost = 0;
    for (std::size_t i = 0; i < rows.size() && i < worth.size(); ++i) {
        const UpgradeOffer& row = rows[i];
        // A worth of 0 or less means "never buy" and also keeps the division below valid. A
        // negative price marks one that could not be read.
        if (!(worth[i] > 0) || row.locked || row.level >= row.maxLevel || row.price < 0 || row.price > gold)
            continue;
        // With 200 gold, prices 100 and 150 and worths 1 and 3, Cheapest compares 100 with 150 and
        // takes the first row. Otherwise the price per worth is compared, 100 with 50, and the
        // second row wins.
        const double cost = policy == ShopPolicy::Cheapest ? row.price : row.price / worth[i];
        if (best < 0 || cost < bestCost) {
            best = static_cast<int>(i);
            bestCost = cost;
        }
    }
    return best;
}

void Bot::BuyUpgrades(CareerRunResult& r) {
    const CareerPolicy& c = config_.career;
    const std::string& shop = c.shopPath;
    const std::string& profile = c.profilePath;
    if (c.upgradePreference.empty()) return;
    ClickAndStep(c.upgradeTab);
    std::set<int> refused;
    // Buys one level per pass and reads gold, prices and levels afresh each time, because a
    // purchase changes all three. Each pass either raises a level or bars a row, so the loop
    // normally ends with no choice left; 400 passes is the backstop.
    for (int guard = 0; guard < 400; ++guard) {
        const double gold = ReadNumber(profile, "DataManager.currentGold", 0);
        std::vector<UpgradeOffer> rows(c.upgradePreference.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const int row = static_cast<int>(i);
            const std::string at = Index(row);
            rows[i].price = ReadNumber(shop, "ShopManager.upgradePro" + at + ".currentPrice", -1);
            rows[i].maxLevel =
                static_cast<int>(ReadNumber(shop, "ShopManager.upgradePro" + at + ".maxLevel", 0));
            // A level that cannot be read counts as the maximum, so that row is not bought.
            rows[i].level =
                static_cast<int>(ReadNumber(profile, "DataManager.upgradeLevel" + at, rows[i].maxLevel));
            // A row under its lock cover cannot be pressed; one the shop refused is not tried again.
            rows[i].locked =
                refused.count(row) > 0 || Shown(c.upgradeList + "/" + Fill(c.upgradeLock, {row}));
        }
        const int best = ChooseUpgrade(rows, c.upgradePreference, gold, config_.model.shopPolicy);
        if (best < 0) return;
        const std::string buy = c.upgradeList + "/" + Fill(c.upgradeBuy, {best});
        const std::string at = Index(best);
        const double before = ReadNumber(profile, "DataManager.upgradeLevel" + at, 0);
        // The click alone proves nothing, as the shop may refuse it; only a higher level in the
        // profile counts as a purchase. A row that cannot be scrolled into view is treated as
        // refused too.
        if (!ShowListItem(c.upgradeList, best, buy) || !ClickAndStep(buy) ||
            ReadNumber(profile, "DataManager.upgradeLevel" + at, 0) <= before) {
            refused.insert(best);
            ClickAndStep(c.upgradeTab);  // a refused purchase switches to the supply depot
            continue;
        }
        // Takes what really left the profile rather than the listed price: 500 gold before and 380
        // after add 120.
        r.goldSpent += gold - ReadNumber(profile, "DataManager.currentGold", 0);
        r.upgradesBought.push_back(best);
    }
}

void Bot::WearBestHat() {
    const CareerPolicy& c = config_.career;
    Json owned = Read(c.profilePath, "DataManager.getNormalHat");
    Json hats = Read(c.shopPath, "ShopManager.normalHatPro");
    Json sets = Read(c.shopPath, "ShopManager.normalHatSetInfo");
    if (!owned.is_array() || !hats.is_array() || !sets.is_array()) return;
    int best = -1;
    double bestWorth = 0;
    for (std::size_t h = 0; h < owned.size() && h < hats.size(); ++h) {
        if (!owned[h].is_boolean() || !owned[h].get<bool>()) continue;
        const Json& hat = hats[h];
        // Health bonus plus a fixed worth per card ability: 0.2 with two cards at 0.05 each gives
        // 0.3 and beats a plain 0.25.
        const double worth =
            hat.value("hpEfficient", 0.0) +
            c.hatCardWorth * static_cast<double>(hat.value("cardAbilityNum", Json::array()).size());
        if (best < 0 || worth > bestWorth) {
            best = static_cast<int>(h);
            bestWorth = worth;
        }
    }
    // Nothing is pressed when no hat is owned or the best one is already on.
    if (best < 0 || ReadNumber(c.profilePath, "DataManager.wearHatNumber", -1) == best) return;
    for (std::size_t s = 0; s < sets.size(); ++s) {
        const Json& slots = sets[s].value("hatNum", Json::array());
        for (std::size_t j = 0; j < slots.size(); ++j) {
            // The profile numbers hats in one row, while the list shows them by set and slot, so
            // the place has to be searched for. With sets [0, 1, 2] and [5, 7], hat 7 is set 1,
            // slot 1.
            if (!slots[j].is_number_integer() || slots[j].get<int>() != best) continue;
            const int set = static_cast<int>(s), slot = static_cast<int>(j);
            if (!ClickAndStep(c.hatTab)) return;
            const std::string wear = c.hatList + "/" + Fill(c.hatWear, {set, slot});
            // The list scrolls by whole sets, so the set is the item to bring into view while the
            // wear button is the target.
            if (!Shown(c.hatList + "/" + Fill(c.hatLock, {set, slot})) && ShowListItem(c.hatList, set, wear))
                ClickAndStep(wear);
            // Goes back to the upgrade page whether or not the hat could be put on.
            ClickAndStep(c.upgradeTab);
            return;
        }
    }
}

void Bot::VisitLobby(CareerRunResult& r, std::ostream&) {
    const CareerPolicy& c = config_.career;
    // An ad break over the lobby closes only after a while: wait it out (at most 30 s).
    for (int f = 0; f < static_cast<int>(30.0 / session_.dt()) && !session_.budgetExhausted(); ++f) {
        bool blocked = false;
        for (const auto& screen : c.lobbyWaitFor) blocked = blocked || Shown(screen);
        if (!blocked) break;
        if (f % 10 == 0) PressFirstShownPath(c.lobbyDismiss);
        session_.Step();
    }
    // Closes what still lies over the lobby, one press and one frame at a time, until nothing can
    // be dismissed. The limit of 10 guards against a notice that keeps coming back.
    for (int i = 0; i < 10; ++i)
        if (PressFirstShownPath(c.lobbyDismiss).empty())
            break;
        else
            session_.Step();
    // Replaces the values PlayCareer read before the run. They are taken before the supplies, so
    // that gold from the offers counts as earned.
    r.goldBefore = ReadNumber(c.profilePath, "DataManager.currentGold", 0);
    r.gateLevelBefore = static_cast<int>(ReadNumber(c.profilePath, "DataManager.gateLevel", 0));
    // Supplies come first so that their gold can be spent on upgrades in the same visit.
    TakeSupplies(r);
    BuyUpgrades(r);
    WearBestHat();
}

// After game over: the found-box panel (opened), every reveal, the result screen and its restart,
// until the game scene has been loaded anew.
bool Bot::FinishRun(CareerRunResult& r, std::ostream& log) {
    const CareerPolicy& c = config_.career;
    // Holds the run manager of the finished run. Its going away is the sign that the scene was
    // loaded anew, which the loop checks after each step.
    ObjRef old(session_.engine().FindPath(config_.runManagerPath));
    const int limit = static_cast<int>(120.0 / session_.dt());
    // A video's reward (the found box) is what the profile gains from the press until its reveals
    // are over: the run's own gold is in the profile by then.
    bool watching = false;
    int quiet = 0;
    double mark = 0;
    auto settle = [&] {
        r.videoGold += std::max(0.0, ReadNumber(c.profilePath, "DataManager.currentGold", 0) - mark);
        watching = false;
    };
    // A copy, so that a refused video removes its buttons for this game over only and the next run
    // tries them again.
    std::vector<std::string> buttons = c.afterRunButtons;
    for (int f = 0; f < limit && !session_.budgetExhausted(); ++f) {
        if (!c.videoRefusedPanel.empty() && Shown(c.videoRefusedPanel)) {
            // No reward is coming, so the watch is dropped without booking gold. The video buttons
            // go as well; otherwise the bot would press them again and never reach the restart.
            watching = false;
            buttons.erase(std::remove_if(buttons.begin(), buttons.end(),
                                         [&](const std::string& b) {
                                             return std::find(c.videoButtons.begin(), c.videoButtons.end(),
                                                              b) != c.videoButtons.end();
                                         }),
                          buttons.end());
        }
        if (watching) {
            bool any = false;
            for (const auto& panel : c.revealPanels) any = any || Shown(panel);
            // The reward counts as finished after 12 s without a reveal panel; each panel that
            // shows starts the wait again.
            quiet = any ? 0 : quiet + 1;
            if (quiet > static_cast<int>(12.0 / session_.dt())) settle();
        }
        if (f % 10 == 0) {
            const double gold = ReadNumber(c.profilePath, "DataManager.currentGold", 0);
            const std::string pressed = PressFirstShownPath(buttons);
            if (pressed == c.revealBox) ++r.boxesOpened;
            // A further video press during a watch keeps the first mark, so the gold of both is
            // booked once, as a single difference.
            if (!watching &&
                std::find(c.videoButtons.begin(), c.videoButtons.end(), pressed) != c.videoButtons.end()) {
                watching = true;
                quiet = 0;
                mark = gold;
            }
        }
        session_.Step();
        if (!old) {
            if (watching) settle();
            return true;
        }
    }
    if (watching) settle();
    log << "bot: the game did not restart after career run " << r.run.run << std::endl;
    return false;
}

// Plays up to the given number of runs on one profile. For each one PlayRun plays, FinishRun
// clears the game over and restarts, then the profile is read into the result. Each result is
// written to stats as soon as it is complete, so a career that stops early still leaves its runs;
// stats may be null.
std::vector<CareerRunResult> Bot::PlayCareer(int runs, std::ostream* stats, std::ostream& log) {
    career_ = true;
    const auto wallStart = std::chrono::steady_clock::now();
    const CareerPolicy& c = config_.career;
    std::vector<CareerRunResult> results;
    std::map<int, int> cardCount, upgradeCount;
    // Entry k is the run after which gate level k + 1 was first reached. A run numbered 7 that
    // lifts the level from 1 to 3 adds 7 twice.
    std::vector<int> runsToGate;
    bool stuck = false;
    int sitting = 1;
    uint64_t sittingStart = session_.frame();
    depotVideosThisSitting_ = 0;
    for (int i = 0; i < runs; ++i) {
        // The sitting is over: quit the game from the lobby and start it again the next time; the
        // run after that begins at the title screen, as the career's first run does.
        const double played = static_cast<double>(session_.frame() - sittingStart) * session_.dt();
        // Checked between runs only, so a sitting lasts until its current run is over. Time is
        // game time from the frame count, not wall time, and 0 minutes turns sittings off.
        if (i > 0 && c.sittingMinutes > 0 && played >= c.sittingMinutes * 60) {
            session_.Shutdown();
            // The hours run from the start of one sitting to the start of the next, so the time
            // played is taken off: 8 hours after 20 minutes of play moves the clock by 27600 s.
            session_.AdvanceClock(std::max(0.0, c.hoursBetweenSittings * 3600 - played));
            std::string why;
            if (!session_.Start(&why)) {
                log << "bot: the game did not start for sitting " << sitting + 1 << ": " << why << std::endl;
                stuck = true;
                break;
            }
            ++sitting;
            sittingStart = session_.frame();
            depotVideosThisSitting_ = 0;
        }
        CareerRunResult r;
        r.sitting = sitting;
        // Points at this pass's local result, so it must be cleared as soon as PlayRun returns.
        careerRun_ = &r;
        lobbyVisited_ = false;
        r.goldBefore = ReadNumber(c.profilePath, "DataManager.currentGold", 0);
        r.gateLevelBefore = static_cast<int>(ReadNumber(c.profilePath, "DataManager.gateLevel", 0));
        r.run = PlayRun(i, log);
        careerRun_ = nullptr;
        if (!RunEndIsPlayed(r.run.ended)) {
            r.cause = RunEndText(r.run.ended);
            results.push_back(r);
            if (stats) *stats << r.ToJson().dump() << '\n';
            stuck = true;
            break;
        }
        r.cause = r.run.ended == RunEnd::RunTimeLimit ? RunEndText(RunEnd::RunTimeLimit) : CauseOfDeath();
        const bool restarted = FinishRun(r, log);
        // Read after FinishRun, so that gold from boxes and videos at game over belongs to this
        // run.
        r.goldAfter = ReadNumber(c.profilePath, "DataManager.currentGold", 0);
        // Adds back what the lobby spent: 100 before, 80 spent and 250 after make 230 earned.
        r.goldEarned = r.goldAfter - r.goldBefore + r.goldSpent;
        r.gateLevel = static_cast<int>(ReadNumber(c.profilePath, "DataManager.gateLevel", 0));
        Json levels = Read(c.profilePath, "DataManager.upgradeLevel");
        // An unreadable level is stored as 0 instead of being left out, so that positions still
        // match the upgrade rows.
        if (levels.is_array())
            for (const Json& l : levels) r.upgradeLevels.push_back(l.is_number() ? l.get<int>() : 0);
        Json owned = Read(c.profilePath, "DataManager.getNormalHat");
        if (owned.is_array())
            for (const Json& h : owned) r.hatsOwned += h.is_boolean() && h.get<bool>() ? 1 : 0;
        r.hatWorn = static_cast<int>(ReadNumber(c.profilePath, "DataManager.wearHatNumber", -1));
        r.residentKiB = ResidentKiB();
        // The run itself was played, but its end is replaced by why the career stops here, so the
        // summary counts it that way.
        if (!restarted) r.run.ended = session_.budgetExhausted() ? RunEnd::FrameLimit : RunEnd::RestartFailed;
        for (int card : r.run.cards) ++cardCount[card];
        for (int row : r.upgradesBought) ++upgradeCount[row];
        while (static_cast<int>(runsToGate.size()) < r.gateLevel) runsToGate.push_back(r.run.run);
        results.push_back(r);
        if (stats) *stats << r.ToJson().dump() << '\n';
        if (!restarted) {
            stuck = true;
            break;
        }
    }
    career_ = false;

    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    Json summary{{"career", true},
                 {"player", config_.modelName},
                 {"runs", results.size()},
                 {"stuck", stuck},
                 {"digest", StateDigest(session_.engine())},
                 {"frames", session_.frame()},
                 {"wallSeconds", wall},
                 {"runsToGate", runsToGate},
                 {"sittings", sitting}};
    double gameSeconds = 0, best = 0, earned = 0, spent = 0;
    int boxes = 0, bought = 0;
    Json ended = Json::object(), causes = Json::object();
    for (const auto& r : results) {
        gameSeconds += r.run.seconds;
        ended[RunEndText(r.run.ended)] = ended.value(RunEndText(r.run.ended), 0) + 1;
        causes[r.cause] = causes.value(r.cause, 0) + 1;
        if (r.run.values.contains("distance") && r.run.values["distance"].is_number())
            best = std::max(best, r.run.values["distance"].get<double>());
        earned += r.goldEarned;
        spent += r.goldSpent;
        boxes += r.boxesOpened;
        bought += static_cast<int>(r.upgradesBought.size());
    }
    summary["time"] = gameSeconds;
    summary["ended"] = ended;
    summary["causes"] = causes;
    summary["bestDistance"] = best;
    summary["goldEarned"] = earned;
    summary["goldSpent"] = spent;
    summary["boxesOpened"] = boxes;
    summary["upgradesBought"] = bought;
    Json cards = Json::object(), upgrades = Json::object();
    for (const auto& [card, n] : cardCount) cards[std::to_string(card)] = n;
    for (const auto& [row, n] : upgradeCount) upgrades[std::to_string(row)] = n;
    summary["cards"] = cards;
    summary["upgrades"] = upgrades;
    if (!results.empty()) {
        const CareerRunResult& last = results.back();
        summary["gateLevel"] = last.gateLevel;
        summary["hatsOwned"] = last.hatsOwned;
        summary["upgradeLevels"] = last.upgradeLevels;
        summary["gold"] = last.goldAfter;
    }
    // The engine's counts at the same moment of every run, and the resident memory after each: a
    // range that keeps widening over the runs is a leak.
    auto spread = [&](auto count) {
        // Plain numbers first: clang 14 leaks the array when the range is kept as JSON in here
        // (the sanitizer suite shows it).
        bool any = false;
        double lo = 0, hi = 0;
        for (const auto& r : results) {
            // A run without a single frame is left out, so that its counts cannot widen the range.
            if (r.run.frames == 0) continue;
            const double n = static_cast<double>(count(r));
            lo = any ? std::min(lo, n) : n;
            hi = any ? std::max(hi, n) : n;
            any = true;
        }
        // Lowest and highest count: 812, 815 and 812 give [812, 815]. An empty array means that no
        // run counted, which differs from a range of zeros.
        return any ? Json::array({lo, hi}) : Json::array();
    };
    summary["liveObjects"] = {
        {"start", spread([](const CareerRunResult& r) { return r.run.liveObjectsAtStart; })},
        {"end", spread([](const CareerRunResult& r) { return r.run.liveObjectsAtEnd; })}};
    summary["routines"] = {{"start", spread([](const CareerRunResult& r) { return r.run.routinesAtStart; })},
                           {"end", spread([](const CareerRunResult& r) { return r.run.routinesAtEnd; })}};
    if (!results.empty())
        summary["residentKiB"] = {{"first", results.front().residentKiB},
                                  {"last", results.back().residentKiB}};
    // What the report needs to label its plots: the gate table and the card names.
    summary["gates"] = Read(config_.runManagerPath, config_.runManagerType + ".nextGateDistance");
    summary["gateMaxLevel"] = Read(config_.runManagerPath, config_.runManagerType + ".gateMaxLevel");
    // A card without a name adds an empty one, so that the position in this list stays the card's
    // index in the table.
    Json names = Json::array();
    Json table = Read("CardManager", "CardManager.cardProperty");
    if (table.is_array())
        for (const Json& card : table) names.push_back(card.value("engName", std::string()));
    summary["cardNames"] = names;
    // The last line of the stats, wrapped under "summary" so that a reader can tell it from the
    // lines of the runs.
    if (stats) *stats << Json{{"summary", summary}}.dump() << '\n';
    return results;
}

}  // namespace qv
