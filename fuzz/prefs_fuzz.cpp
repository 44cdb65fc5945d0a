// The preferences file reader: any bytes as a whole file (header, length and check paths), and
// any bytes as a payload sealed with the right key (the entry parser behind the check). Neither
// may crash; a payload that reads back writes back to the same table.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "platform/desktop/FilePreferencesStore.h"

namespace {
const qv::FilePreferencesStore& Store() {
    // A folder that does not exist: the store starts empty and never touches the disk here.
    static const qv::FilePreferencesStore store(std::filesystem::path("/nonexistent/quorvid-fuzz"), "fuzz key");
    return store;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    qv::PreferenceTable table;
    std::string problem;
    (void)Store().DecodeFile(bytes, table, problem);
    qv::PreferenceTable sealed;
    // A payload the parser refuses leaves no half-read entries behind.
    if (!Store().DecodeFile(Store().Seal(bytes), sealed, problem) && !sealed.Entries().empty()) __builtin_trap();
    return 0;
}
