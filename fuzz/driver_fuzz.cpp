// The driver: any text as script lines, against a running game. A line may fail with a message;
// nothing may crash or throw out of the driver. Each input gets a fresh script and a budget of
// frames of its own (so waits keep stepping the game input after input); the game itself goes on
// from input to input and is started again only when it asked to quit.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include "app/Script.h"
#include "app/Session.h"

namespace {
constexpr std::uint64_t kFramesPerInput = 600;

struct Driver {
    std::unique_ptr<qv::Session> session;
    std::ostringstream out, err;
};

void StartGame(Driver& d) {
    d.session.reset();
    qv::SessionSettings s;
    s.game.dataDir = QV_FUZZ_DATA_DIR;
    s.game.saveDir = std::filesystem::temp_directory_path() / "quorvid-fuzz-driver";
    d.session = std::make_unique<qv::Session>(s);
    std::string why;
    if (!d.session->Start(&why)) __builtin_trap();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Driver d;
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Commands that write files or restart the game are left out: they test the disk, not the parser.
    if (text.find("screenshot") != std::string::npos || text.find("restart-app") != std::string::npos)
        return 0;
    if (!d.session || d.session->quitRequested()) StartGame(d);
    d.session->AllowFrames(kFramesPerInput);
    for (const auto& word : qv::Script::Tokenize(text)) (void)word;
    qv::Script script(*d.session, d.out, d.err);
    script.RunText(text, "fuzz");
    d.out.str("");
    d.err.str("");
    if (!d.session->started()) __builtin_trap();
    return 0;
}
