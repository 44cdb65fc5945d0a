// Renders every clip variant and music loop of DATA_DIR/sounds.json to OUT_DIR as 16-bit
// mono WAV files and prints each one's duration, peak and RMS for listening and checking.

#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>

#include "platform/audio/SoundBank.h"
#include "platform/audio/Wav.h"

namespace {

void Report(const std::string& file, const std::vector<float>& samples, int sampleRate) {
    double peak = 0.0;
    double sumSquares = 0.0;
    for (float s : samples) {
        peak = std::max(peak, static_cast<double>(std::fabs(s)));
        sumSquares += static_cast<double>(s) * s;
    }
    const double rms = samples.empty() ? 0.0 : std::sqrt(sumSquares / static_cast<double>(samples.size()));
    std::printf("%-28s %7.3f s  peak %.3f  rms %.3f\n", file.c_str(),
                static_cast<double>(samples.size()) / sampleRate, peak, rms);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s DATA_DIR OUT_DIR\n", argv[0]);
        return 2;
    }
    // An exception from loading, rendering or writing ends the run with status 1, while wrong
    // usage returns 2. Files finished before the failure remain.
    try {
        const std::filesystem::path outDir = argv[2];
        std::filesystem::create_directories(outDir);
        qv::SoundBank bank((std::filesystem::path(argv[1]) / "sounds.json").string());
        // Reports after the write returns, so a printed line means that WriteWav16 did not throw
        // for that file.
        auto write = [&](const std::string& name, int variant, const std::string& file) {
            const std::vector<float>& samples = bank.Samples(name, variant);
            qv::WriteWav16((outDir / file).string(), samples, bank.SampleRate());
            Report(file, samples, bank.SampleRate());
        };
        for (const std::string& clip : bank.ClipNames()) {
            // A clip "step" with two variants gives step_0.wav and step_1.wav, while music below
            // uses variant 0 and gets no number.
            for (int v = 0; v < bank.VariantCount(clip); ++v)
                write(clip, v, clip + "_" + std::to_string(v) + ".wav");
        }
        for (const std::string& music : bank.MusicNames()) write(music, 0, music + ".wav");
    } catch (const std::exception& e) {
        std::fprintf(stderr, "render_sounds: %s\n", e.what());
        return 1;
    }
    return 0;
}
