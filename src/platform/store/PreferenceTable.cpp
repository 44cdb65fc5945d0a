/*
 * Holds typed values under text keys and reads them back either by exact type or as text. The
 * typed getters share one lookup that never converts, so an int 3 read through GetDouble gives the
 * default. GetString goes through ToText instead, which formats whichever alternative the value
 * holds. Floating values are laid out from their shortest round-trip digits, so the text depends
 * on whether a float or a double was stored.
 */
#include "platform/store/PreferenceTable.h"

#include <charconv>
#include <cmath>
#include <type_traits>

namespace qv {

namespace {

template <typename T>
T GetAs(const PreferenceTable& table, std::string_view key, T defaultValue) {
    const PreferenceValue* value = table.Find(key);
    if (value == nullptr) return defaultValue;
    if (const T* typed = std::get_if<T>(value)) return *typed;
    return defaultValue;
}

// The shortest digits that read back to the same value, laid out like the general format:
// exponent form when the decimal exponent is below -4 or at least the type's usual precision
// (15 for double, 7 for float), plain decimals otherwise. No digit is ever invented.
template <typename T>
std::string FloatingText(T number) {
    // The longest double in this form, such as -2.2250738585072014e-308, takes 24 characters, so
    // the conversion cannot run out of room.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::scientific);
    const std::string scientific(buffer, result.ptr);
    // Infinities and NaN come out as words with no exponent, which the digit parsing below could
    // not handle.
    if (!std::isfinite(number)) return scientific;

    const std::size_t e = scientific.find('e');
    const bool negative = scientific[0] == '-';
    std::string digits;
    for (std::size_t i = negative ? 1 : 0; i < e; ++i) {
        if (scientific[i] != '.') digits.push_back(scientific[i]);
    }
    int exponent = 0;
    // from_chars accepts a minus sign but not a plus, so a '+' has to be stepped over.
    std::from_chars(scientific.data() + e + (scientific[e + 1] == '+' ? 2 : 1),
                    scientific.data() + scientific.size(), exponent);
    const int precision = std::is_same_v<T, float> ? 7 : 15;
    if (exponent < -4 || exponent >= precision) return scientific;

    std::string text = negative ? "-" : "";
    if (exponent < 0) {
        // 0.00012 arrives as 1.2e-04: exponent -4 gives three zeros before the digits 12.
        text += "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else {
        const std::size_t whole = static_cast<std::size_t>(exponent) + 1;
        // 1500 arrives as 1.5e+03: the digits 15 are filled up to four places. Whole numbers get
        // no point, so 2.0 reads as "2".
        if (digits.size() <= whole) {
            text += digits + std::string(whole - digits.size(), '0');
        } else {
            // 12.5 arrives as 1.25e+01: two of the digits 125 go before the point.
            text += digits.substr(0, whole) + "." + digits.substr(whole);
        }
    }
    return text;
}

}  // namespace

void PreferenceTable::Set(std::string_view key, PreferenceValue value) {
    auto found = entries_.find(key);
    if (found != entries_.end()) {
        // Replaces the whole variant, so the key also takes on the type of the new value.
        found->second = std::move(value);
    } else {
        entries_.emplace(std::string(key), std::move(value));
    }
}

// The pointer refers into the map: it survives writes to other keys, but not Erase or Clear.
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
                return v ? "True" : "False";
            } else if constexpr (std::is_same_v<T, std::int32_t>) {
                return std::to_string(v);
            } else {
                return FloatingText(v);
            }
        },
        value);
}

}  // namespace qv
