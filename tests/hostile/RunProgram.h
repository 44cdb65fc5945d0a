#pragma once
// Runs the quorvid program as a child process with an argument list (no shell), standard input
// from /dev/null, and hands back how it ended with what it wrote.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace qv::hostile {

struct Ended {
    bool exited = false;  // false: killed by a signal (a crash, or a sanitizer abort)
    int code = -1;        // exit code when exited, else the signal number
    std::string out, err;
};

inline std::filesystem::path ProgramPath() { return std::filesystem::path(QV_BINARY_DIR) / "quorvid"; }

inline std::string ReadText(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs quorvid with `args`; output goes through files in `scratch`.
// `extraEnv` ("NAME=value") is added to the environment (HOME or XDG_DATA_HOME of a fake player).
inline Ended RunQuorvid(const std::vector<std::string>& args, const std::filesystem::path& scratch,
                        const std::vector<std::string>& extraEnv = {}) {
    const auto outPath = scratch / "child.out", errPath = scratch / "child.err";
    std::vector<std::string> words{ProgramPath().string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Under the sanitizer build a finding aborts (a signal), so it can never pass for a clean exit 1.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        if (v.rfind("ASAN_OPTIONS=", 0) != 0 && v.rfind("UBSAN_OPTIONS=", 0) != 0) env.push_back(v);
    }
    for (const std::string& e : extraEnv) {
        const std::string name = e.substr(0, e.find('=') + 1);
        std::erase_if(env, [&name](const std::string& v) { return v.rfind(name, 0) == 0; });
        env.push_back(e);
    }
    env.push_back("ASAN_OPTIONS=abort_on_error=1");
    env.push_back("UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1");
    std::vector<char*> envp;
    for (auto& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    Ended r;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        r.err = "could not start " + words[0];
        return r;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    r.exited = WIFEXITED(status);
    r.code = r.exited ? WEXITSTATUS(status) : WTERMSIG(status);
    r.out = ReadText(outPath);
    r.err = ReadText(errPath);
    return r;
}

}  // namespace qv::hostile
