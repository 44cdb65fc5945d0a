// The save string: any text into LoadFromString must not crash; whatever the profile holds
// afterwards writes a save string that reads back to itself.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "app/Registration.h"
#include "persistence/DataManager.h"
#include "persistence/SaveAndLoad.h"
#include "platform/core/Engine.h"

namespace {
qv::SaveAndLoad& Saver() {
    static qv::Engine* engine = [] {
        qv::RegisterAllTypes();
        auto* e = new qv::Engine();
        e->InstantiateJson(
            qv::Json::parse(R"({"name": "DataManager", "components": [{"type": "DataManager"}]})"), "fuzz");
        e->InstantiateJson(
            qv::Json::parse(R"({"name": "SaveAndLoad", "components": [{"type": "SaveAndLoad"}]})"), "fuzz");
        return e;
    }();
    (void)engine;
    return *qv::SaveAndLoad::Instance();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qv::SaveAndLoad& saver = Saver();
    saver.LoadFromString(std::string(reinterpret_cast<const char*>(data), size));
    const std::string written = saver.GetSaveString();
    qv::SaveAndLoad::errorOccur = false;
    saver.LoadFromString(written);
    if (qv::SaveAndLoad::errorOccur || saver.GetSaveString() != written) __builtin_trap();
    qv::Engine::Current()->log().Clear();
    return 0;
}
