#include "persistence/SaveAndLoad.h"

#include <stdexcept>

#include "persistence/DataManager.h"
#include "platform/services/Clock.h"
#include "platform/store/PreferencesStore.h"
#include "presentation/NumberFormat.h"
#include "run/GameManager.h"

namespace qv {

int SaveAndLoad::languageNum = 0;
bool SaveAndLoad::isNotFirst = false;
bool SaveAndLoad::errorOccur = false;
CompRef<SaveAndLoad> SaveAndLoad::instance_;

namespace {
// The date-time binary form with the local kind: bit 63 set, the low 62 bits the UTC ticks.
constexpr uint64_t kLocalKind = 0x8000000000000000ull;
constexpr uint64_t kTicksMask = 0x3FFFFFFFFFFFFFFFull;

constexpr int kUpgradeStart = 12, kHatStart = 27, kConsumableStart = 102, kInhouseStart = 107, kTutorialStart = 111;

struct SaveParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads of the single keys. A key never written reads as the type's default; a key that holds
// a value of another type is a failure of the load, which then falls back to the save string.
struct TypedReader {
    const PreferencesStore& s;
    void Expect(const std::string& key, PreferencesStore::StoredType type) const {
        const PreferencesStore::StoredType held = s.TypeOf(key);
        if (held != type && held != PreferencesStore::StoredType::None)
            throw std::runtime_error("The value under key \"" + key + "\" is " + PreferencesStore::TypeName(held) +
                                     ", not " + PreferencesStore::TypeName(type) + ".");
    }
    int Int(const std::string& key) const {
        Expect(key, PreferencesStore::StoredType::Int);
        return s.GetInt(key);
    }
    float Float(const std::string& key) const {
        Expect(key, PreferencesStore::StoredType::Float);
        return s.GetFloat(key);
    }
    double Double(const std::string& key) const {
        Expect(key, PreferencesStore::StoredType::Double);
        return s.GetDouble(key);
    }
    bool Bool(const std::string& key) const {
        Expect(key, PreferencesStore::StoredType::Bool);
        return s.GetBool(key);
    }
};
}  // namespace

void SaveAndLoad::Describe(TypeBuilder<SaveAndLoad>& t) {
    t.staticField("languageNum", &SaveAndLoad::languageNum)
        .staticField("isNotFirst", &SaveAndLoad::isNotFirst)
        .staticField("errorOccur", &SaveAndLoad::errorOccur)
        .state("isFirst", &SaveAndLoad::isFirst)
        .state("currentDate", &SaveAndLoad::currentDate)
        .state("difference", &SaveAndLoad::difference)
        .state("timeScaleZeroNumber", &SaveAndLoad::timeScaleZeroNumber)
        .method("SaveData", &SaveAndLoad::SaveData)
        .method("LoadData", &SaveAndLoad::LoadData)
        .method("GetSaveString", &SaveAndLoad::GetSaveString)
        .method("LoadFromString", &SaveAndLoad::LoadFromString)
        .method("SaveTimeData", &SaveAndLoad::SaveTimeData)
        .method("CalculateDifferenceTime", &SaveAndLoad::CalculateDifferenceTime)
        .method("ExitGame", &SaveAndLoad::ExitGame)
        .method("TimeScaleStopController", &SaveAndLoad::TimeScaleStopController)
        .method("TimeScaleRestoreController", &SaveAndLoad::TimeScaleRestoreController);
}

PreferencesStore* SaveAndLoad::store() const { return engine().service<PreferencesStore>(); }

DataManager& SaveAndLoad::profile() const {
    DataManager* p = DataManager::Instance();
    if (!p) throw std::logic_error("the profile must exist before SaveAndLoad");
    return *p;
}

void SaveAndLoad::Awake() {
    if (instance_ && instance_.get() != this) {
        engine().Destroy(gameObject());
        return;
    }
    instance_ = CompRef<SaveAndLoad>(this);
    engine().DontDestroyOnLoad(gameObject());
    if (isNotFirst) return;
    LoadData();
    SetLanguage();
    isNotFirst = true;
    CallSupplyTimer();
}

void SaveAndLoad::OnDestroy() {
    if (instance_.get() == this) instance_ = CompRef<SaveAndLoad>();
}

void SaveAndLoad::SetLanguage() { languageNum = 3; }

void SaveAndLoad::CallSupplyTimer() {
    if (GameObject* iap = engine().Find("IAPManager"))
        for (const auto& c : iap->components())
            if (c->Type().FindMethod("InitReduceTimerForSupply")) engine().CallMethod(*c, "InitReduceTimerForSupply");
}

void SaveAndLoad::Commit() {
    if (PreferencesStore* s = store(); s && !s->Save()) engine().log().Write("Error Writing game");
}

// ---- the profile under its keys ----------------------------------------------------------------
void SaveAndLoad::SaveData() {
    PreferencesStore* s = store();
    if (!s) return;
    const DataManager& p = profile();
    s->SetDouble("0", p.currentGold);
    s->SetInt("1", p.wearHatNumber);
    s->SetFloat("2", p.farthestDistance);
    s->SetInt("3", p.gateLevel);
    s->SetBool("4", p.bgmOff);
    s->SetBool("5", p.sfxOff);
    s->SetFloat("6", p.supplyAdsLeftTime);
    s->SetBool("7", p.facebookReward);
    s->SetFloat("8", p.sumOfPlayTime);
    s->SetInt("9", p.playNumber);
    s->SetBool("10", p.doubleGoldClaimed);
    s->SetBool("11", p.reviewPanelOpen);
    for (std::size_t i = 0; i < p.upgradeLevel.size(); ++i) s->SetInt(std::to_string(i) + "upgradeLevel", p.upgradeLevel[i]);
    for (std::size_t i = 0; i < p.getNormalHat.size(); ++i) s->SetBool(std::to_string(i) + "getNormalHat", p.getNormalHat[i]);
    for (std::size_t i = 0; i < p.consumableItem.size(); ++i)
        s->SetInt(std::to_string(i) + "consumableItem", p.consumableItem[i]);
    for (std::size_t i = 0; i < p.inhouseInstalled.size(); ++i)
        s->SetBool(std::to_string(i) + "inhouseInstalled", p.inhouseInstalled[i]);
    for (std::size_t i = 0; i < p.tutorial.size(); ++i) s->SetBool(std::to_string(i) + "tutorial", p.tutorial[i]);
    SaveDataByString();
    Commit();
}

void SaveAndLoad::SaveDataByString() {
    if (PreferencesStore* s = store()) s->SetString("SaveString", GetSaveString());
}

void SaveAndLoad::LoadData() {
    PreferencesStore* s = store();
    if (!s) return;
    if (s->GetString("0").empty()) {
        LoadDataByString();
        return;
    }
    try {
        DataManager& p = profile();
        const TypedReader r{*s};
        p.currentGold = r.Double("0");
        p.wearHatNumber = r.Int("1");
        p.farthestDistance = r.Float("2");
        p.gateLevel = r.Int("3");
        p.bgmOff = r.Bool("4");
        p.sfxOff = r.Bool("5");
        p.supplyAdsLeftTime = r.Float("6");
        p.facebookReward = r.Bool("7");
        p.sumOfPlayTime = r.Float("8");
        p.playNumber = r.Int("9");
        p.doubleGoldClaimed = r.Bool("10");
        p.reviewPanelOpen = r.Bool("11");
        for (std::size_t i = 0; i < p.upgradeLevel.size(); ++i) p.upgradeLevel[i] = r.Int(std::to_string(i) + "upgradeLevel");
        for (std::size_t i = 0; i < p.getNormalHat.size(); ++i) p.getNormalHat[i] = r.Bool(std::to_string(i) + "getNormalHat");
        for (std::size_t i = 0; i < p.consumableItem.size(); ++i)
            p.consumableItem[i] = r.Int(std::to_string(i) + "consumableItem");
        for (std::size_t i = 0; i < p.inhouseInstalled.size(); ++i)
            p.inhouseInstalled[i] = r.Bool(std::to_string(i) + "inhouseInstalled");
        for (std::size_t i = 0; i < p.tutorial.size(); ++i) p.tutorial[i] = r.Bool(std::to_string(i) + "tutorial");
    } catch (const std::exception& e) {
        engine().log().Write(e.what());
        LoadDataByString();
    }
}

void SaveAndLoad::LoadDataByString() {
    PreferencesStore* s = store();
    LoadFromString(s ? s->GetString("SaveString") : std::string());
}

// ---- the save string ---------------------------------------------------------------------------
std::string SaveAndLoad::GetSaveString() const {
    const DataManager& p = profile();
    std::string out;
    auto add = [&out](const std::string& v) {
        out += v;
        out += '%';
    };
    add(FormatDouble(p.currentGold));
    add(std::to_string(p.wearHatNumber));
    add(FormatFloat(p.farthestDistance));
    add(std::to_string(p.gateLevel));
    add(FormatBool(p.bgmOff));
    add(FormatBool(p.sfxOff));
    add(FormatFloat(p.supplyAdsLeftTime));
    add(FormatBool(p.facebookReward));
    add(FormatFloat(p.sumOfPlayTime));
    add(std::to_string(p.playNumber));
    add(FormatBool(p.doubleGoldClaimed));
    add(FormatBool(p.reviewPanelOpen));
    for (int v : p.upgradeLevel) add(std::to_string(v));
    for (bool v : p.getNormalHat) add(FormatBool(v));
    for (int v : p.consumableItem) add(std::to_string(v));
    for (bool v : p.inhouseInstalled) add(FormatBool(v));
    for (bool v : p.tutorial) add(FormatBool(v));
    return out;
}

void SaveAndLoad::LoadFromString(const std::string& savedData) {
    if (savedData.empty()) {
        errorOccur = true;
        engine().log().Write("load error");
        return;
    }
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = savedData.find('%', start);
        pieces.push_back(savedData.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) break;
        start = at + 1;
    }
    DataManager& p = profile();
    auto piece = [&](int pos) -> const std::string& {
        if (pos >= static_cast<int>(pieces.size()))
            throw SaveParseError("The save string ends before position " + std::to_string(pos) + ".");
        return pieces[static_cast<std::size_t>(pos)];
    };
    auto fail = [](int pos, const std::string& text) -> SaveParseError {
        return SaveParseError("Input string was not in a correct format at position " + std::to_string(pos) + ": \"" +
                              text + "\".");
    };
    auto readInt = [&](int pos) {
        auto v = ParseInt(piece(pos));
        if (!v) throw fail(pos, piece(pos));
        return *v;
    };
    auto readFloat = [&](int pos) {
        auto v = ParseFloat(piece(pos));
        if (!v) throw fail(pos, piece(pos));
        return *v;
    };
    auto readBool = [&](int pos) {
        auto v = ParseBool(piece(pos));
        if (!v) throw fail(pos, piece(pos));
        return *v;
    };
    try {
        {
            auto v = ParseDouble(piece(0));
            if (!v) throw fail(0, piece(0));
            p.currentGold = *v;
        }
        p.wearHatNumber = readInt(1);
        p.farthestDistance = readFloat(2);
        p.gateLevel = readInt(3);
        p.bgmOff = readBool(4);
        p.sfxOff = readBool(5);
        p.supplyAdsLeftTime = readFloat(6);
        p.facebookReward = readBool(7);
        p.sumOfPlayTime = readFloat(8);
        p.playNumber = readInt(9);
        p.doubleGoldClaimed = readBool(10);
        p.reviewPanelOpen = readBool(11);
        for (std::size_t i = 0; i < p.upgradeLevel.size(); ++i) p.upgradeLevel[i] = readInt(kUpgradeStart + static_cast<int>(i));
        for (std::size_t i = 0; i < p.getNormalHat.size(); ++i) p.getNormalHat[i] = readBool(kHatStart + static_cast<int>(i));
        for (std::size_t i = 0; i < p.consumableItem.size(); ++i)
            p.consumableItem[i] = readInt(kConsumableStart + static_cast<int>(i));
        for (std::size_t i = 0; i < p.inhouseInstalled.size(); ++i)
            p.inhouseInstalled[i] = readBool(kInhouseStart + static_cast<int>(i));
        for (std::size_t i = 0; i < p.tutorial.size(); ++i) p.tutorial[i] = readBool(kTutorialStart + static_cast<int>(i));
    } catch (const SaveParseError& e) {
        engine().log().Write(e.what());
        engine().log().Write("load error111");
        errorOccur = true;
    }
}

// ---- time bookkeeping --------------------------------------------------------------------------
void SaveAndLoad::SaveTimeData() {
    PreferencesStore* s = store();
    Clock* clock = engine().service<Clock>();
    if (!s || !clock) return;
    uint64_t binary = (static_cast<uint64_t>(clock->NowUtcTicks()) & kTicksMask) | kLocalKind;
    s->SetString("sysString", std::to_string(static_cast<int64_t>(binary)));
    Commit();
}

float SaveAndLoad::CalculateDifferenceTime() {
    PreferencesStore* s = store();
    Clock* clock = engine().service<Clock>();
    if (!s || !clock || !s->HasKey("sysString")) return 0;
    auto stamp = ParseInt64(s->GetString("sysString"));
    if (!stamp) {
        // Only SaveTimeData writes this key; an unreadable value counts as no time away.
        engine().log().Write("Unreadable time stamp");
        return 0;
    }
    int64_t storedUtc = static_cast<int64_t>(static_cast<uint64_t>(*stamp) & kTicksMask);
    currentDate = clock->NowUtcTicks();
    difference = static_cast<double>(currentDate - storedUtc) / static_cast<double>(Clock::kTicksPerSecond);
    return difference > 0 ? static_cast<float>(difference) : 0.0f;
}

// ---- pause, resume, quit -----------------------------------------------------------------------
void SaveAndLoad::OnApplicationPause(bool paused) {
    const bool settled = engine().time().time > 10.0;
    if (paused) {
        if (settled) {
            SaveTimeData();
            if (!GameManager::gameStart) SaveData();
        }
        return;
    }
    if (!isFirst && settled) {
        CallSupplyTimer();
        SaveTimeData();
    }
    isFirst = false;
}

void SaveAndLoad::ExitGame() {
    exiting_ = true;
    SaveTimeData();
    // During a run only the time stamp is written: what the run gained reaches storage at its
    // restart (or a box reveal, or an ad reward), so a run that is quit loses its gold.
    if (!GameManager::gameStart) SaveData();
    engine().RequestQuit();
}

void SaveAndLoad::OnApplicationQuit() {
    // Closing the window runs the same path as the quit button.
    if (exiting_) return;
    exiting_ = true;
    SaveTimeData();
    if (!GameManager::gameStart) SaveData();
}

// ---- the pause counter -------------------------------------------------------------------------
void SaveAndLoad::TimeScaleStopController() {
    ++timeScaleZeroNumber;
    engine().SetTimeScale(0);
}

void SaveAndLoad::TimeScaleRestoreController() {
    --timeScaleZeroNumber;
    engine().SetTimeScale(timeScaleZeroNumber <= 0 ? 1.0f : 0.0f);
}

}  // namespace qv
