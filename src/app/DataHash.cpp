#include "app/DataHash.h"

#include <algorithm>
#include <fstream>
#include <vector>

#include "platform/store/Sha256.h"

namespace qv {

std::string DataFolderHash(const std::filesystem::path& folder) {
    std::error_code ec;
    std::vector<std::string> files;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec)) {
            // (Lexically: the iterator's paths all start with the folder's as given.)
            std::string name = it->path().lexically_relative(folder).generic_string();
            // Where this installation's fonts are (the browser's are cut and moved): nothing of the
            // game played, so a run made on the same data elsewhere is the same run.
            if (name != "fonts.json") files.push_back(std::move(name));
        }
    if (ec || files.empty()) return "";
    std::sort(files.begin(), files.end());
    Sha256 hash;
    std::vector<char> buffer(1 << 16);
    for (const auto& name : files) {
        std::ifstream in(folder / name, std::ios::binary);
        if (!in) return "";
        hash.Update(name);
        hash.Update(std::string_view("\0", 1));
        while (in.read(buffer.data(), static_cast<std::streamsize>(buffer.size())) || in.gcount() > 0) {
            hash.Update(std::string_view(buffer.data(), static_cast<std::size_t>(in.gcount())));
            if (!in) break;
        }
        hash.Update(std::string_view("\0", 1));
    }
    const auto digest = hash.Final();
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (auto b : digest) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

}  // namespace qv
