#include "platform/desktop/DesktopSettings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>

#include "platform/desktop/SmallFile.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

namespace qv {

namespace {

constexpr std::size_t kMostBytes = 64 * 1024;

}  // namespace

DesktopSettings DesktopSettings::Load(const std::filesystem::path& saveDir, const LogFn& log) {
    DesktopSettings s;
    s.file_ = saveDir / kFileName;
    bool missing = false;
    auto text = ReadSmallFile(s.file_, kMostBytes, &missing);
    if (!text) {
        if (!missing && log)
            log("desktop settings " + s.file_.string() + " cannot be read; defaults are used");
        return s;
    }
    nlohmann::json j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        // Kept aside, so the player's file is not lost when the next change writes a new one.
        const auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
        const std::filesystem::path aside = s.file_.string() + ".damaged-" + std::to_string(stamp);
        std::error_code ec;
        std::filesystem::rename(s.file_, aside, ec);
        if (log) log("desktop settings " + s.file_.string() + " is damaged; kept as " + aside.string());
        return s;
    }
    s.values_ = std::move(j);
    return s;
}

std::optional<std::string> DesktopSettings::GetString(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

std::optional<bool> DesktopSettings::GetBool(const std::string& key) const {
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_boolean()) return std::nullopt;
    return it->get<bool>();
}

void DesktopSettings::Set(const std::string& key, nlohmann::json value) { values_[key] = std::move(value); }

void DesktopSettings::Erase(const std::string& key) { values_.erase(key); }

bool DesktopSettings::Save(const LogFn& log) const {
    auto fail = [&](const std::string& what) {
        if (log) log("desktop settings: " + what + " " + file_.string() + ": " + std::strerror(errno));
        return false;
    };
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    const std::string text = values_.dump(2) + "\n";
    const std::filesystem::path temp = file_.string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return fail("cannot create");
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            ::close(fd);
            ::unlink(temp.c_str());
            return fail("cannot write");
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(temp.c_str());
        return fail("cannot sync");
    }
    if (::rename(temp.c_str(), file_.c_str()) != 0) {
        ::unlink(temp.c_str());
        return fail("cannot replace");
    }
#ifdef __EMSCRIPTEN__
    // In a browser the folder lives in memory; the page copies it to its lasting storage.
    EM_ASM(if (Module.persistSaves) Module.persistSaves(););
#endif
    return true;
}

}  // namespace qv
