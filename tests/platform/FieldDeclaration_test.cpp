// Fields, state, statics and methods declared next to their members: names, order, bases, the
// older Describe form beside them, and documented value ranges that data must keep to.
#include <nlohmann/json.hpp>

#include "EngineTestSupport.h"

namespace qvtest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Used as the element type of Emitter's bands, so its ranges are checked inside each list element.
struct Band {
    QV_RECORD(Band)
    float fromMeters = 0;
    QV_FIELD(fromMeters, qv::AtLeast(0));
    int weight = 1;
    QV_FIELD(weight, qv::InRange(1, 100));
};

class Emitter : public qv::Component {
    QV_COMPONENT(Emitter)
  public:
    int maxParticles = 100;
    QV_FIELD(maxParticles, qv::InRange(0, 5000));
    float rate = 0;
    QV_FIELD(rate, qv::AtLeast(0));
    // The range holds for each component: [0, 10] loads, while [1, 12] fails because of the 12.
    qv::Vec2 lifetime{1, 1};
    QV_FIELD(lifetime, qv::InRange(0, 10));
    std::vector<int> pool;
    // The range limits each element, not the length of the list: [4, 0, 8] fails at index 1.
    QV_FIELD(pool, qv::InRange(1, 64));
    std::string kind = "spark";
    // Data and lookups use the name "variety"; the member's own name does not appear in the table.
    QV_FIELD(kind, qv::As("variety"));
    std::vector<Band> bands;
    QV_FIELD(bands);
    static int made;
    QV_STATIC(made);

    void Burst(int n) { emitted_ += n; }
    QV_METHOD(Burst);
    int Emitted() const { return emitted_; }
    // Registered as "count" only, so a lookup of "Emitted" finds nothing.
    QV_METHOD(Emitted, qv::As("count"));
    void Reset() { emitted_ = 0; }
    void Reset(int to) { emitted_ = to; }
    // Reset is overloaded, so the signature picks the version to register, here the one taking an
    // int.
    QV_METHOD_SIGNATURE(Reset, void(int));

  private:
    int emitted_ = 0;
    // State can be read through the table but is not loadable from data. Its entry is named
    // "emitted", without the trailing underscore.
    QV_STATE(emitted_);
};
int Emitter::made = 0;
QV_DEFINE_FIELDS(Band);
QV_DEFINE_FIELDS(Emitter);

// A derived component: the base's fields first, its own after; a field may also come from an older
// Describe beside the entries.
class Fountain : public Emitter {
    QV_COMPONENT(Fountain, Emitter)
  public:
    float height = 2;
    QV_FIELD(height, qv::InRange(0.5, 8));
    bool legacy = false;
    // This entry comes before "height" in the finished table, although height is declared first:
    // Describe's fields follow the base's and precede the QV_FIELD ones.
    static void Describe(qv::TypeBuilder<Fountain>& t) { t.field("legacy", &Fountain::legacy); }
};
QV_DEFINE_FIELDS(Fountain);

class FieldDeclarationTest : public EngineTest {
  protected:
    // Scenes name their components by type, so both types are registered before a test loads one.
    // Band needs no such call, as it is only reached through Emitter's bands.
    FieldDeclarationTest() {
        Register<Emitter>();
        Register<Fountain>();
    }
    // The fields text is pasted in raw after the type and a comma, so it must hold at least one
    // JSON member and no outer braces. With "Emitter" and "rate": 1 the component becomes {"type":
    // "Emitter", "rate": 1}.
    std::string SceneWith(const std::string& type, const std::string& fields) {
        return R"({"objects": [{"name": "Thing", "components": [{"type": ")" + type + R"(", )" + fields +
               "}]}]}";
    }
    // Fields that data cannot load get a " (state)" suffix, so one list checks names, order and
    // kind together.
    static std::vector<std::string> Names(const qv::TypeInfo& t) {
        std::vector<std::string> names;
        for (const auto& f : t.fields) names.push_back(f.name + (f.loadable ? "" : " (state)"));
        return names;
    }
};

TEST_F(FieldDeclarationTest, EntriesGiveTheTableInDeclarationOrder) {
    EXPECT_THAT(Names(Emitter::StaticType()), ElementsAre("maxParticles", "rate", "lifetime", "pool",
                                                          "variety", "bands", "emitted (state)"));
    EXPECT_THAT(Names(Fountain::StaticType()),
                ElementsAre("maxParticles", "rate", "lifetime", "pool", "variety", "bands", "emitted (state)",
                            "legacy", "height"));
    EXPECT_TRUE(Fountain::StaticType().IsA(Emitter::StaticType()));
    ASSERT_NE(Emitter::StaticType().FindStatic("made"), nullptr);
    // Methods of the base are found through the derived type too.
    EXPECT_NE(Fountain::StaticType().FindMethod("Burst"), nullptr);
    EXPECT_NE(Emitter::StaticType().FindMethod("count"), nullptr);
    EXPECT_EQ(Emitter::StaticType().FindMethod("Emitted"), nullptr);
}

TEST_F(FieldDeclarationTest, EntriesReadWriteAndCall) {
    LoadScene(SceneWith("Fountain", R"("variety": "smoke", "height": 4, "legacy": true,
        "bands": [{"fromMeters": 100, "weight": 3}], "maxParticles": 0, "lifetime": [0, 10])"));
    auto* f = engine.FindPath("Thing")->GetComponent<Fountain>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->kind, "smoke");
    EXPECT_FLOAT_EQ(f->height, 4);
    EXPECT_TRUE(f->legacy);
    ASSERT_EQ(f->bands.size(), 1u);
    EXPECT_EQ(f->bands[0].weight, 3);
    EXPECT_EQ(f->maxParticles, 0) << "the ends of a range are allowed";

    const qv::TypeInfo& t = f->Type();
    // Arguments travel as a JSON array, one element for each parameter. The counter starts at 0,
    // so Burst(5) makes it 5, which both the method and the state field must report before
    // Reset(2) replaces it.
    t.FindMethod("Burst")->call(*f, qv::Json::array({5}), nullptr);
    EXPECT_EQ(t.FindMethod("count")->call(*f, qv::Json::array(), nullptr), 5);
    EXPECT_EQ(t.FindField("emitted")->get(*f), 5);
    t.FindMethod("Reset")->call(*f, qv::Json::array({2}), nullptr);
    EXPECT_EQ(f->Emitted(), 2) << "an overloaded method is reached by its signature";
    t.FindStatic("made")->set(3);
    EXPECT_EQ(Emitter::made, 3);
    EXPECT_EQ(t.FindStatic("made")->get(), 3);
    // The static outlives this test's engine, so it is put back to 0 for whatever runs later in
    // the same program.
    Emitter::made = 0;
}

// A value outside a field's documented range fails the load, naming the field and the range.
struct RangeCase {
    std::string what;
    std::string type;
    std::string fields;
    // Each of these texts must occur somewhere in the error message.
    std::vector<std::string> mentions;
    // GoogleTest finds this by argument-dependent lookup and prints the description instead of the
    // raw bytes of the struct.
    friend void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.what; }
};

// Every case gets a fresh fixture, and with it a new engine and a rewritten data folder.
class FieldRangeTest : public FieldDeclarationTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(FieldRangeTest, OutOfRangeNamesTheFieldAndTheRange) {
    const RangeCase& c = GetParam();
    // ErrorOf turns a thrown DataError into its text, so an empty string means that the scene
    // loaded.
    std::string error = ErrorOf([&] { LoadScene(SceneWith(c.type, c.fields)); });
    ASSERT_FALSE(error.empty()) << c.what << " loaded without an error";
    EXPECT_THAT(error, HasSubstr("\"Thing\"")) << error;
    for (const auto& m : c.mentions) EXPECT_THAT(error, HasSubstr(m)) << error;
}

// A failure inside a list names the index, so the weight of 101 in the second band is reported
// with "[1]". A base field that fails on a derived component is reported under the derived type,
// as Fountain.maxParticles.
INSTANTIATE_TEST_SUITE_P(
    Cases, FieldRangeTest,
    ::testing::Values(
        RangeCase{"above the top",
                  "Emitter",
                  R"("maxParticles": 5001)",
                  {"Emitter.maxParticles", "5001", "0 to 5000"}},
        RangeCase{
            "below the bottom", "Emitter", R"("maxParticles": -1)", {"maxParticles", "-1", "0 to 5000"}},
        RangeCase{"below a lower bound", "Emitter", R"("rate": -0.5)", {"Emitter.rate", "at least 0"}},
        RangeCase{"a vector component", "Emitter", R"("lifetime": [1, 12])", {"Emitter.lifetime", "0 to 10"}},
        RangeCase{"a list element", "Emitter", R"("pool": [4, 0, 8])", {"Emitter.pool", "[1]", "1 to 64"}},
        RangeCase{"a record field",
                  "Emitter",
                  R"("bands": [{"weight": 2}, {"weight": 101}])",
                  {"Emitter.bands", "[1]", "weight", "1 to 100"}},
        RangeCase{"a fraction range on a derived type",
                  "Fountain",
                  R"("height": 0.25)",
                  {"Fountain.height", "0.5 to 8"}},
        RangeCase{"a base field on a derived type",
                  "Fountain",
                  R"("maxParticles": 9000)",
                  {"Fountain.maxParticles", "0 to 5000"}}),
    [](const ::testing::TestParamInfo<RangeCase>& test) {
        // GoogleTest allows only letters, digits and underscores here, so "above the top" becomes
        // "above_the_top". Names must stay unique, so two descriptions may not differ in
        // punctuation alone. The cast matters because isalnum is undefined for negative char
        // values.
        std::string n;
        for (char ch : test.param.what) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return n;
    });

TEST_F(FieldDeclarationTest, ASetOutsideTheRangeLeavesTheValueAlone) {
    LoadScene(SceneWith("Emitter", R"("maxParticles": 10, "lifetime": [2, 3])"));
    auto* e = engine.FindPath("Thing")->GetComponent<Emitter>();
    const qv::TypeInfo& t = e->Type();
    EXPECT_THAT(ErrorOf([&] { t.FindField("maxParticles")->set(*e, 6000, nullptr); }),
                HasSubstr("0 to 5000"));
    // The first component, 1, is within range and only the second fails. The later check for {2,
    // 3} therefore shows that a refused vector is not half written.
    EXPECT_THAT(ErrorOf([&] {
                    t.FindField("lifetime")->set(*e, qv::Json::array({1, -1}), nullptr);
                }),
                HasSubstr("0 to 10"));
    EXPECT_EQ(e->maxParticles, 10);
    EXPECT_EQ(e->lifetime, (qv::Vec2{2, 3}));
    // The top of the range is itself allowed, and an earlier refusal does not block a later valid
    // set.
    t.FindField("maxParticles")->set(*e, 5000, nullptr);
    EXPECT_EQ(e->maxParticles, 5000);
}

}  // namespace
}  // namespace qvtest
