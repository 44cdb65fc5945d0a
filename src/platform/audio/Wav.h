#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qv {

// A 16-bit PCM mono WAV file image of the samples (clamped to [-1, 1]); audio back ends
// can load it from memory and tools can write it to disk.
std::vector<std::uint8_t> EncodeWav16(const std::vector<float>& samples, int sampleRate);

// Writes EncodeWav16's bytes; throws std::runtime_error naming the path on failure.
void WriteWav16(const std::string& path, const std::vector<float>& samples, int sampleRate);

}  // namespace qv
