/*
 * Fills a store with values that all derive from one generation number and checks later that they
 * still agree. WriteGeneration and ReadGeneration walk the same ProfileKeys list and pick each
 * value's type from its index, so a change to one needs the same change in the other. A store
 * holding keys of two saves fails at the first key that differs from the generation found in key
 * "0".
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/store/PreferencesStore.h"

namespace qv::test {

// A profile shaped like the game's (the 113 field keys plus "SaveString" and "sysString")
// whose every value carries one generation number, so a reader can tell a complete profile
// of one save from a mix of two.
inline std::vector<std::string> ProfileKeys() {
    std::vector<std::string> keys;
    for (int i = 0; i < 12; ++i) keys.push_back(std::to_string(i));
    // The 12 plain keys and 15 + 75 + 5 + 4 + 2 = 101 array keys make 113, so "SaveString" lands
    // at index 113 and "sysString" at 114. Reordering the list changes the type and value of the
    // keys that move.
    const std::pair<const char*, int> arrays[] = {{"upgradeLevel", 15},
                                                  {"getNormalHat", 75},
                                                  {"consumableItem", 5},
                                                  {"inhouseInstalled", 4},
                                                  {"tutorial", 2}};
    for (const auto& [name, length] : arrays) {
        // The number comes before the name, as in "0upgradeLevel".
        for (int i = 0; i < length; ++i) keys.push_back(std::to_string(i) + name);
    }
    keys.push_back("SaveString");
    keys.push_back("sysString");
    return keys;
}

inline std::string SaveStringOf(int generation) {
    std::string text;
    for (int i = 0; i < 113; ++i) text += std::to_string(generation) + "%";
    return text;
}

inline std::string TextOf(int generation, std::size_t index) {
    // Appended piecewise: g++ 12 at -O3 warns falsely (-Wrestrict) on "literal" + std::string.
    std::string text = "g";
    text += std::to_string(generation);
    text += 'k';
    text += std::to_string(index);
    return text;
}

// Nothing is saved here; that is left to the caller. A keyCount below 115 writes just the front of
// the list, so the two text keys at its end are the first to drop out.
inline void WriteGeneration(PreferencesStore& store, int generation, std::size_t keyCount = 115) {
    const std::vector<std::string> keys = ProfileKeys();
    for (std::size_t i = 0; i < keys.size() && i < keyCount; ++i) {
        const std::string& key = keys[i];
        const int g = generation;
        if (key == "SaveString") {
            store.SetString(key, SaveStringOf(g));
        } else if (key == "sysString") {
            store.SetString(key, std::to_string(638'000'000'000'000'000LL + g * 10'000'000LL));
        } else if (i % 4 == 0) {
            // Generation 2 stores 2000 at index 0 and 2004 at index 4. Indexes stay below 1000, so
            // they never spill into the generation part.
            store.SetInt(key, g * 1000 + static_cast<int>(i));
        } else if (i % 4 == 1) {
            store.SetFloat(key, static_cast<float>(g) + 0.5f);
        } else if (i % 4 == 2) {
            store.SetDouble(key, g * 1.5 + static_cast<double>(i));
        } else {
            store.SetString(key, TextOf(g, i));
        }
    }
}

// The generation every key agrees on, or -1 with the first disagreement in `problem`.
inline int ReadGeneration(const PreferencesStore& store, std::string& problem, std::size_t keyCount = 115) {
    if (!store.HasKey("0")) {
        problem = "key 0 missing";
        return -1;
    }
    // A key "0" that is not an int reads as -1000, giving generation -1; the loop then rejects it,
    // because its own default of -1 is not -1000.
    const int g = store.GetInt("0", -1000) / 1000;
    const std::vector<std::string> keys = ProfileKeys();
    for (std::size_t i = 0; i < keys.size() && i < keyCount; ++i) {
        const std::string& key = keys[i];
        // Presence is tested apart from the value, so a default that happens to match cannot pass
        // for a stored one.
        bool ok = store.HasKey(key);
        if (key == "SaveString") {
            ok = ok && store.GetString(key) == SaveStringOf(g);
        } else if (key == "sysString") {
            ok = ok && store.GetString(key) == std::to_string(638'000'000'000'000'000LL + g * 10'000'000LL);
        } else if (i % 4 == 0) {
            ok = ok && store.GetInt(key, -1) == g * 1000 + static_cast<int>(i);
        } else if (i % 4 == 1) {
            ok = ok && store.GetFloat(key, -1.0f) == static_cast<float>(g) + 0.5f;
        } else if (i % 4 == 2) {
            ok = ok && store.GetDouble(key, -1.0) == g * 1.5 + static_cast<double>(i);
        } else {
            ok = ok && store.GetString(key) == TextOf(g, i);
        }
        if (!ok) {
            problem = "key " + key + " is \"" + store.GetString(key, "<missing>") + "\", not of generation " +
                      std::to_string(g);
            return -1;
        }
    }
    return g;
}

}  // namespace qv::test
