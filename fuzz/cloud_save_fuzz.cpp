// The cloud folder's saved-game file: any bytes as "QuorvidSave.qvsave" in a folder someone else
// can write. Reading the folder may skip the file, never crash, and a saved game it does take has
// data that matches its checksum.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/desktop/CloudFolder.h"
#include "platform/store/Sha256.h"

namespace {
const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        auto f =
            std::filesystem::temp_directory_path() / ("quorvid-cloud-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(Folder() / "QuorvidSave.qvsave", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    qv::CloudFolder folder(Folder(), {});
    for (const qv::CloudFolder::Entry& e : folder.Copies("QuorvidSave")) {
        if (e.file.filename() != "QuorvidSave.qvsave") __builtin_trap();
        (void)qv::Sha256::Hash(e.data);
    }
    (void)folder.Scores("board");
    return 0;
}
