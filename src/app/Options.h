#pragma once
// The command line of the program: parsed into plain values, checked once, before anything runs.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qv {

struct Options {
    // Limits the program can honour: a frame step of at least kMinDt, and at most kMaxSeconds of
    // frame time (beyond it the frame count would not fit the counter).
    static constexpr double kMinDt = 1e-4;
    // Above it the start sequence does not complete and no run begins (measured: bot runs start
    // at 0.3 seconds a frame, not at 0.33); the range says so rather than hanging.
    static constexpr double kMaxDt = 0.3;
    static constexpr double kMaxSeconds = 1e9;

    bool headless = false;
    double dt = 1.0 / 60.0;
    uint64_t seed = 1;
    bool seedGiven = false;
    std::string script;  // "-" reads standard input
    bool bot = false;
    int runs = 1;
    bool runsGiven = false;
    int career = 0;           // runs of a bot career (0: plain bot runs)
    std::string playerModel;  // the bot's player model (empty: bot.json's default)
    std::optional<double> seconds;
    std::optional<uint64_t> frames;
    std::string dataDir;   // empty: installed or source tree
    std::string saveDir;   // empty: the user's data folder
    std::string services;  // a server's address, "off" for the folder again; empty: the settings file's
    std::string cloudDir;  // empty: the settings file's, else saveDir/cloud
    std::string daily;     // YYYY-MM-DD: every run of the sitting is that day's daily run
    std::string language;  // "eng", "kor", "rom" or "chs"; empty: the settings file's, else Chinese
    std::string record;
    std::string replay;
    std::string screenshot;
    std::string stats;
    int width = 1280, height = 720;  // the window, or the picture of a headless screenshot
    bool fullscreen = false;
    bool checkData = false;    // check all data at this start, changed or not
    bool askName = false;      // scripts and headless starts ask for the display name as the window does
    bool noAds = false;        // turn the ad breaks off (kept in the save folder's settings.json)
    bool logToStderr = false;  // the log also goes to standard error (it always goes to the save folder)
    bool help = false;
    bool version = false;
    std::vector<std::string> args;  // as given, for the replay header

    // Frames the --seconds / --frames limit allows, or nothing when unlimited.
    std::optional<uint64_t> FrameBudget() const;
};

struct OptionsResult {
    Options options;
    std::string error;  // one line; empty when the command line is good
    bool ok() const { return error.empty(); }
};

// Parses the arguments after the program name. Accepts "--name value" and "--name=value".
OptionsResult ParseOptions(const std::vector<std::string>& args);
std::string HelpText();
std::string VersionText();

}  // namespace qv
