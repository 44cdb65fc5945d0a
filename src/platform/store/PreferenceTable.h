#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace qv {

// One stored value; the alternative is the type it was written with.
using PreferenceValue = std::variant<std::int32_t, float, double, bool, std::string>;

// The in-memory typed table behind every preferences store, so the file store and the test
// double share one set of read and conversion rules (see PreferencesStore).
class PreferenceTable {
  public:
    using EntryMap = std::map<std::string, PreferenceValue, std::less<>>;

    void Set(std::string_view key, PreferenceValue value);
    const PreferenceValue* Find(std::string_view key) const;
    bool Has(std::string_view key) const { return Find(key) != nullptr; }
    void Erase(std::string_view key);
    void Clear() { entries_.clear(); }

    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const;
    float GetFloat(std::string_view key, float defaultValue) const;
    double GetDouble(std::string_view key, double defaultValue) const;
    bool GetBool(std::string_view key, bool defaultValue) const;
    std::string GetString(std::string_view key, std::string_view defaultValue) const;

    const EntryMap& Entries() const { return entries_; }
    bool operator==(const PreferenceTable&) const = default;

    // Text form of a value: int in decimal, float and double in the shortest decimal form that
    // reads back to the same value ("." as the point, exponent as e+NN), bool as "True"/"False".
    static std::string ToText(const PreferenceValue& value);

  private:
    EntryMap entries_;
};

}  // namespace qv
