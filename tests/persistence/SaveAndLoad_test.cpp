#include "persistence/SaveAndLoad.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

#include "presentation/NumberFormat.h"
#include "support/GameFixture.h"

namespace qv::testing {
namespace {

using Save = GameFixture;

// Keeps the empty piece after the last separator: "a%b%" gives "a", "b" and "", so a text of 113
// values splits into 114 pieces.
std::vector<std::string> Split(const std::string& s) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        auto at = s.find('%', start);
        out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

void FillProfile(DataManager& p) {
    p.currentGold = 123456.75;
    p.wearHatNumber = 41;
    p.farthestDistance = 1234.5678f;
    p.gateLevel = 3;
    p.bgmOff = true;
    p.sfxOff = true;
    p.reviewPanelOpen = true;
    p.supplyAdsLeftTime = 321.25f;
    p.facebookReward = true;
    p.sumOfPlayTime = 98765.5f;
    p.playNumber = 17;
    p.doubleGoldClaimed = true;
    // Each slot gets its own level, so a value loaded into a neighbouring slot would show.
    for (std::size_t i = 0; i < p.upgradeLevel.size(); ++i) p.upgradeLevel[i] = static_cast<int>(i) + 1;
    for (std::size_t i = 0; i < p.getNormalHat.size(); ++i) p.getNormalHat[i] = i % 3 == 0;
    p.consumableItem = {1, 2, 3, 4, 5};
    p.inhouseInstalled = {true, false, true, false};
    p.tutorial = {true, true};
}

TEST_F(Save, SaveStringHas113ValuesEachEndedByPercent) {
    MakeProfile();
    FillProfile(*DataManager::Instance());
    std::string s = SaveAndLoad::Instance()->GetSaveString();
    auto pieces = Split(s);
    ASSERT_EQ(pieces.size(), 114u);
    EXPECT_EQ(pieces.back(), "");
    EXPECT_EQ(pieces[0], "123456.75");
    EXPECT_EQ(pieces[1], "41");
    EXPECT_EQ(pieces[2], "1234.568");  // 7 significant digits
    EXPECT_EQ(pieces[4], "True");
    EXPECT_EQ(pieces[12], "1");     // upgradeLevel[0]
    EXPECT_EQ(pieces[27], "True");  // getNormalHat[0]
    EXPECT_EQ(pieces[28], "False");
    EXPECT_EQ(pieces[102], "1");  // consumableItem[0]
    EXPECT_EQ(pieces[107], "True");
    EXPECT_EQ(pieces[112], "True");
}

TEST_F(Save, EveryFieldRoundTripsThroughTheSaveString) {
    MakeProfile();
    DataManager& p = *DataManager::Instance();
    FillProfile(p);
    SaveAndLoad::errorOccur = false;  // set by the first start's empty store
    const std::string text = SaveAndLoad::Instance()->GetSaveString();
    DataManager blank;
    // Reset the live profile, then load it back from the text.
    Json saved;
    for (const auto& f : p.Type().fields) saved[f.name] = f.get(p);
    // Each field goes back to its default first, so a filled value that the text does not carry
    // would stay at the default and fail the comparison below.
    for (const auto& f : p.Type().fields) f.set(p, f.get(blank), nullptr);
    SaveAndLoad::Instance()->LoadFromString(text);
    for (const auto& f : p.Type().fields) {
        if (f.name == "farthestDistance")
            EXPECT_FLOAT_EQ(p.farthestDistance, 1234.568f);  // rounded to 7 significant digits
        else
            EXPECT_EQ(f.get(p), saved[f.name]) << f.name;
    }
    EXPECT_FALSE(SaveAndLoad::errorOccur);
}

TEST_F(Save, DamagedStringsStopAtTheFirstBadPiece) {
    MakeProfile();
    DataManager& p = *DataManager::Instance();
    FillProfile(p);
    const std::string good = SaveAndLoad::Instance()->GetSaveString();
    auto pieces = Split(good);

    // Empty: nothing loads.
    engine->log().TakeNew();
    SaveAndLoad::Instance()->LoadFromString("");
    EXPECT_TRUE(SaveAndLoad::errorOccur);
    // TakeNew hands out only the lines written since its last call; the call above drops those
    // from before this load.
    EXPECT_EQ(engine->log().TakeNew(), std::vector<std::string>{"load error"});

    // "%": fails at position 0 with the failure's message, then "load error111".
    SaveAndLoad::errorOccur = false;
    SaveAndLoad::Instance()->LoadFromString("%");
    auto lines = engine->log().TakeNew();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("position 0"), std::string::npos);
    EXPECT_EQ(lines[1], "load error111");
    EXPECT_TRUE(SaveAndLoad::errorOccur);

    // Ends after position 110: everything up to the install flags loads, the tutorial keeps its values.
    std::string cut;
    // Positions 0 to 110 make 111 values, which end with the fourth install flag and leave out the
    // two tutorial flags. The gold is replaced by 5 to tell this load from the filled profile.
    for (int i = 0; i <= 110; ++i) {
        cut += i == 0 ? std::string("5") : pieces[static_cast<std::size_t>(i)];
        cut += '%';
    }
    // The full text holds true for both tutorial flags, so a first flag that stays false shows
    // that it was not touched.
    p.tutorial = {false, true};
    p.currentGold = 0;
    SaveAndLoad::Instance()->LoadFromString(cut);
    EXPECT_EQ(p.currentGold, 5);
    EXPECT_EQ(p.inhouseInstalled, (std::array<bool, 4>{true, false, true, false}));
    EXPECT_EQ(p.tutorial, (std::array<bool, 2>{false, true}));
    EXPECT_EQ(engine->log().TakeNew().back(), "load error111");

    // A bad piece in the middle: the pieces before it are taken.
    auto bad = pieces;
    // Position 3 is gateLevel. Loading writes values as it goes and does not take them back, so
    // the hat at position 1 becomes 41 while gateLevel keeps the 0 set below.
    bad[3] = "x";
    std::string text;
    // Stops before the empty last piece, which would otherwise add a second percent sign at the
    // end.
    for (std::size_t i = 0; i + 1 < bad.size(); ++i) {
        text += bad[i];
        text += '%';
    }
    p.wearHatNumber = -1;
    p.gateLevel = 0;
    SaveAndLoad::Instance()->LoadFromString(text);
    EXPECT_EQ(p.wearHatNumber, 41);
    EXPECT_EQ(p.gateLevel, 0);
}

// A profile from elsewhere (the cloud folder, a copied file) holding a value nobody could have
// played to is refused whole, from the save string and from the keys alike, and the value is
// named in the log; the profile in memory keeps every value it had.
TEST_F(Save, AProfileWithAnImpossibleValueIsRefusedWhole) {
    struct Case {
        int position;
        const char* key;
        const char* text;  // as the save string holds it
        std::function<void(PreferencesStore&)> write;
    };
    const Case cases[] = {
        {0, "0", "NaN", [](PreferencesStore& st) { st.SetDouble("0", std::nan("")); }},
        {0, "0", "Infinity", [](PreferencesStore& st) { st.SetDouble("0", HUGE_VAL); }},
        {0, "0", "-Infinity", [](PreferencesStore& st) { st.SetDouble("0", -HUGE_VAL); }},
        {0, "0", "1.7E+308", [](PreferencesStore& st) { st.SetDouble("0", 1.7e308); }},
        {0, "0", "-5", [](PreferencesStore& st) { st.SetDouble("0", -5); }},
        {1, "1", "2147483647", [](PreferencesStore& st) { st.SetInt("1", 2147483647); }},
        {1, "1", "-2147483648", [](PreferencesStore& st) { st.SetInt("1", -2147483647 - 1); }},
        {1, "1", "75", [](PreferencesStore& st) { st.SetInt("1", 75); }},
        {3, "3", "2147483647", [](PreferencesStore& st) { st.SetInt("3", 2147483647); }},
        {3, "3", "-1", [](PreferencesStore& st) { st.SetInt("3", -1); }},
        {2, "2", "NaN", [](PreferencesStore& st) { st.SetFloat("2", std::nanf("")); }},
        {8, "8", "-1", [](PreferencesStore& st) { st.SetFloat("8", -1); }},
        {9, "9", "-3", [](PreferencesStore& st) { st.SetInt("9", -3); }},
        {14, "2upgradeLevel", "2147483647",
         [](PreferencesStore& st) { st.SetInt("2upgradeLevel", 2147483647); }},
        {106, "4consumableItem", "-1", [](PreferencesStore& st) { st.SetInt("4consumableItem", -1); }},
    };
    MakeProfile();
    DataManager& p = *DataManager::Instance();
    SaveAndLoad& sl = *SaveAndLoad::Instance();
    auto Logged = [&](const std::string& part) {
        for (const std::string& line : engine->log().Lines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    };
    FillProfile(p);
    const auto good = Split(sl.GetSaveString());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " = " + c.text);
        // Through the save string (the cloud's payload and the device's fallback).
        auto pieces = good;
        pieces[static_cast<std::size_t>(c.position)] = c.text;
        std::string text;
        for (std::size_t i = 0; i + 1 < pieces.size(); ++i) text += pieces[i] + "%";
        p.currentGold = 7;
        p.gateLevel = 1;
        SaveAndLoad::errorOccur = false;
        engine->log().Clear();
        sl.LoadFromString(text);
        EXPECT_TRUE(SaveAndLoad::errorOccur);
        EXPECT_TRUE(Logged("position " + std::to_string(c.position) + " (" + c.key + ") is out of range"));
        EXPECT_TRUE(engine->log().Contains("load error111"));
        EXPECT_EQ(p.currentGold, 7);
        EXPECT_EQ(p.gateLevel, 1);

        // Through the keys: refused, and the (good) save string is used instead.
        FillProfile(p);
        sl.SaveData();
        c.write(store);
        p.currentGold = 0;
        engine->log().Clear();
        sl.LoadData();
        EXPECT_TRUE(Logged(std::string("The value under key \"") + c.key + "\" is out of range"));
        EXPECT_EQ(p.currentGold, 123456.75);
        EXPECT_EQ(p.gateLevel, 3);
        EXPECT_EQ(p.wearHatNumber, 41);
    }
}

TEST_F(Save, KeysHoldTheFieldsAndLoadPrefersThem) {
    MakeProfile();
    DataManager& p = *DataManager::Instance();
    FillProfile(p);
    SaveAndLoad::errorOccur = false;
    SaveAndLoad::Instance()->SaveData();
    // Single fields use a plain number as key; an array element uses its index followed by the
    // field name, so "14upgradeLevel" is the fifteenth level, 15.
    EXPECT_EQ(store.GetDouble("0"), 123456.75);
    EXPECT_EQ(store.GetInt("1"), 41);
    EXPECT_EQ(store.GetBool("11"), true);
    EXPECT_EQ(store.GetInt("14upgradeLevel"), 15);
    EXPECT_EQ(store.GetBool("74getNormalHat"), false);
    EXPECT_EQ(store.GetBool("72getNormalHat"), true);
    EXPECT_EQ(store.GetInt("4consumableItem"), 5);
    EXPECT_EQ(store.GetBool("1tutorial"), true);
    EXPECT_EQ(store.GetString("SaveString"), SaveAndLoad::Instance()->GetSaveString());
    EXPECT_GE(store.SaveCount(), 1);
    // A damaged save string does not matter while the keys are there.
    store.SetString("SaveString", "garbage");
    p.currentGold = 0;
    SaveAndLoad::Instance()->LoadData();
    EXPECT_EQ(p.currentGold, 123456.75);
    EXPECT_FALSE(SaveAndLoad::errorOccur);
}

// A key holding a value of another type than its field's is a failed read: it is logged and
// the profile comes from the save string instead (here the string's gold differs from the key's).
TEST_F(Save, AWrongTypedKeyFallsBackToTheSaveString) {
    struct Case {
        const char* key;
        std::function<void(PreferencesStore&)> write;
        const char* logged;
    };
    const Case cases[] = {
        {"3", [](PreferencesStore& st) { st.SetFloat("3", 2.5f); },
         "The value under key \"3\" is a float, not an int."},
        {"4", [](PreferencesStore& st) { st.SetInt("4", 1); },
         "The value under key \"4\" is an int, not a bool."},
        {"0", [](PreferencesStore& st) { st.SetString("0", "12"); },
         "The value under key \"0\" is a text, not a double."},
        {"14upgradeLevel", [](PreferencesStore& st) { st.SetBool("14upgradeLevel", true); },
         "The value under key \"14upgradeLevel\" is a bool, not an int."},
        {"1tutorial", [](PreferencesStore& st) { st.SetDouble("1tutorial", 1); },
         "The value under key \"1tutorial\" is a double, not a bool."},
    };
    MakeProfile();
    DataManager& p = *DataManager::Instance();
    SaveAndLoad& sl = *SaveAndLoad::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        FillProfile(p);
        sl.SaveData();
        p.currentGold = 999;
        store.SetString("SaveString", sl.GetSaveString());
        c.write(store);
        p.currentGold = 0;
        p.gateLevel = 0;
        p.upgradeLevel[14] = 0;
        SaveAndLoad::errorOccur = false;
        engine->log().Clear();
        sl.LoadData();
        EXPECT_TRUE(engine->log().Contains(c.logged)) << c.logged;
        EXPECT_EQ(p.currentGold, 999);
        EXPECT_EQ(p.gateLevel, 3);
        EXPECT_EQ(p.upgradeLevel[14], 15);
        EXPECT_TRUE(p.tutorial[1]);
        EXPECT_FALSE(SaveAndLoad::errorOccur);
    }
    // With no usable save string either, the failure is reported as a load error.
    store.SetFloat("3", 2.5f);
    store.SetString("SaveString", "");
    sl.LoadData();
    EXPECT_TRUE(SaveAndLoad::errorOccur);
}

// The quit button (ExitGame) and closing the window write the time stamp; the profile is saved
// only when no run is in progress. A run that is quit loses what it gained.
TEST_F(Save, AQuitSavesTheProfileOnlyOutsideARun) {
    struct Case {
        const char* name;
        bool inRun;
        bool byWindowClose;
    };
    const Case cases[] = {{"quit button in the lobby", false, false},
                          {"window closed in the lobby", false, true},
                          {"quit during a run", true, false},
                          {"window closed during a run", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.DeleteAll();
        ResetEngine();
        MakeProfile();
        // The lobby's depot is in the scene: its timer counts up to the stamp written now.
        engine->CreateObject("IAPManager");
        DataManager& p = *DataManager::Instance();
        p.currentGold = 100;
        SaveAndLoad::Instance()->SaveData();
        GameManager::gameStart = c.inRun;
        p.currentGold = 500;
        p.doubleGoldClaimed = true;
        clock.AdvanceSeconds(60);
        if (c.byWindowClose) {
            engine->RaiseApplicationQuit();
        } else {
            SaveAndLoad::Instance()->ExitGame();
        }
        ASSERT_TRUE(store.HasKey("sysString"));
        EXPECT_EQ(ParseInt64(store.GetString("sysString")).value_or(0) & 0x3FFFFFFFFFFFFFFF,
                  clock.NowUtcTicks());
        EXPECT_EQ(store.GetDouble("0"), c.inRun ? 100 : 500);
        EXPECT_EQ(store.GetBool("10"), !c.inRun);
        EXPECT_EQ(Split(store.GetString("SaveString"))[0], c.inRun ? "100" : "500");
    }
}

TEST_F(Save, FirstStartFindsNothingAndSetsTheErrorFlag) {
    MakeProfile();
    EXPECT_TRUE(SaveAndLoad::errorOccur);
    EXPECT_TRUE(engine->log().Contains("load error"));
    EXPECT_EQ(SaveAndLoad::languageNum, 3);
    EXPECT_EQ(DataManager::Instance()->wearHatNumber, -1);
}

TEST_F(Save, TimeAwayIsNeverNegative) {
    MakeProfile();
    SaveAndLoad& sl = *SaveAndLoad::Instance();
    EXPECT_EQ(sl.CalculateDifferenceTime(), 0);  // no time stamp yet
    sl.SaveTimeData();
    auto stamp = ParseInt64(store.GetString("sysString"));
    ASSERT_TRUE(stamp);
    EXPECT_LT(*stamp, 0);  // local kind: the top bit is set
    clock.AdvanceSeconds(90.5);
    EXPECT_NEAR(sl.CalculateDifferenceTime(), 90.5f, 1e-3);
    // This puts the clock 909.5 s before the stamp; the negative difference is returned as 0.
    clock.AdvanceSeconds(-1000);  // the clock went back
    EXPECT_EQ(sl.CalculateDifferenceTime(), 0);
    // Text that is not a number gives 0, the same as having no stamp.
    store.SetString("sysString", "not a number");
    EXPECT_EQ(sl.CalculateDifferenceTime(), 0);
}

TEST_F(Save, PauseWritesNothingInTheFirstTenSeconds) {
    MakeProfile();
    engine->CreateObject("IAPManager");
    const int before = store.SaveCount();
    engine->RaiseApplicationPause(true);
    EXPECT_EQ(store.SaveCount(), before);
    EXPECT_FALSE(store.HasKey("sysString"));
    StepSeconds(10.5);
    engine->RaiseApplicationPause(true);
    EXPECT_TRUE(store.HasKey("sysString"));
    EXPECT_TRUE(store.HasKey("SaveString"));  // no run: the profile too
}

// Without the depot in the scene (the start scene) nothing counts its timer: pause, resume and quit
// leave the stamp where the depot left it, so the time is taken off when the depot is back.
TEST_F(Save, WithoutADepotTheStampStaysWhereItWas) {
    MakeProfile();
    SaveAndLoad& sl = *SaveAndLoad::Instance();
    sl.SaveTimeData();
    const std::string stamp = store.GetString("sysString");
    engine->RaiseApplicationPause(false);  // the launch resume
    StepSeconds(10.5);
    clock.AdvanceSeconds(100);
    engine->RaiseApplicationPause(true);
    clock.AdvanceSeconds(100);
    engine->RaiseApplicationPause(false);
    sl.ExitGame();
    EXPECT_EQ(store.GetString("sysString"), stamp);
    EXPECT_NEAR(sl.CalculateDifferenceTime(), 200.0f, 0.05);
}

TEST_F(Save, ASecondProfileObjectLeavesTheFirst) {
    MakeProfile();
    DataManager* first = DataManager::Instance();
    first->currentGold = 77;
    MakeProfile();
    Step();
    // After one more frame the second object is gone from the engine, and Instance still names the
    // first.
    EXPECT_EQ(DataManager::Instance(), first);
    EXPECT_EQ(engine->FindObjectsOfType<DataManager>().size(), 1u);
    EXPECT_EQ(first->currentGold, 77);
}

}  // namespace
}  // namespace qv::testing
