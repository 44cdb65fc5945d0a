#include "app/Window.h"

#ifndef __EMSCRIPTEN__
#include <dlfcn.h>
#endif

#include <system_error>
#include <vector>

#include "app/WindowModule.h"

namespace qv {

namespace {

const WindowModule*& LinkedModule() {
    static const WindowModule* linked = nullptr;
    return linked;
}

std::filesystem::path ProgramFolder() {
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : exe.parent_path();
}

#ifndef __EMSCRIPTEN__
// Where the module lies: beside the program in the build tree, or in the installed library folder
// of either install layout (bin/ with lib/quorvid/, games/ with lib/games/quorvid/). Only these:
// the module runs as part of the program, so no path is taken from the environment or options.
std::vector<std::filesystem::path> ModulePlaces(const std::filesystem::path& dir) {
    const char* name = "quorvid-window.so";
    return {dir / name, dir / ".." / "lib" / "quorvid" / name,
            dir / ".." / "lib" / "games" / "quorvid" / name};
}

const WindowModule* LoadModuleFile(std::string* error) {
    const std::filesystem::path dir = ProgramFolder();
    if (dir.empty()) {
        *error = "the window module cannot be found: the program does not know its own folder";
        return nullptr;
    }
    std::string looked;
    for (const auto& place : ModulePlaces(dir)) {
        const std::filesystem::path file = place.lexically_normal();
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) {
            looked += (looked.empty() ? "" : ", ") + file.string();
            continue;
        }
        // Every symbol bound now, so a module of another build fails here with its reason rather
        // than in the middle of a frame; never unloaded (its threads and SDL live until exit).
        void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        if (!handle) {
            const char* why = dlerror();
            *error = "cannot load the window module " + file.string() + ": " + (why ? why : "unknown reason");
            return nullptr;
        }
        using Entry = const WindowModule* (*)();
        auto entry = reinterpret_cast<Entry>(dlsym(handle, "quorvid_window_module"));
        const WindowModule* module = entry ? entry() : nullptr;
        if (!module || !module->open) {
            *error = "the window module " + file.string() + " is not this program's (no entry point)";
            return nullptr;
        }
        if (module->abi != kWindowModuleAbi || std::string(module->build) != QV_WINDOW_MODULE_BUILD) {
            *error = "the window module " + file.string() + " belongs to another build (" + module->build +
                     ", this program is " + QV_WINDOW_MODULE_BUILD + "): install the two together";
            return nullptr;
        }
        return module;
    }
    *error = "the window module quorvid-window.so is missing (looked for " + looked +
             "): this program can run only headless";
    return nullptr;
}
#endif

}  // namespace

void RegisterLinkedWindowModule(const WindowModule& module) { LinkedModule() = &module; }

const WindowModule* LoadWindowModule(std::string* error) {
    if (const WindowModule* linked = LinkedModule()) return linked;
#ifdef __EMSCRIPTEN__
    if (error) *error = "this build has no window back end";
    return nullptr;
#else
    // Loaded (or refused) once: the reason stays the same for the program's life.
    static std::string failure;
    static const WindowModule* loaded = LoadModuleFile(&failure);
    if (!loaded && error) *error = failure;
    return loaded;
#endif
}

std::unique_ptr<Window> Window::Open(const WindowOptions& o, std::string* error) {
    std::string why;
    const WindowModule* module = LoadWindowModule(&why);
    if (!module) {
        if (error) *error = why;
        return nullptr;
    }
    return module->open(o, error);
}

void ShowNotice(const std::string& title, const std::string& text) {
    std::string why;
    if (const WindowModule* module = LoadWindowModule(&why); module && module->showNotice)
        module->showNotice(title, text);
}

std::filesystem::path DefaultAssetDir() {
    const std::filesystem::path dir = ProgramFolder();
    if (!dir.empty()) {
        std::error_code ec;
        for (auto candidate : {dir / "assets", dir / ".." / "share" / "quorvid" / "assets",
                               dir / ".." / "share" / "games" / "quorvid" / "assets"})
            if (std::filesystem::exists(candidate / "atlas.json", ec)) return candidate.lexically_normal();
    }
    return "assets";
}

}  // namespace qv
