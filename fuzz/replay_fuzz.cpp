// The recording reader: any bytes as a replay file. It may refuse them, never crash, and what it
// takes holds only input events at frames in order and an end within its bound.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/Replay.h"

namespace {
const std::filesystem::path& File() {
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("quorvid-replay-fuzz-" + std::to_string(::getpid()) + ".jsonl");
    return file;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(File(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    qv::Recording recording;
    std::string why;
    if (!qv::LoadRecording(File(), recording, &why)) return 0;
    std::uint64_t last = 0;
    for (const qv::RecordedEvent& e : recording.events) {
        if (e.event.contains("script") || !e.event.contains("input") || e.frame < last) __builtin_trap();
        last = e.frame;
    }
    if (static_cast<double>(recording.frames) * recording.header["dt"].get<double>() > 24 * 3600.0)
        __builtin_trap();
    return 0;
}
