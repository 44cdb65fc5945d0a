#include "persistence/SaveAndLoad.h"

#include <cmath>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "persistence/DataManager.h"
#include "platform/services/Clock.h"
#include "platform/services/HostActivity.h"
#include "platform/services/LanguageSetting.h"
#include "platform/store/PreferencesStore.h"
#include "presentation/NumberFormat.h"
#include "run/GameManager.h"

namespace qv {

int SaveAndLoad::languageNum = 0;
// Static, so it outlives the object: a SaveAndLoad created later does not load again over the
// progress in memory.
bool SaveAndLoad::isNotFirst = false;
// Raised by LoadFromString and left set until GPGSManager has acted on it.
bool SaveAndLoad::errorOccur = false;
CompRef<SaveAndLoad> SaveAndLoad::instance_;

namespace {
// The date-time binary form with the local kind: bit 63 set, the low 62 bits the UTC ticks.
constexpr uint64_t kLocalKind = 0x8000000000000000ull;
// Drops bits 62 and 63, which leaves the bare ticks when a stamp is read back.
constexpr uint64_t kTicksMask = 0x3FFFFFFFFFFFFFFFull;

// A type of its own lets LoadFromString catch unreadable text alone; any other exception goes on
// to its caller.
struct SaveParseError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// ---- the profile layout ------------------------------------------------------------------------
// How each value is written under its key and in the save string.
enum class Format { Double, Int, Float, Bool };

// Ties each format to one C++ type, which the storing and writing helpers take and ProfileField
// checks its member against.
template <Format F>
struct FormatType;
template <>
struct FormatType<Format::Double> {
    using type = double;
};
template <>
struct FormatType<Format::Int> {
    using type = int;
};
template <>
struct FormatType<Format::Float> {
    using type = float;
};
template <>
struct FormatType<Format::Bool> {
    using type = bool;
};

// A plain member counts as a list of one, so the loops treat single values and arrays alike.
template <class M>
struct ListOf {
    using Element = M;
    static constexpr int count = 1;
};
// For std::array<int, 15> the element is int and the count 15.
template <class E, std::size_t N>
struct ListOf<std::array<E, N>> {
    using Element = E;
    static constexpr int count = static_cast<int>(N);
};

// One profile field: a single value under `key`, or a list with the keys "<index><key>"; its
// values sit in the save string from `position` on, one per value.
template <Format F, class M>
struct ProfileField {
    static constexpr Format format = F;
    using Element = typename ListOf<M>::Element;
    static constexpr int count = ListOf<M>::count;
    // For a plain member the element is the member's own type, so this is true for arrays alone.
    static constexpr bool isList = !std::is_same_v<M, Element>;
    static_assert(std::is_same_v<Element, typename FormatType<F>::type>,
                  "the format must match the field's type");

    std::string_view key;
    int position;
    M DataManager::*member;
    // The values a profile may hold (bools: any); a number outside, NaN or an infinity is a
    // profile nobody could have played to, and the whole profile is refused.
    double least = 0;
    double most = 0;

    bool InRange(const Element& v) const {
        if constexpr (std::is_same_v<Element, bool>) {
            return true;
        } else {
            const double d = static_cast<double>(v);
            return std::isfinite(d) && d >= least && d <= most;
        }
    }

    // The list "tutorial" gives "0tutorial" and "1tutorial"; a single field ignores the index, so
    // "10" stays "10".
    std::string KeyAt(int i) const {
        return isList ? std::to_string(i) + std::string(key) : std::string(key);
    }
    // The branch must be chosen at compile time, because a plain member such as a double has no
    // subscript and the other branch would not compile.
    Element& At(DataManager& p, int i) const {
        if constexpr (isList)
            return (p.*member)[static_cast<std::size_t>(i)];
        else
            return p.*member;
    }
    const Element& At(const DataManager& p, int i) const {
        if constexpr (isList)
            return (p.*member)[static_cast<std::size_t>(i)];
        else
            return p.*member;
    }
};

template <Format F, class M>
constexpr ProfileField<F, M> Entry(std::string_view key, int position, M DataManager::*member,
                                   double least = 0, double most = 0) {
    return {key, position, member, least, most};
}

// Bounds far above any career (the gate table has a handful of gates, an upgrade row a few dozen
// levels), yet low enough that no loop over them runs away and no sum overflows.
constexpr double kMostGold = 1e15;           // whole numbers stay exact in a double
constexpr double kMostSeconds = 1e10;        // about 300 years
constexpr double kMostDistanceMetres = 1e9;  // far beyond any run
constexpr double kMostGate = 1000;
constexpr double kMostUpgradeLevel = 1000;
constexpr double kMostItems = 1e6;
constexpr double kMostHat = 74;  // the last of the getNormalHat flags; -1 wears none

// The profile's one layout: field, preference key, save-string position and format.
constexpr auto kProfileLayout = std::make_tuple(
    Entry<Format::Double>("0", 0, &DataManager::currentGold, 0, kMostGold),
    Entry<Format::Int>("1", 1, &DataManager::wearHatNumber, -1, kMostHat),
    Entry<Format::Float>("2", 2, &DataManager::farthestDistance, 0, kMostDistanceMetres),
    Entry<Format::Int>("3", 3, &DataManager::gateLevel, 0, kMostGate),
    Entry<Format::Bool>("4", 4, &DataManager::bgmOff), Entry<Format::Bool>("5", 5, &DataManager::sfxOff),
    Entry<Format::Float>("6", 6, &DataManager::supplyAdsLeftTime, -kMostSeconds, kMostSeconds),
    Entry<Format::Bool>("7", 7, &DataManager::facebookReward),
    Entry<Format::Float>("8", 8, &DataManager::sumOfPlayTime, 0, kMostSeconds),
    Entry<Format::Int>("9", 9, &DataManager::playNumber, 0, 2147483647.0),
    Entry<Format::Bool>("10", 10, &DataManager::doubleGoldClaimed),
    Entry<Format::Bool>("11", 11, &DataManager::reviewPanelOpen),
    Entry<Format::Int>("upgradeLevel", 12, &DataManager::upgradeLevel, 0, kMostUpgradeLevel),
    Entry<Format::Bool>("getNormalHat", 27, &DataManager::getNormalHat),
    Entry<Format::Int>("consumableItem", 102, &DataManager::consumableItem, 0, kMostItems),
    Entry<Format::Bool>("inhouseInstalled", 107, &DataManager::inhouseInstalled),
    Entry<Format::Bool>("tutorial", 111, &DataManager::tutorial));

static_assert(
    std::tuple_size_v<std::remove_reference_t<decltype(std::declval<DataManager&>().getNormalHat)>> ==
        kMostHat + 1,
    "the worn hat's bound is the last hat");

// The loops receive each field as a const reference, which has to be stripped before its static
// format can be named.
template <class Field>
constexpr Format FormatOf = std::remove_cvref_t<Field>::format;

// Calls f once per field in table order, an order GetSaveString relies on. Each field has a type
// of its own, so f must be a generic lambda.
template <class F>
void ForEachProfileField(F&& f) {
    std::apply([&](const auto&... field) { (f(field), ...); }, kProfileLayout);
}

// The save string holds every value once, in table order, with no gaps: each field starts where
// the one before it ends, so a list that grows moves everything after it, and the check says so.
constexpr bool PositionsFollowOn() {
    int next = 0;
    bool ok = true;
    std::apply([&](const auto&... field) { ((ok = ok && field.position == next, next += field.count), ...); },
               kProfileLayout);
    // Twelve single values fill positions 0 to 11; the lists of 15, 75, 5, 4 and 2 then start at
    // 12, 27, 102, 107 and 111, and the end comes to 113.
    return ok && next == SaveAndLoad::kSaveStringValues;
}
static_assert(PositionsFollowOn(),
              "save-string positions must follow on from 0 and end at kSaveStringValues");

// The setter fixes the type stored under the key, and Fetch later insists on that same type.
template <Format F>
void Store(PreferencesStore& s, const std::string& key, const typename FormatType<F>::type& v) {
    if constexpr (F == Format::Double)
        s.SetDouble(key, v);
    else if constexpr (F == Format::Int)
        s.SetInt(key, v);
    else if constexpr (F == Format::Float)
        s.SetFloat(key, v);
    else
        s.SetBool(key, v);
}

// A key never written reads as the type's default; a key that holds a value of another type is
// a failure of the load, which then falls back to the save string.
void Expect(const PreferencesStore& s, const std::string& key, PreferencesStore::StoredType type) {
    const PreferencesStore::StoredType held = s.TypeOf(key);
    if (held != type && held != PreferencesStore::StoredType::None)
        throw std::runtime_error("The value under key \"" + key + "\" is " +
                                 PreferencesStore::TypeName(held) + ", not " +
                                 PreferencesStore::TypeName(type) + ".");
}

// The type is checked before the value is read, so a mismatch throws instead of yielding a
// converted number.
template <Format F>
typename FormatType<F>::type Fetch(const PreferencesStore& s, const std::string& key) {
    using Stored = PreferencesStore::StoredType;
    if constexpr (F == Format::Double) {
        Expect(s, key, Stored::Double);
        return s.GetDouble(key);
    } else if constexpr (F == Format::Int) {
        Expect(s, key, Stored::Int);
        return s.GetInt(key);
    } else if constexpr (F == Format::Float) {
        Expect(s, key, Stored::Float);
        return s.GetFloat(key);
    } else {
        Expect(s, key, Stored::Bool);
        return s.GetBool(key);
    }
}

// Whatever this produces must be accepted by Read for the same format, or a saved profile would
// not load again.
template <Format F>
std::string Write(const typename FormatType<F>::type& v) {
    if constexpr (F == Format::Double)
        return FormatDouble(v);
    else if constexpr (F == Format::Int)
        return std::to_string(v);
    else if constexpr (F == Format::Float)
        return FormatFloat(v);
    else
        return FormatBool(v);
}

// The result is empty when the text does not parse; LoadFromString turns that into an error naming
// the position.
template <Format F>
auto Read(const std::string& text) {
    if constexpr (F == Format::Double)
        return ParseDouble(text);
    else if constexpr (F == Format::Int)
        return ParseInt(text);
    else if constexpr (F == Format::Float)
        return ParseFloat(text);
    else
        return ParseBool(text);
}
}  // namespace

QV_DEFINE_FIELDS(SaveAndLoad);

PreferencesStore* SaveAndLoad::store() const { return engine().service<PreferencesStore>(); }

// Throws when no DataManager is awake, so callers can use the reference without a check.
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
    // The profile in memory is newer than the stored one by now, so a later instance must not
    // reload it.
    if (isNotFirst) return;
    LoadData();
    SetLanguage();
    // A language the player chose (the desktop's settings file or command line) goes over the
    // default; the save string does not hold it.
    if (const LanguageSetting* chosen = engine().service<LanguageSetting>())
        if (auto language = chosen->Chosen()) languageNum = *language;
    isNotFirst = true;
    CallSupplyTimer();
}

void SaveAndLoad::OnDestroy() {
    if (instance_.get() == this) instance_ = CompRef<SaveAndLoad>();
}

// The starting language is 3, the number for which LeaderboardButton uses chsLabel; a chosen
// language replaces it straight afterwards in Awake.
void SaveAndLoad::SetLanguage() { languageNum = 3; }

bool SaveAndLoad::CallSupplyTimer() {
    GameObject* iap = engine().Find("IAPManager");
    if (!iap) return false;
    for (const auto& c : iap->components())
        if (c->Type().FindMethod("InitReduceTimerForSupply"))
            engine().CallMethod(*c, "InitReduceTimerForSupply");
    return true;
}

// The time stamp marks the moment up to which the depot's timer has counted. With no depot in the
// scene (the start scene) nothing counts, so the stamp stays where the depot left it and the depot
// takes the whole time off when it is back.
void SaveAndLoad::SaveTimeDataWhereCounted() {
    if (engine().Find("IAPManager")) SaveTimeData();
}

// A failed write is only logged; the values stay set in the store object for the next Commit to
// try again.
void SaveAndLoad::Commit() {
    if (PreferencesStore* s = store(); s && !s->Save()) engine().log().Write("Error Writing game");
}

// ---- the profile under its keys ----------------------------------------------------------------
void SaveAndLoad::SaveData() {
    PreferencesStore* s = store();
    if (!s) return;
    const DataManager& p = profile();
    ForEachProfileField([&](const auto& f) {
        for (int i = 0; i < f.count; ++i) Store<FormatOf<decltype(f)>>(*s, f.KeyAt(i), f.At(p, i));
    });
    // The string goes in before the one Commit, so the fallback copy holds the same profile as the
    // keys.
    SaveDataByString();
    Commit();
}

// Sets the value in the store only; the caller has to Commit.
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
        // Every value is checked before any is taken: a profile with one impossible value is
        // refused whole, and the save string is tried instead.
        ForEachProfileField([&](const auto& f) {
            for (int i = 0; i < f.count; ++i) {
                const auto v = Fetch<FormatOf<decltype(f)>>(*s, f.KeyAt(i));
                if (!f.InRange(v))
                    throw std::runtime_error("The value under key \"" + f.KeyAt(i) +
                                             "\" is out of range: " + Write<FormatOf<decltype(f)>>(v) + ".");
            }
        });
        DataManager& p = profile();
        ForEachProfileField([&](const auto& f) {
            for (int i = 0; i < f.count; ++i) f.At(p, i) = Fetch<FormatOf<decltype(f)>>(*s, f.KeyAt(i));
        });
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
    // The separator follows the last value too, so the text ends in '%'.
    auto add = [&out](const std::string& v) {
        out += v;
        out += '%';
    };
    ForEachProfileField([&](const auto& f) {
        for (int i = 0; i < f.count; ++i) add(Write<FormatOf<decltype(f)>>(f.At(p, i)));
    });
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
        return SaveParseError("Input string was not in a correct format at position " + std::to_string(pos) +
                              ": \"" + text + "\".");
    };
    try {
        // A text from anywhere (the device, the cloud folder) holding one impossible value is
        // refused whole, before anything is taken from it. Checking stops at the first piece that
        // does not parse: the load below fails there as it always did.
        bool parsed = true;
        ForEachProfileField([&](const auto& f) {
            for (int i = 0; parsed && i < f.count; ++i) {
                const int pos = f.position + i;
                if (pos >= static_cast<int>(pieces.size())) {
                    parsed = false;
                    break;
                }
                auto v = Read<FormatOf<decltype(f)>>(pieces[static_cast<std::size_t>(pos)]);
                if (!v) {
                    parsed = false;
                    break;
                }
                if (!f.InRange(*v)) {
                    std::string text = pieces[static_cast<std::size_t>(pos)];
                    if (text.size() > 40) text = text.substr(0, 40) + "...";
                    throw SaveParseError("The save string value at position " + std::to_string(pos) + " (" +
                                         f.KeyAt(i) + ") is out of range: \"" + text + "\".");
                }
            }
        });
        ForEachProfileField([&](const auto& f) {
            for (int i = 0; i < f.count; ++i) {
                const int pos = f.position + i;
                auto v = Read<FormatOf<decltype(f)>>(piece(pos));
                if (!v) throw fail(pos, piece(pos));
                f.At(p, i) = *v;
            }
        });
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
    // Bit 63 makes the signed number negative: 5 ticks are written as -9223372036854775803, and
    // masking that value gives 5 again.
    uint64_t binary = (static_cast<uint64_t>(clock->NowUtcTicks()) & kTicksMask) | kLocalKind;
    s->SetString("sysString", std::to_string(static_cast<int64_t>(binary)));
    Commit();
}

// Seconds since the last stamp, or 0 when there is none to compare with. The stamp itself is not
// moved, so a second call measures from the same moment.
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
    // The ticks are subtracted as integers first, because values this large would lose precision
    // as doubles.
    difference = static_cast<double>(currentDate - storedUtc) / static_cast<double>(Clock::kTicksPerSecond);
    // A clock set back gives a negative difference: a stamp 30 s ahead leaves -30 in the field,
    // and the caller gets 0.
    return difference > 0 ? static_cast<float>(difference) : 0.0f;
}

// ---- pause, resume, quit -----------------------------------------------------------------------
void SaveAndLoad::OnApplicationPause(bool paused) {
    const bool settled = engine().time().time > 10.0;
    if (paused) {
        if (settled) {
            SaveTimeDataWhereCounted();
            if (!GameManager::gameStart) SaveData();
        }
        return;
    }
    if (!isFirst && settled && CallSupplyTimer()) SaveTimeData();
    isFirst = false;
}

void SaveAndLoad::ExitGame() {
    exiting_ = true;
    SaveTimeDataWhereCounted();
    // During a run only the time stamp is written: what the run gained reaches storage at its
    // restart (or a box reveal, or an ad reward), so a run that is quit loses its gold.
    if (!GameManager::gameStart) SaveData();
    // The host ends the application; without one the program's loop stops after the frame.
    if (HostActivity* host = engine().service<HostActivity>())
        host->Quit();
    else
        engine().RequestQuit();
}

void SaveAndLoad::RestartGame() {
    HostActivity* host = engine().service<HostActivity>();
    if (!host || !host->CanRestart()) {
        ExitGame();
        return;
    }
    exiting_ = true;
    SaveTimeDataWhereCounted();
    if (!GameManager::gameStart) SaveData();
    host->Restart();
}

void SaveAndLoad::OnApplicationQuit() {
    // Closing the window runs the same path as the quit button.
    if (exiting_) return;
    exiting_ = true;
    SaveTimeDataWhereCounted();
    if (!GameManager::gameStart) SaveData();
}

// ---- the pause counter -------------------------------------------------------------------------
void SaveAndLoad::TimeScaleStopController() {
    // Counts the pauses in force, so that overlapping ones do not end each other; every stop needs
    // its own restore.
    ++timeScaleZeroNumber;
    engine().SetTimeScale(0);
}

void SaveAndLoad::ReleaseAllPauses() {
    timeScaleZeroNumber = 0;
    engine().SetTimeScale(1);
}

void SaveAndLoad::TimeScaleRestoreController() {
    --timeScaleZeroNumber;
    // After two stops the first restore leaves a count of 1 and time stays at 0; the second brings
    // it to 0 and time runs at 1 again.
    engine().SetTimeScale(timeScaleZeroNumber <= 0 ? 1.0f : 0.0f);
}

}  // namespace qv
