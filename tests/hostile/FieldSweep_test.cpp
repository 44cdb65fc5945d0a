// Every loadable field of every registered component type, given hostile values: the loader
// either takes the value or refuses it with a DataError naming the file, the object and the
// field. No other exception, no crash, no wrapped integer.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/Registration.h"
#include "platform/core/Engine.h"

namespace qv {
namespace {

// Several values sit just outside a type's range: 2147483648 is one above the largest 32-bit int,
// -2147483649 one below the smallest, 1e19 is past a signed 64-bit integer, and 1e39 is past a
// float, which ends near 3.4e38. Others are of another kind, empty or nested.
const Json& HostileValues() {
    static const Json values = Json::array({nullptr, true, -1, 0, 2147483648LL, -2147483649LL, 1e19, -1e300, 1e39,
                                            0.5, "", "text", "#zz", Json::array(), Json::array({1, 2}),
                                            Json::array({nullptr}), Json::object(), Json{{"x", 1}}});
    return values;
}

TEST(FieldSweep, EveryFieldTakesOrRefusesEachHostileValueWithItsPlace) {
    RegisterAllTypes();
    ASSERT_FALSE(TypeRegistry::All().empty());
    Engine engine;
    for (const auto& [typeName, type] : TypeRegistry::All()) {
        // A type without create gives no instance, and the whole-number check below needs one.
        if (!type->create) continue;
        for (const FieldInfo& field : type->fields) {
            if (!field.loadable) continue;
            const std::string label = typeName + "." + field.name;
            const std::string place = "templates/sweep.json: object \"Sweep\": " + label + ": ";
            for (const Json& value : HostileValues()) {
                // The object holds one component with one field besides its type, so a refusal can
                // be pinned to that field.
                Json object{{"name", "Sweep"}, {"components", Json::array({Json{{"type", typeName}, {field.name, value}}})}};
                try {
                    engine.CheckObject(object, "templates/sweep.json");
                } catch (const DataError& e) {
                    const std::string message = e.what();
                    // rfind with start 0 matches only at the beginning, so the place must lead the
                    // message. A value that is accepted throws nothing and passes too.
                    EXPECT_EQ(message.rfind(place, 0), 0u) << label << " = " << value.dump() << ": " << message;
                } catch (const std::exception& e) {
                    ADD_FAILURE() << label << " = " << value.dump() << " threw a non-data error: " << e.what();
                }
            }
            // Whole-number fields refuse what does not fit any integer instead of wrapping it.
            std::unique_ptr<Component> fresh = type->create();
            // Whether a field is a whole number is judged by the JSON value a fresh component
            // returns for it.
            if (field.get(*fresh).is_number_integer()) {
                // An unsigned 64-bit integer ends near 1.84e19 and a signed one starts near
                // -9.22e18, so none of these fits either. The 1e19 of HostileValues would fit the
                // unsigned one, so refusal is not demanded for it.
                for (const Json& tooBig : {Json(2e19), Json(-1e19), Json(1e300)}) {
                    Json object{{"name", "Sweep"}, {"components", Json::array({Json{{"type", typeName}, {field.name, tooBig}}})}};
                    EXPECT_THROW(engine.CheckObject(object, "templates/sweep.json"), DataError) << label << " = " << tooBig.dump();
                }
            }
        }
    }
    EXPECT_EQ(engine.liveObjectCount(), 0u) << "a check places nothing";
}

// The same for the keys every object has.
TEST(FieldSweep, ObjectKeysTakeOrRefuseHostileValuesWithTheirPlace) {
    RegisterAllTypes();
    Engine engine;
    for (const char* key : {"name", "tag", "active", "survive", "position", "rotation", "scale", "components", "children"}) {
        for (const Json& value : HostileValues()) {
            Json object{{"name", "Sweep"}};
            // For the key "name" this replaces "Sweep", so the check below can expect the message
            // only up to the opening quote of the object's name.
            object[key] = value;
            try {
                engine.CheckObject(object, "templates/sweep.json");
            } catch (const DataError& e) {
                EXPECT_EQ(std::string(e.what()).rfind("templates/sweep.json: object \"", 0), 0u) << key << " = " << value.dump() << ": " << e.what();
            } catch (const std::exception& e) {
                ADD_FAILURE() << key << " = " << value.dump() << " threw a non-data error: " << e.what();
            }
        }
    }
    EXPECT_EQ(engine.liveObjectCount(), 0u);
}

}  // namespace
}  // namespace qv
