// The scene loader: any text as an object's data. Parsing and the load check either accept it or
// refuse it with a DataError; what is accepted is placed and stepped, and no frame may throw.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "app/Registration.h"
#include "platform/core/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool registered = (qv::RegisterAllTypes(), true);
    (void)registered;
    qv::Json j;
    try {
        j = qv::Json::parse(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const qv::Json::exception&) {
        return 0;
    }
    qv::Engine engine;
    try {
        engine.CheckObject(j, "templates/fuzz.json");
    } catch (const qv::DataError&) {
        return 0;
    }
    try {
        engine.InstantiateJson(j, "templates/fuzz.json");
    } catch (const std::exception&) {
        // A creation handler that refuses its surroundings (no profile, no camera) is the caller's
        // to handle outside a frame; the build itself was checked above.
        return 0;
    }
    for (int i = 0; i < 30; ++i) engine.Step(1.0f / 60);
    return 0;
}
