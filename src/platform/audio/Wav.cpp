/*
 * Builds a mono 16-bit WAV image in memory, a 44-byte header followed by the samples, and
 * optionally writes it to disk. The Put helpers append byte by byte, so the order of calls in
 * EncodeWav16 is the file layout.
 */
#include "platform/audio/Wav.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <stdexcept>

namespace qv {

namespace {

// Appends the lowest byte first whatever the host's byte order: 44100 (0xAC44) in two bytes
// becomes 44 AC.
void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
}

void PutTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

}  // namespace

std::vector<std::uint8_t> EncodeWav16(const std::vector<float>& samples, int sampleRate) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutTag(out, "RIFF");
    // The RIFF size leaves out its own tag and size field, hence 44 - 8 = 36.
    PutLe(out, 36 + dataBytes, 4);
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutLe(out, 16, 4);  // PCM format chunk size
    PutLe(out, 1, 2);   // PCM
    PutLe(out, 1, 2);   // mono
    PutLe(out, static_cast<std::uint32_t>(sampleRate), 4);
    PutLe(out, static_cast<std::uint32_t>(sampleRate) * 2, 4);  // bytes per second
    PutLe(out, 2, 2);                                           // block align
    PutLe(out, 16, 2);                                          // bits per sample
    PutTag(out, "data");
    PutLe(out, dataBytes, 4);
    for (float s : samples) {
        // Clamping first keeps loud samples from wrapping round; -1 maps to -32767, so the scale
        // is symmetric.
        const auto v = static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        PutLe(out, static_cast<std::uint16_t>(v), 2);
    }
    return out;
}

void WriteWav16(const std::string& path, const std::vector<float>& samples, int sampleRate) {
    const std::vector<std::uint8_t> bytes = EncodeWav16(samples, sampleRate);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open also leaves the stream in a failed state, so one check covers both steps.
    if (!out) throw std::runtime_error(path + ": cannot write the WAV file");
}

}  // namespace qv
