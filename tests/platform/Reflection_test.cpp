// Reflected fields set from scene data, references by path, asset names, and bad data messages.
#include <nlohmann/json.hpp>

#include "EngineTestSupport.h"

namespace qvtest {
// Scene data gives these values by name. The name list passed to QV_ENUM_NAMES below stands in the
// same order as the enumerators, so a new value needs its name at the same position there.
enum class Mood { Calm, Angry, Sleepy };
}
QV_ENUM_NAMES(qvtest::Mood, "Calm", "Angry", "Sleepy")

namespace qvtest {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A plain record without a component base, loaded both as a single field and as the element type
// of a list in Everything.
struct Wave {
    QV_RECORD(Wave)
    int count = 0;
    QV_FIELD(count);
    // The default is not zero, so a record loaded without this field shows whether the initializer
    // survived: waves[0] names only count and must still read 1 here.
    float gapSeconds = 1;
    QV_FIELD(gapSeconds);
    std::vector<std::string> kinds;
    QV_FIELD(kinds);
};

// One field of every kind the loader knows.
class Everything : public qv::Component {
    QV_COMPONENT(Everything)
  public:
    bool flag = false;
    QV_FIELD(flag);
    int count = 0;
    QV_FIELD(count);
    float speed = 0;
    QV_FIELD(speed);
    double precise = 0;
    QV_FIELD(precise);
    std::string title;
    QV_FIELD(title);
    Mood mood = Mood::Calm;
    QV_FIELD(mood);
    std::vector<float> weights;
    QV_FIELD(weights);
    // The size is fixed at three, so a list of four numbers is a load error and not a cut-off
    // list.
    std::array<int, 3> slots{};
    QV_FIELD(slots);
    Wave wave;
    QV_FIELD(wave);
    std::vector<Wave> waves;
    QV_FIELD(waves);
    qv::Vec2 v2;
    QV_FIELD(v2);
    qv::Vec3 v3;
    QV_FIELD(v3);
    qv::Color color;
    QV_FIELD(color);
    // Given in data as an object path. The handle turns null when the object is destroyed, so code
    // holding it tests it before use.
    qv::ObjRef target;
    QV_FIELD(target);
    // Data names the object, not the component. Loading looks up the Recorder on that object and
    // fails if it has none.
    qv::CompRef<Recorder> recorder;
    QV_FIELD(recorder);
    std::vector<qv::ObjRef> targets;
    QV_FIELD(targets);
    // The asset fields from here to prefab keep a name, and a name that is not known to the engine
    // fails the load.
    qv::SpriteRef sprite;
    QV_FIELD(sprite);
    qv::SoundRef sound;
    QV_FIELD(sound);
    qv::FontRef font;
    QV_FIELD(font);
    qv::TemplateRef prefab;
    QV_FIELD(prefab);

  private:
    // Listed in the field table as "secret", without the trailing underscore. It can be read
    // there, but scene data that sets it is rejected as private.
    int secret_ = 7;
    QV_STATE(secret_);

  public:
    int secret() const { return secret_; }
};
QV_DEFINE_FIELDS(Wave);
QV_DEFINE_FIELDS(Everything);

class ReflectionTest : public EngineTest {
  protected:
    // The type and the asset names are registered before a test loads anything, because loading
    // checks component types and asset names against them.
    ReflectionTest() {
        Register<Everything>();
        qv::SpriteInfo body;
        body.name = "creature_body";
        engine.assets().AddSprite(body);
        engine.assets().AddSound("coin");
        engine.assets().AddFont("main");
        // The references start with "./" and so are resolved from the root of each copy. Tip lies
        // two levels down, which makes the recorder path cross an intermediate object.
        data.Template("turret", R"({"name": "Turret", "components": [
            {"type": "Everything", "target": "./Barrel", "recorder": "./Barrel/Tip"}],
            "children": [{"name": "Barrel", "children": [
                {"name": "Tip", "components": [{"type": "Recorder", "label": "tip"}]}]}]})");
    }
    // A scene with one object holding an Everything set by the given fields.
    std::string SceneWith(const std::string& fields) {
        // The fields are pasted in as raw JSON right after a comma, so the argument must hold at
        // least one field and no trailing comma. Thing stands before Other, so its references
        // point at objects that come later in the file and can only be resolved once those exist.
        return R"({"objects": [
            {"name": "Thing", "components": [{"type": "Everything", )" +
               fields + R"(}]},
            {"name": "Other", "tag": "Enemy", "components": [{"type": "Recorder", "label": "o"}],
             "children": [{"name": "Kid"}]}]})";
    }
    // Returns the error text of a load that is meant to fail. Callers treat an empty string as a
    // load that went through.
    std::string LoadError(const std::string& scene) {
        return ErrorOf([&] { LoadScene(scene); });
    }
};

TEST_F(ReflectionTest, EveryFieldKindLoadsFromData) {
    LoadScene(SceneWith(R"(
        "flag": true, "count": -4, "speed": 2.5, "precise": 0.125, "title": "Lab",
        "mood": "Sleepy", "weights": [0.5, 1, 2], "slots": [7, 8, 9],
        "wave": {"count": 3, "gapSeconds": 0.25, "kinds": ["dog", "giant"]},
        "waves": [{"count": 1}, {"count": 2, "kinds": ["fat"]}],
        "v2": [1, 2], "v3": [3, 4, 5], "color": "#ff800040",
        "target": "Other/Kid", "recorder": "Other", "targets": ["Other", "Other/Kid"],
        "sprite": "creature_body", "sound": "coin", "font": "main", "prefab": "turret")"));
    auto* e = engine.FindPath("Thing")->GetComponent<Everything>();
    ASSERT_NE(e, nullptr);
    EXPECT_TRUE(e->flag);
    EXPECT_EQ(e->count, -4);
    EXPECT_FLOAT_EQ(e->speed, 2.5f);
    EXPECT_DOUBLE_EQ(e->precise, 0.125);
    EXPECT_EQ(e->title, "Lab");
    EXPECT_EQ(e->mood, Mood::Sleepy);
    EXPECT_THAT(e->weights, ElementsAre(0.5f, 1.0f, 2.0f));
    EXPECT_THAT(e->slots, ElementsAre(7, 8, 9));
    EXPECT_EQ(e->wave.count, 3);
    EXPECT_FLOAT_EQ(e->wave.gapSeconds, 0.25f);
    EXPECT_THAT(e->wave.kinds, ElementsAre("dog", "giant"));
    ASSERT_EQ(e->waves.size(), 2u);
    // The first record names only count, the second also names kinds, so each element has to start
    // from fresh defaults.
    EXPECT_FLOAT_EQ(e->waves[0].gapSeconds, 1.0f) << "a record keeps its defaults for fields not named";
    EXPECT_THAT(e->waves[1].kinds, ElementsAre("fat"));
    EXPECT_EQ(e->v2, (qv::Vec2{1, 2}));
    EXPECT_EQ(e->v3, (qv::Vec3{3, 4, 5}));
    EXPECT_FLOAT_EQ(e->color.r, 1.0f);
    // The colour digits are read as pairs in the order red, green, blue, alpha: ff is 255, 80 is
    // 128, 00 is 0 and 40 is 64, each divided by 255.
    EXPECT_NEAR(e->color.g, 128 / 255.0f, 1e-6);
    EXPECT_FLOAT_EQ(e->color.b, 0.0f);
    EXPECT_NEAR(e->color.a, 64 / 255.0f, 1e-6);
    EXPECT_EQ(e->target.get(), engine.FindPath("Other/Kid"));
    EXPECT_EQ(e->recorder.get(), engine.FindPath("Other")->GetComponent<Recorder>());
    ASSERT_EQ(e->targets.size(), 2u);
    EXPECT_EQ(e->targets[1].get(), engine.FindPath("Other/Kid"));
    EXPECT_EQ(e->sprite.name, "creature_body");
    EXPECT_EQ(e->sound.name, "coin");
    EXPECT_EQ(e->font.name, "main");
    EXPECT_EQ(e->prefab.name, "turret");
    // The load leaves private state at its initializer.
    EXPECT_EQ(e->secret(), 7);
}

TEST_F(ReflectionTest, DefaultsStayForFieldsTheDataDoesNotName) {
    LoadScene(SceneWith(R"("count": 1)"));
    auto* e = engine.FindPath("Thing")->GetComponent<Everything>();
    EXPECT_EQ(e->count, 1);
    EXPECT_EQ(e->mood, Mood::Calm);
    // An unset colour is opaque, so data that leaves it out does not make things invisible.
    EXPECT_FLOAT_EQ(e->color.a, 1.0f);
    EXPECT_FALSE(e->target);
}

TEST_F(ReflectionTest, TheFieldTableReadsAndWritesValues) {
    // Two numbers are enough for a Vec3, and z stays 0. A Vec2 given a single number is an error,
    // as the "bad vector" case shows.
    LoadScene(SceneWith(R"("mood": "Angry", "target": "Other/Kid", "v3": [1, 2])"));
    auto* e = engine.FindPath("Thing")->GetComponent<Everything>();
    const qv::TypeInfo& t = Everything::StaticType();
    // Reading gives the same form that scene data uses: an enum as its name and a reference as the
    // path of its object.
    EXPECT_EQ(t.FindField("mood")->get(*e), "Angry");
    EXPECT_EQ(t.FindField("target")->get(*e), "Other/Kid");
    EXPECT_EQ(t.FindField("v3")->get(*e), qv::Json::array({1.0, 2.0, 0.0}));
    EXPECT_EQ(t.FindField("secret")->get(*e), 7);
    EXPECT_FALSE(t.FindField("secret")->loadable);
    // Setting a field after the load needs a context as well, since a value such as the path
    // "Other" below has to be looked up among the live objects.
    t.FindField("wave")->set(*e, qv::Json::parse(R"({"count": 9})"), &engine.immediateContext());
    EXPECT_EQ(e->wave.count, 9);
    t.FindField("recorder")->set(*e, "Other", &engine.immediateContext());
    EXPECT_TRUE(e->recorder);
    // A destroyed target reads as null through its handle.
    engine.Destroy(engine.FindPath("Other"));
    // The target was Other/Kid, so destroying the parent must also clear handles to its children.
    // No frame is stepped in between: outside a frame the destruction shows at once.
    EXPECT_FALSE(e->target);
    EXPECT_FALSE(e->recorder);
    EXPECT_TRUE(t.FindField("target")->get(*e).is_null());
}

TEST_F(ReflectionTest, TemplateReferencesStartingWithDotAreRelativeToTheCopy) {
    LoadScene(R"({"objects": []})");
    // Two copies are needed to tell the cases apart. If "./Barrel" were resolved once for the
    // template, or by a search through the scene, b would end up pointing into a.
    qv::GameObject* a = engine.Instantiate("turret", {1, 0, 0});
    qv::GameObject* b = engine.Instantiate("turret", {2, 0, 0});
    auto* ea = a->GetComponent<Everything>();
    auto* eb = b->GetComponent<Everything>();
    EXPECT_EQ(ea->target.get(), a->transform.Find("Barrel"));
    EXPECT_EQ(eb->target.get(), b->transform.Find("Barrel"));
    EXPECT_EQ(eb->recorder.get(), b->transform.Find("Barrel/Tip")->GetComponent<Recorder>());
}

TEST_F(ReflectionTest, DottedReferenceInsideATemplateCopyPlacedInAScene) {
    LoadScene(
        R"({"objects": [{"name": "Left", "template": "turret"}, {"name": "Right", "template": "turret"}]})");
    // The second copy is checked because a lookup that stopped at the first Barrel in the scene
    // would still give the right answer for Left.
    auto* right = engine.FindPath("Right")->GetComponent<Everything>();
    EXPECT_EQ(right->target.get(), engine.FindPath("Right/Barrel"));
}

// Bad data fails the load with a message that names the file, the object and the field.
struct BadDataCase {
    // Serves as the printed form of the case and, with other characters turned into underscores,
    // as the test name, so it has to stay unique after that change.
    std::string what;
    std::string scene;
    // Every one of these pieces must occur in the error text, in no particular order.
    std::vector<std::string> mentions;
    friend void PrintTo(const BadDataCase& c, std::ostream* os) { *os << c.what; }
};

class BadDataTest : public ReflectionTest, public ::testing::WithParamInterface<BadDataCase> {};

TEST_P(BadDataTest, MessageNamesFileObjectAndField) {
    const BadDataCase& c = GetParam();
    std::string error = LoadError(c.scene);
    // Stops here on an empty message, since the substring checks below would only add noise.
    ASSERT_FALSE(error.empty()) << c.what << " loaded without an error";
    EXPECT_THAT(error, HasSubstr("s0.json")) << error;
    for (const auto& m : c.mentions) EXPECT_THAT(error, HasSubstr(m)) << c.what;
}

// A free function because the case list below is built outside any fixture. Thing carries an
// Everything but no Recorder, so "recorder": "Thing" finds the object and then fails on the
// component. As in SceneWith, the argument must not be empty.
std::string One(const std::string& fields) {
    return R"({"objects": [{"name": "Other", "components": [{"type": "Recorder"}]},
                           {"name": "Thing", "components": [{"type": "Everything", )" +
           fields + "}]}]}";
}

// The cases hold only strings, and the fixture registers types and assets later, when each test
// runs. Expected pieces with a path, such as "Parent/Kid" or "Rack/Gun", check that nested objects
// are reported by full path, and "[0]" checks that the list index is given.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadDataTest,
    ::testing::Values(
        BadDataCase{
            "unknown field", One(R"("speedd": 1)"), {"\"Thing\"", "Everything.speedd", "unknown field"}},
        BadDataCase{
            "wrong type", One(R"("count": "three")"), {"\"Thing\"", "Everything.count", "expected integer"}},
        BadDataCase{"fraction for an integer", One(R"("count": 1.5)"), {"\"Thing\"", "Everything.count"}},
        BadDataCase{"text for a bool", One(R"("flag": "yes")"), {"Everything.flag", "expected bool"}},
        BadDataCase{"unknown enum name", One(R"("mood": "Happy")"), {"Everything.mood", "Happy", "Calm"}},
        BadDataCase{"bad vector", One(R"("v2": [1])"), {"Everything.v2"}},
        BadDataCase{"bad colour", One(R"("color": "red")"), {"Everything.color"}},
        BadDataCase{"too many slots", One(R"("slots": [1, 2, 3, 4])"), {"Everything.slots"}},
        BadDataCase{"bad record field",
                    One(R"("wave": {"count": "x"})"),
                    {"Everything.wave", "count", "expected integer"}},
        BadDataCase{
            "unknown record field", One(R"("waves": [{"cnt": 1}])"), {"Everything.waves", "[0]", "cnt"}},
        BadDataCase{"missing reference",
                    One(R"("target": "Nowhere")"),
                    {"\"Thing\"", "Everything.target", "Nowhere"}},
        BadDataCase{"missing reference in a list",
                    One(R"("targets": ["Other", "Gone"])"),
                    {"Everything.targets", "Gone"}},
        BadDataCase{"reference without the component",
                    One(R"("recorder": "Thing")"),
                    {"Everything.recorder", "Recorder"}},
        BadDataCase{
            "unknown sprite", One(R"("sprite": "nope_sprite")"), {"Everything.sprite", "nope_sprite"}},
        BadDataCase{"unknown sound", One(R"("sound": "boom")"), {"Everything.sound", "boom"}},
        BadDataCase{"unknown font", One(R"("font": "serif")"), {"Everything.font", "serif"}},
        BadDataCase{
            "unknown template reference", One(R"("prefab": "ghost")"), {"Everything.prefab", "ghost"}},
        BadDataCase{"private state", One(R"("secret": 1)"), {"\"Thing\"", "Everything.secret", "private"}},
        BadDataCase{"unknown component type",
                    R"({"objects": [{"name": "Thing", "components": [{"type": "Nope"}]}]})",
                    {"\"Thing\"", "Nope", "unknown component type"}},
        BadDataCase{"unknown template",
                    R"({"objects": [{"name": "Copy", "template": "ghost"}]})",
                    {"\"Copy\"", "template", "ghost"}},
        BadDataCase{"key a template copy may not set, on a copy in a parent",
                    R"({"objects": [{"name": "Rack", "children": [
                        {"name": "Gun", "template": "turret", "speed": 1}]}]})",
                    {"object \"Rack/Gun\": speed",
                     "a template copy may only set name, tag, active, survive, position, rotation, scale"}},
        BadDataCase{"key a template copy may not set, on a copy named by its template",
                    R"({"objects": [{"template": "turret", "components": []}]})",
                    {"object \"Turret\": components"}},
        BadDataCase{"unknown object key",
                    R"({"objects": [{"name": "Thing", "positon": [1, 2]}]})",
                    {"\"Thing\"", "positon"}},
        BadDataCase{"error in a child",
                    R"({"objects": [{"name": "Parent", "children": [
                        {"name": "Kid", "components": [{"type": "Everything", "count": false}]}]}]})",
                    {"\"Parent/Kid\"", "Everything.count"}}),
    [](const ::testing::TestParamInfo<BadDataCase>& test) {
        // GoogleTest accepts only letters, digits and underscores here and refuses duplicates.
        // "text for a bool" becomes "text_for_a_bool".
        std::string n;
        // The cast matters because std::isalnum is undefined for negative values, which a plain
        // char can hold.
        for (char ch : test.param.what) n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
        return n;
    });

TEST_F(ReflectionTest, BadTemplateDataNamesTheTemplateFile) {
    LoadScene(R"({"objects": []})");
    // The template is added after the scene has loaded, so the error has to come out of
    // Instantiate and must name the template's file instead of the scene's.
    data.Template("broken", R"({"name": "Broken", "components": [{"type": "Everything", "speed": "fast"}]})");
    std::string error = ErrorOf([&] { engine.Instantiate("broken", {}); });
    EXPECT_THAT(error, HasSubstr("templates/broken.json"));
    EXPECT_THAT(error, HasSubstr("\"Broken\""));
    EXPECT_THAT(error, HasSubstr("Everything.speed"));
    // A template that does not exist fails the same way, with its name in the message.
    EXPECT_THAT(ErrorOf([&] { engine.Instantiate("ghost", {}); }), HasSubstr("ghost"));
}

TEST_F(ReflectionTest, AFailedLoadLeavesNoHalfBuiltObjects) {
    LoadScene(R"({"objects": [{"name": "Keep"}]})");
    // The total is compared as well as the path, because a leftover child without its parent would
    // not show up under "Half".
    std::size_t before = engine.liveObjectCount();
    // Half itself is valid and only its child has an unknown key, so the failure must also take
    // back whatever was made for the parent.
    EXPECT_FALSE(ErrorOf([&] {
                     engine.InstantiateJson(
                         qv::Json::parse(R"({"name": "Half", "children": [{"name": "Bad", "wat": 1}]})"),
                         "inline");
                 }).empty());
    EXPECT_EQ(engine.liveObjectCount(), before);
    EXPECT_EQ(engine.FindPath("Half"), nullptr);
}

}  // namespace
}  // namespace qvtest
