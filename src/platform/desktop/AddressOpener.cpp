/*
 * Checks an address, builds the command that opens it and starts that command as a child process,
 * or opens a tab when built for a browser. CheckAddress has to come first, because the launch
 * functions do not repeat its tests. Each started child's pid goes into one shared list, which
 * ReapOpenedPrograms goes through without blocking, so it needs calling from time to time.
 */
#include "platform/desktop/AddressOpener.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

extern char** environ;

namespace qv {

namespace {

// The refusal text in CheckAddress spells this number out, so change both together.
constexpr std::size_t kMostAddressBytes = 2048;

// The programs started here that have not been collected yet (only these are waited for).
std::vector<pid_t>& Started() {
    static std::vector<pid_t> pids;
    return pids;
}
constexpr const char* kScheme = "https://";

// strchr also finds the string's closing zero, which is why a zero byte needs its own test.
bool AddressCharacter(unsigned char c) {
    if (c >= 'a' && c <= 'z') return true;
    if (c >= 'A' && c <= 'Z') return true;
    if (c >= '0' && c <= '9') return true;
    // Unreserved and reserved characters of an address, without those a shell gives a meaning
    // to beyond a plain word (; $ ` | and quotes are left out; & = ? are kept for queries).
    return std::strchr("-._~:/?#[]@!&()*+,=%", c) != nullptr && c != '\0';
}

}  // namespace

std::string CheckAddress(const std::string& address) {
    if (address.size() > kMostAddressBytes) return "longer than 2048 bytes";
    const std::string scheme(kScheme);
    if (address.size() < scheme.size()) return "not an https address";
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        char c = address[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != scheme[i]) return "not an https address";
    }
    for (char c : address)
        if (!AddressCharacter(static_cast<unsigned char>(c)))
            return "holds a character that has no place in an address";
    const std::size_t hostEnd = address.find_first_of("/?#", scheme.size());
    const std::string host = address.substr(scheme.size(), hostEnd - scheme.size());
    if (host.empty() || host[0] == '@' || host[0] == ':' || host[0] == '-') return "names no host";
    return "";
}

std::vector<std::string> OpenerArguments(const std::string& address) { return {"xdg-open", address}; }

bool LaunchOpener(const std::vector<std::string>& argv, std::string* why) {
#ifdef __EMSCRIPTEN__
    // In a browser the page opens the address in a new tab; it is handed over as a value.
    if (argv.size() < 2) {
        if (why) *why = "no address";
        return false;
    }
    EM_ASM({ window.open(UTF8ToString($0), "_blank", "noopener"); }, argv[1].c_str());
    return true;
#else
    return SpawnProgram(argv, why);
#endif
}

bool SpawnProgram(const std::vector<std::string>& argv, std::string* why) {
    if (argv.empty()) {
        if (why) *why = "no program";
        return false;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    // These pointers borrow the strings in argv, which outlive the spawn call; the list must end
    // in a null pointer.
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // posix_spawnp returns its error number instead of setting errno.
    const int err = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (err != 0) {
        if (why) *why = std::string(argv[0]) + ": " + std::strerror(err);
        return false;
    }
    Started().push_back(pid);
    return true;
}

void ReapOpenedPrograms() {
    auto& pids = Started();
    pids.erase(std::remove_if(pids.begin(), pids.end(),
                              [](pid_t pid) {
                                  int status = 0;
                                  // Zero means the child is still running, so its pid stays
                                  // listed. A collected child or a failed wait drops the pid, so
                                  // it is not waited for again.
                                  return ::waitpid(pid, &status, WNOHANG) != 0;
                              }),
               pids.end());
}

}  // namespace qv
