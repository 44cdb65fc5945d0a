#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qv {

// The phone's key-value preferences store: typed values under text keys, kept in memory and
// committed to the device by Save(). A key never written reads as the given default.
//
// Typed getters return the stored value only when it has that type; any other type gives the
// default. GetString is the exception: it returns the text form of whatever the key holds
// (int in decimal, float/double in the shortest form that reads back to the same value,
// bool as "True"/"False"), because the loader reads every key as text to test for presence.
class PreferencesStore {
  public:
    virtual ~PreferencesStore() = default;

    virtual void SetInt(std::string_view key, std::int32_t value) = 0;
    virtual void SetFloat(std::string_view key, float value) = 0;
    virtual void SetDouble(std::string_view key, double value) = 0;
    virtual void SetBool(std::string_view key, bool value) = 0;
    virtual void SetString(std::string_view key, std::string_view value) = 0;

    virtual std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) const = 0;
    virtual float GetFloat(std::string_view key, float defaultValue) const = 0;
    virtual double GetDouble(std::string_view key, double defaultValue) const = 0;
    virtual bool GetBool(std::string_view key, bool defaultValue) const = 0;
    virtual std::string GetString(std::string_view key, std::string_view defaultValue) const = 0;

    std::int32_t GetInt(std::string_view key) const { return GetInt(key, 0); }
    float GetFloat(std::string_view key) const { return GetFloat(key, 0.0f); }
    double GetDouble(std::string_view key) const { return GetDouble(key, 0.0); }
    bool GetBool(std::string_view key) const { return GetBool(key, false); }
    std::string GetString(std::string_view key) const { return GetString(key, ""); }

    // The type a key was last written with; None for a key never written (or deleted).
    enum class StoredType { None, Int, Float, Double, Bool, Text };
    virtual StoredType TypeOf(std::string_view key) const = 0;
    static const char* TypeName(StoredType type);

    virtual bool HasKey(std::string_view key) const = 0;
    virtual void DeleteKey(std::string_view key) = 0;
    virtual void DeleteAll() = 0;

    // Commits the values in memory to the device. Returns false when that failed; the values in
    // memory are kept either way, so a later Save can still succeed.
    virtual bool Save() = 0;
};

inline const char* PreferencesStore::TypeName(StoredType type) {
    switch (type) {
        case StoredType::Int: return "an int";
        case StoredType::Float: return "a float";
        case StoredType::Double: return "a double";
        case StoredType::Bool: return "a bool";
        case StoredType::Text: return "a text";
        case StoredType::None: break;
    }
    return "nothing";
}

}  // namespace qv
