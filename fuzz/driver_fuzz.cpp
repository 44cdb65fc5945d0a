// The driver: any text as script lines, against a running game. A line may fail with a message;
// nothing may crash or throw out of the driver. The session's frame budget keeps each input short.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "app/Script.h"
#include "app/Session.h"

namespace {
struct Driver {
    std::unique_ptr<qv::Session> session;
    std::ostringstream out, err;
    std::unique_ptr<qv::Script> script;
};

Driver& TheDriver() {
    static Driver* d = [] {
        auto* driver = new Driver;
        qv::SessionSettings s;
        s.game.dataDir = QV_FUZZ_DATA_DIR;
        s.game.saveDir = std::filesystem::temp_directory_path() / "quorvid-fuzz-driver";
        s.frameBudget = 20000;
        driver->session = std::make_unique<qv::Session>(s);
        std::string why;
        if (!driver->session->Start(&why)) __builtin_trap();
        driver->script = std::make_unique<qv::Script>(*driver->session, driver->out, driver->err);
        return driver;
    }();
    return *d;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Driver& d = TheDriver();
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Commands that write files or restart the game are left out: they test the disk, not the parser.
    if (text.find("screenshot") != std::string::npos || text.find("restart-app") != std::string::npos) return 0;
    for (const auto& word : qv::Script::Tokenize(text)) (void)word;
    d.script->RunText(text, "fuzz");
    d.out.str("");
    d.err.str("");
    if (!d.session->started()) __builtin_trap();
    return 0;
}
