/*
 * Holds typed values by key and reads them back. The number and bool getters go through GetAs and
 * demand the stored type, while GetString accepts every type by turning it into text with ToText.
 */
#include "platform/PreferenceTable.h"

#include <charconv>
#include <type_traits>

namespace qv {

namespace {

template <typename T>
T GetAs(const PreferenceTable& table, std::string_view key, T defaultValue) {
  const PreferenceValue* value = table.Find(key);
  if (value == nullptr) return defaultValue;
  // No conversion: an int 5 read with GetFloat yields the default, though GetString gives "5".
  if (const T* typed = std::get_if<T>(value)) return *typed;
  return defaultValue;
}

template <typename T>
std::string NumberText(T number) {
  char buffer[64];
  // Without a format, to_chars writes the shortest text that reads back as the same value,
  // whatever the locale; 64 characters hold the longest double.
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
  return std::string(buffer, result.ptr);
}

}  // namespace

void PreferenceTable::Set(std::string_view key, PreferenceValue value) {
  auto found = entries_.find(key);
  if (found != entries_.end()) {
    // A new value may change the key's type, after which the old type's number or bool getter
    // returns its default.
    found->second = std::move(value);
  } else {
    entries_.emplace(std::string(key), std::move(value));
  }
}

const PreferenceValue* PreferenceTable::Find(std::string_view key) const {
  auto found = entries_.find(key);
  return found == entries_.end() ? nullptr : &found->second;
}

void PreferenceTable::Erase(std::string_view key) {
  auto found = entries_.find(key);
  if (found != entries_.end()) entries_.erase(found);
}

std::int32_t PreferenceTable::GetInt(std::string_view key, std::int32_t defaultValue) const {
  return GetAs(*this, key, defaultValue);
}

float PreferenceTable::GetFloat(std::string_view key, float defaultValue) const {
  return GetAs(*this, key, defaultValue);
}

double PreferenceTable::GetDouble(std::string_view key, double defaultValue) const {
  return GetAs(*this, key, defaultValue);
}

bool PreferenceTable::GetBool(std::string_view key, bool defaultValue) const {
  return GetAs(*this, key, defaultValue);
}

std::string PreferenceTable::GetString(std::string_view key, std::string_view defaultValue) const {
  const PreferenceValue* value = Find(key);
  return value == nullptr ? std::string(defaultValue) : ToText(*value);
}

std::string PreferenceTable::ToText(const PreferenceValue& value) {
  return std::visit(
      [](const auto& v) -> std::string {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, std::string>) {
          return v;
        } else if constexpr (std::is_same_v<T, bool>) {
          // bool needs its own branch, as std::to_chars has no usable overload for it.
          return v ? "True" : "False";
        } else {
          return NumberText(v);
        }
      },
      value);
}

}  // namespace qv
