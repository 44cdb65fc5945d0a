/*
 * Runs one set of write, read and delete checks against an in-memory store, a file store and a
 * file store reopened after saving, then tests number formatting and failed saves on their own.
 * The parameterised tests write through store_ and read through the reference Reread() returns,
 * and that call is the one place where the plain and the reopened file kinds differ. Reread() may
 * replace the store, so a reference taken from it holds only until the next call. A table of typed
 * cases pairs each write with its text and with the single typed read, if any, that may succeed.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <random>

#include "platform/desktop/FilePreferencesStore.h"
#include "platform/store/MemoryPreferencesStore.h"
#include "support/TempFolder.h"

namespace qv {
namespace {

// The same read rules must hold for the test double, the file store, and the file store
// reopened from what it saved.
enum class StoreKind { Memory, File, FileReopened };

class PreferencesStoreTest : public ::testing::TestWithParam<StoreKind> {
  protected:
    PreferencesStoreTest() { store_ = Open(); }

    // Both file kinds open the same folder, so a second call sees whatever the first store saved
    // there. A second memory store would start empty, which is why Reread() hands back the
    // existing object for that kind.
    std::unique_ptr<PreferencesStore> Open() {
        if (GetParam() == StoreKind::Memory) return std::make_unique<MemoryPreferencesStore>();
        return std::make_unique<FilePreferencesStore>(folder_.path());
    }

    // The store to read back from: the same object, or a fresh one over the saved file.
    PreferencesStore& Reread() {
        if (GetParam() != StoreKind::FileReopened) return *store_;
        // Saving has to come before the reopen, or the new store would miss the latest writes.
        // This is EXPECT and not ASSERT because ASSERT returns without a value and so cannot be
        // used in a function that returns a reference.
        EXPECT_TRUE(store_->Save());
        // The new store is built first and only then is the old one destroyed, which leaves
        // earlier references to the old store dangling.
        store_ = Open();
        return *store_;
    }

    // Declared before store_ so that it is built first and destroyed last: the folder exists for
    // the whole life of the store that uses it.
    test::TempFolder folder_;
    std::unique_ptr<PreferencesStore> store_;
};

INSTANTIATE_TEST_SUITE_P(AllStores, PreferencesStoreTest,
                         ::testing::Values(StoreKind::Memory, StoreKind::File, StoreKind::FileReopened),
                         [](const auto& test) {
                             // The result becomes part of the test name, so it must be unique and
                             // alphanumeric. A new StoreKind needs its own case, since the default
                             // branch would give it the name FileReopened a second time.
                             switch (test.param) {
                                 case StoreKind::Memory:
                                     return "Memory";
                                 case StoreKind::File:
                                     return "File";
                                 default:
                                     return "FileReopened";
                             }
                         });

// One write to "k" and what each read must then give. At most one of the four optionals is set,
// because a value reads back only as the type last written, or as text.
struct TypedCase {
    const char* name;
    std::function<void(PreferencesStore&)> write;  // writes key "k"
    std::string text;
    // The typed reads; nullopt means the read must return its default (a type mismatch).
    std::optional<std::int32_t> asInt;
    std::optional<float> asFloat;
    std::optional<double> asDouble;
    std::optional<bool> asBool;
};

std::vector<TypedCase> TypedCases() {
    using std::nullopt;
    // Each helper returns a closure that holds its value by copy, so the cases stay usable after
    // this function has returned.
    auto setInt = [](std::int32_t v) { return [v](PreferencesStore& s) { s.SetInt("k", v); }; };
    auto setFloat = [](float v) { return [v](PreferencesStore& s) { s.SetFloat("k", v); }; };
    auto setDouble = [](double v) { return [v](PreferencesStore& s) { s.SetDouble("k", v); }; };
    auto setBool = [](bool v) { return [v](PreferencesStore& s) { s.SetBool("k", v); }; };
    auto setText = [](std::string v) { return [v](PreferencesStore& s) { s.SetString("k", v); }; };
    const auto kMin = std::numeric_limits<std::int32_t>::min();
    const auto kMax = std::numeric_limits<std::int32_t>::max();
    // The number rows pin where text switches to exponent form. A float of seven digits stays
    // plain (1234567) while 16777216 becomes 1.6777216e+07; a double of fifteen digits stays plain
    // while 1e15 becomes 1e+15. On the small side 0.0001 is plain and -0.00001 becomes -1e-05.
    return {
        {"int", setInt(42), "42", 42, nullopt, nullopt, nullopt},
        {"int no hat", setInt(-1), "-1", -1, nullopt, nullopt, nullopt},
        {"int min", setInt(kMin), "-2147483648", kMin, nullopt, nullopt, nullopt},
        {"int max", setInt(kMax), "2147483647", kMax, nullopt, nullopt, nullopt},
        {"float tenth", setFloat(0.1f), "0.1", nullopt, 0.1f, nullopt, nullopt},
        {"float whole", setFloat(1234567.0f), "1234567", nullopt, 1234567.0f, nullopt, nullopt},
        {"float negative", setFloat(-2.5f), "-2.5", nullopt, -2.5f, nullopt, nullopt},
        {"float large", setFloat(1e20f), "1e+20", nullopt, 1e20f, nullopt, nullopt},
        {"float past seven digits", setFloat(16777216.0f), "1.6777216e+07", nullopt, 16777216.0f, nullopt,
         nullopt},
        {"float tiny", setFloat(0.0001f), "0.0001", nullopt, 0.0001f, nullopt, nullopt},
        {"double gold", setDouble(15000.0), "15000", nullopt, nullopt, 15000.0, nullopt},
        {"double zero", setDouble(0.0), "0", nullopt, nullopt, 0.0, nullopt},
        {"double half", setDouble(0.5), "0.5", nullopt, nullopt, 0.5, nullopt},
        {"double tenth", setDouble(0.1), "0.1", nullopt, nullopt, 0.1, nullopt},
        {"double third", setDouble(1.0 / 3), "0.3333333333333333", nullopt, nullopt, 1.0 / 3, nullopt},
        {"double small", setDouble(1e-7), "1e-07", nullopt, nullopt, 1e-7, nullopt},
        {"double just small", setDouble(-0.00001), "-1e-05", nullopt, nullopt, -0.00001, nullopt},
        {"double fifteen digits", setDouble(123456789012345.0), "123456789012345", nullopt, nullopt,
         123456789012345.0, nullopt},
        {"double many digits", setDouble(1234.5678901234567), "1234.5678901234567", nullopt, nullopt,
         1234.5678901234567, nullopt},
        {"double 1e15", setDouble(1e15), "1e+15", nullopt, nullopt, 1e15, nullopt},
        {"double huge", setDouble(1.2345678901234568e+20), "1.2345678901234568e+20", nullopt, nullopt,
         1.2345678901234568e+20, nullopt},
        {"bool true", setBool(true), "True", nullopt, nullopt, nullopt, true},
        {"bool false", setBool(false), "False", nullopt, nullopt, nullopt, false},
        {"text", setText("1%2%3%"), "1%2%3%", nullopt, nullopt, nullopt, nullopt},
        {"text that looks like a number", setText("42"), "42", nullopt, nullopt, nullopt, nullopt},
        {"empty text", setText(""), "", nullopt, nullopt, nullopt, nullopt},
        {"text with zero byte and UTF-8", setText(std::string("a\0b \xEC\x95\x88", 6)),
         std::string("a\0b \xEC\x95\x88", 6), nullopt, nullopt, nullopt, nullopt},
        {"overwritten by another type",
         [](PreferencesStore& s) {
             // The second write must replace the type as well as the value: GetInt has to return
             // its default afterwards, not the old 7.
             s.SetInt("k", 7);
             s.SetString("k", "x");
         },
         "x", nullopt, nullopt, nullopt, nullopt},
        {"text overwritten by bool",
         [](PreferencesStore& s) {
             s.SetString("k", "x");
             s.SetBool("k", true);
         },
         "True", nullopt, nullopt, nullopt, true},
        {"double overwritten by int",
         [](PreferencesStore& s) {
             // The 2.5 must not linger as a double beside the int, so GetDouble is expected to
             // return its default.
             s.SetDouble("k", 2.5);
             s.SetInt("k", 3);
         },
         "3", 3, nullopt, nullopt, nullopt},
    };
}

TEST_P(PreferencesStoreTest, EveryTypeReadsAsItselfAndAsText) {
    for (const TypedCase& c : TypedCases()) {
        SCOPED_TRACE(c.name);
        // One store serves all the rows, and in the reopened kind the previous row is also on
        // disk. Clearing first keeps an old "k" from satisfying the checks of a later row.
        store_->DeleteAll();
        c.write(*store_);
        PreferencesStore& s = Reread();
        EXPECT_TRUE(s.HasKey("k"));
        EXPECT_EQ(s.GetString("k"), c.text);
        EXPECT_EQ(s.GetString("k", "default"), c.text);
        // The defaults -77, -77.5 and -77.25 match no stored value in the table, so a returned
        // default cannot pass for a real read. For the row "int", GetInt gives 42 while GetFloat
        // must give -77.5. The comparisons are exact, so the file must lose no digits.
        EXPECT_EQ(s.GetInt("k", -77), c.asInt.value_or(-77));
        EXPECT_EQ(s.GetFloat("k", -77.5f), c.asFloat.value_or(-77.5f));
        EXPECT_EQ(s.GetDouble("k", -77.25), c.asDouble.value_or(-77.25));
        // A bool default of both values tells "the stored value" from "the default".
        if (c.asBool) {
            EXPECT_EQ(s.GetBool("k", !*c.asBool), *c.asBool);
        } else {
            EXPECT_TRUE(s.GetBool("k", true));
            EXPECT_FALSE(s.GetBool("k", false));
        }
    }
}

TEST_P(PreferencesStoreTest, MissingKeysReadAsZeroOrTheDefault) {
    // An unrelated key makes the store non-empty, so the reads below miss on the key and not
    // merely because nothing was ever written.
    store_->SetInt("other", 5);
    PreferencesStore& s = Reread();
    EXPECT_FALSE(s.HasKey("0"));
    EXPECT_EQ(s.GetInt("0"), 0);
    EXPECT_EQ(s.GetFloat("0"), 0.0f);
    EXPECT_EQ(s.GetDouble("0"), 0.0);
    EXPECT_FALSE(s.GetBool("0"));
    EXPECT_EQ(s.GetString("0"), "");
    EXPECT_EQ(s.GetInt("0", 9), 9);
    EXPECT_EQ(s.GetFloat("0", 1.5f), 1.5f);
    EXPECT_EQ(s.GetDouble("0", 2.5), 2.5);
    EXPECT_TRUE(s.GetBool("0", true));
    EXPECT_EQ(s.GetString("0", "none"), "none");
}

TEST_P(PreferencesStoreTest, DeleteKeyAndDeleteAllForgetValues) {
    store_->SetInt("a", 1);
    store_->SetString("b", "two");
    store_->SetBool("c", true);
    store_->DeleteKey("b");
    // Deleting an unknown key must leave the others alone; "a" and "c" are checked below.
    store_->DeleteKey("never written");
    {
        // The block ends the life of this reference before the second Reread(), which destroys the
        // store behind it in the reopened kind.
        PreferencesStore& s = Reread();
        EXPECT_TRUE(s.HasKey("a"));
        EXPECT_FALSE(s.HasKey("b"));
        EXPECT_EQ(s.GetString("b"), "");
        EXPECT_TRUE(s.HasKey("c"));
    }
    // In the reopened kind store_ now holds values loaded from disk, so this also shows that
    // loaded keys can be cleared and that the cleared state is what gets saved.
    store_->DeleteAll();
    PreferencesStore& s = Reread();
    EXPECT_FALSE(s.HasKey("a"));
    EXPECT_FALSE(s.HasKey("c"));
}

// Shortest form means: reading the text back gives exactly the stored number.
TEST(PreferenceTable, NumberTextReadsBackExactly) {
    // The fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::mt19937 random(20240611);
    // Drawing the exponent evenly spreads the magnitudes from 1e-30 to 1e30, which also fits the
    // range of a float, so the cast below neither overflows nor becomes zero.
    std::uniform_real_distribution<double> exponent(-30.0, 30.0);
    for (int i = 0; i < 2000; ++i) {
        const double d = std::pow(10.0, exponent(random)) * (i % 2 == 0 ? 1 : -1);
        const float f = static_cast<float>(d);
        const std::string dText = PreferenceTable::ToText(d);
        const std::string fText = PreferenceTable::ToText(f);
        double dBack = 0;
        float fBack = 0;
        // The result code is not needed: the target starts at 0 and the number is never 0, so text
        // that fails to parse fails the comparison. The float text is parsed as a float, not
        // through a double.
        std::from_chars(dText.data(), dText.data() + dText.size(), dBack);
        std::from_chars(fText.data(), fText.data() + fText.size(), fBack);
        ASSERT_EQ(dBack, d) << dText;
        ASSERT_EQ(fBack, f) << fText;
        // A float needs at most nine significant digits, so the longest form is like
        // -1.23456789e-30: a sign, nine digits, a point and four exponent characters, 15 in all.
        EXPECT_LE(fText.size(), 15u) << fText;  // float text stays short, not a double's digits
    }
}

TEST(MemoryPreferencesStore, FailedSaveKeepsMemoryAndCommitsNothing) {
    MemoryPreferencesStore store;
    store.SetInt("1", 3);
    ASSERT_TRUE(store.Save());
    store.SetInt("1", 4);
    store.SetFailSaves(true);
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(store.GetInt("1"), 4);
    // Only the first save counts; the failed attempt leaves the counter alone.
    EXPECT_EQ(store.SaveCount(), 1);
    // Drops the live value 4, which was never committed, and goes back to the 3 from the
    // successful save.
    store.SimulateRestart();
    EXPECT_EQ(store.GetInt("1"), 3);
    store.SetInt("1", 5);
    store.SetFailSaves(false);
    EXPECT_TRUE(store.Save());
    // Reads the saved state and not the live one, so it proves that a save works again once
    // failures are switched off.
    EXPECT_EQ(store.Committed().GetInt("1", 0), 5);
}

}  // namespace
}  // namespace qv
