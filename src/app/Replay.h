#pragma once
// Recordings of a session: a header line (seed, frame step, data folder, the options), one JSON
// line per input event with the frame it came before, and an end line with the frame count and
// the state digest. Playing one back on the same build and a fresh save folder gives the same state.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Reflection.h"

namespace qv {

class Session;

class Recorder {
  public:
    // Writes the header; false with the reason when the file cannot be written.
    bool Open(const std::filesystem::path& file, const Json& header, std::string* error);
    bool isOpen() const { return out_.is_open(); }
    void Event(uint64_t frame, const Json& event);
    // Writes the end line and closes; false with the reason when any write of the recording failed.
    bool Close(uint64_t frames, const std::string& digest, std::string* error = nullptr);

  private:
    std::ofstream out_;
    std::filesystem::path file_;
    bool failed_ = false;
};

// Whether the recorded sitting's first board or cloud screen waited for the name prompt (its
// header's "namePrompt"): a replay then shows the prompt too.
inline bool RecordedNamePrompt(const Json& header) {
    if (!header.is_object()) return false;
    const auto it = header.find("namePrompt");
    return it != header.end() && *it == true;
}

struct RecordedEvent {
    uint64_t frame = 0;
    Json event;
};

struct Recording {
    Json header;
    std::vector<RecordedEvent> events;
    uint64_t frames = 0;
    std::string digest;  // empty when the recording has no end line (cut short)
};

// Reads a recording; false with "FILE:LINE: what" when it is malformed or carries anything but
// input events (a "script" event of a recorded driver session is refused: recordings are data
// that players swap, never commands).
bool LoadRecording(const std::filesystem::path& file, Recording& out, std::string* error);

// Feeds the recorded input events to the session at their frames and steps to the recorded end.
bool PlayRecording(Session& session, const Recording& recording, std::string* error);

}  // namespace qv
