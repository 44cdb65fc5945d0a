// Turns bot careers (`quorvid --headless --bot --career N --stats FILE`, one file per seed) into a
// balance report: PNG plots drawn by gnuplot and a Markdown page that embeds them.
//
//   balance-report --out DIR [--title TEXT] CAREER.jsonl...
//
// Plots: distance per run with the gate lines, gold earned and spent per run, runs needed to reach
// each gate, how often each card was taken, and the gate level over the runs. gnuplot is run
// with an argument list (never a shell) on a script written next to the plots, then removed.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Reflection.h"

// Passed to the spawned gnuplot, so that it inherits this program's environment.
extern char** environ;

namespace {

// One input file in memory. The runs keep the file's order, which lets later code take the last
// one as the career's final state; the summary stays null when the file has none, and lookups then
// fall back to their defaults.
struct Career {
    std::string name;  // the file's stem, e.g. seed-1
    std::vector<qv::Json> runs;
    qv::Json summary;
};

// Reads one JSON object per line: an object with a "summary" key supplies the summary, the last
// one winning, and any other object counts as a run. On false, error holds the reason and c may be
// partly filled, so the caller must drop it.
bool Load(const std::filesystem::path& file, Career& c, std::string& error) {
    std::ifstream in(file);
    if (!in) {
        error = "cannot read " + file.string();
        return false;
    }
    c.name = file.stem().string();
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Blank lines are counted before they are skipped, so the number in an error message
        // matches the line in the file.
        ++number;
        if (line.empty()) continue;
        // With exceptions turned off, malformed text comes back as a discarded value, which the
        // next check turns into an error message.
        qv::Json j = qv::Json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            error = file.string() + ":" + std::to_string(number) + ": not a JSON object";
            return false;
        }
        if (j.contains("summary"))
            c.summary = j["summary"];
        else
            c.runs.push_back(std::move(j));
    }
    // Later code relies on this: main calls front() and back() on the runs of loaded careers
    // without checking for an empty list.
    if (c.runs.empty()) {
        error = file.string() + ": no runs";
        return false;
    }
    return true;
}

// A key that is absent or holds something other than a number yields the fallback, so records
// lacking a field still plot, as 0 by default.
double Number(const qv::Json& j, const char* key, double fallback = 0) {
    return j.contains(key) && j[key].is_number() ? j[key].get<double>() : fallback;
}

// Takes its argument by value because it sorts it. An odd count gives the middle element, an even
// count the mean of the middle two: 4, 1, 3 gives 3, and 4, 1, 3, 2 gives 2.5. An empty list gives
// NAN.
double Median(std::vector<double> v) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Makes a double-quoted gnuplot string. Quotes and backslashes get a backslash in front, so a"b
// becomes "a\"b" and cannot end the string early.
std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char ch : s) {
        if (ch == '"' || ch == '\\') out += '\\';
        out += ch;
    }
    return out + "\"";
}

// Runs gnuplot on the script; false with the reason when it cannot be run or fails.
bool RunGnuplot(const std::filesystem::path& script, std::string& error) {
    // The argument array needs writable char pointers, so both strings are held in locals that
    // outlive the spawn call.
    std::string program = "gnuplot", arg = script.string();
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    // Looks gnuplot up on PATH. Failure is reported through a nonzero return value, not through
    // errno.
    if (posix_spawnp(&pid, "gnuplot", nullptr, nullptr, argv, environ) != 0) {
        error = "cannot run gnuplot (install it: scripts/setup-debian.sh)";
        return false;
    }
    int status = 0;
    // The exit code means something only after a normal exit, hence WIFEXITED first; a gnuplot
    // killed by a signal counts as a failure too.
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "gnuplot failed on " + script.string();
        return false;
    }
    return true;
}

// Plain decimal notation with a set number of digits, so large totals never turn into exponents in
// the tables: Fixed(12.34, 1) gives "12.3".
std::string Fixed(double v, int digits = 0) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(digits) << v;
    return s.str();
}

}  // namespace

// Loads every career before creating any output, so one bad input leaves nothing behind. It then
// derives the shared tables, writes the data and script files, runs gnuplot, and writes the page
// only if the plots succeeded. Returns 2 for wrong usage and 1 when reading, creating the
// directory or plotting fails.
int main(int argc, char** argv) {
    std::filesystem::path out;
    std::string title = "Career balance report";
    std::vector<std::filesystem::path> inputs;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // An option that takes a value matches only if another argument follows. A trailing --out
        // therefore falls through to the branch for unknown options.
        if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--title" && i + 1 < argc) {
            title = argv[++i];
        } else if (a == "--help") {
            std::cout << "usage: balance-report --out DIR [--title TEXT] CAREER.jsonl...\n";
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            std::cerr << "balance-report: unknown option " << a << " (see --help)\n";
            return 2;
        } else {
            inputs.push_back(a);
        }
    }
    if (out.empty() || inputs.empty()) {
        std::cerr << "balance-report: needs --out DIR and at least one career file (see --help)\n";
        return 2;
    }
    std::vector<Career> careers;
    for (const auto& file : inputs) {
        Career c;
        std::string error;
        if (!Load(file, c, error)) {
            std::cerr << "balance-report: " << error << "\n";
            return 1;
        }
        careers.push_back(std::move(c));
    }
    std::error_code ec;
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::cerr << "balance-report: cannot make " << out.string() << ": " << ec.message() << "\n";
        return 1;
    }

    // The gate table and the card names come with the careers' summaries.
    std::vector<double> gates;
    std::vector<std::string> cardNames;
    for (const Career& c : careers) {
        // The first career with a nonempty list supplies it for all, so the careers in one report
        // are expected to share the same gates and cards.
        if (gates.empty() && c.summary.contains("gates") && c.summary["gates"].is_array())
            for (const auto& g : c.summary["gates"]) gates.push_back(g.get<double>());
        if (cardNames.empty() && c.summary.contains("cardNames") && c.summary["cardNames"].is_array())
            for (const auto& n : c.summary["cardNames"])
                cardNames.push_back(n.is_string() ? n.get<std::string>() : "");
    }
    const int gateCount = static_cast<int>(gates.size());

    // Per career: the run at which each gate level was first reached.
    std::vector<std::vector<int>> reached(careers.size(),
                                          std::vector<int>(static_cast<std::size_t>(gateCount), -1));
    std::map<int, int> cardTaken;
    std::size_t longest = 0;
    // A run's gateLevel counts the gates passed so far, so a jump fills several entries: from
    // level 1 to 3 in run 7, gates 2 and 3 (indexes 1 and 2) both get 7. An entry is written only
    // while it is still -1, which keeps the first run, and the level is capped at the table's
    // size.
    for (std::size_t k = 0; k < careers.size(); ++k) {
        longest = std::max(longest, careers[k].runs.size());
        for (const auto& r : careers[k].runs) {
            const int level = static_cast<int>(Number(r, "gateLevel"));
            for (int g = 0; g < std::min(level, gateCount); ++g)
                if (reached[k][static_cast<std::size_t>(g)] < 0)
                    reached[k][static_cast<std::size_t>(g)] = static_cast<int>(Number(r, "run"));
            if (r.contains("cards") && r["cards"].is_array())
                for (const auto& card : r["cards"]) ++cardTaken[card.get<int>()];
        }
    }

    // Data files for gnuplot.
    const std::filesystem::path dataFile = out / "balance.dat", script = out / "balance.gp";
    {
        // The stream lives in its own block so that it is flushed and closed before gnuplot reads
        // the file; the script's stream below does the same. The order of the blocks written here
        // is what the script's "data index" numbers refer to, so the two must change together.
        std::ofstream d(dataFile);
        // Blocks 0..K-1: run, distance, gate level, gold earned, gold spent (one block per career).
        for (const Career& c : careers) {
            d << "# " << c.name << "\n";
            for (const auto& r : c.runs)
                d << Number(r, "run") << ' ' << Number(r, "distance") << ' ' << Number(r, "gateLevel") << ' '
                  << Number(r, "goldEarned") << ' ' << Number(r, "goldSpent") << "\n";
            // Two blank lines are gnuplot's separator between data blocks that "index" can select.
            d << "\n\n";
        }
        // Block K: per run, the mean over the careers of gold earned and spent, and the same
        // averaged over the last ten runs (the trend).
        std::vector<double> earnedMean, spentMean;
        // Each mean divides by the careers that got as far as this run, not by all of them. With
        // careers of 3 and 2 runs, the third mean comes from the first career alone. Since i stays
        // below the longest career, n is at least 1.
        for (std::size_t i = 0; i < longest; ++i) {
            double earned = 0, spent = 0;
            int n = 0;
            for (const Career& c : careers)
                if (i < c.runs.size()) {
                    earned += Number(c.runs[i], "goldEarned");
                    spent += Number(c.runs[i], "goldSpent");
                    ++n;
                }
            earnedMean.push_back(earned / n);
            spentMean.push_back(spent / n);
        }
        for (std::size_t i = 0; i < longest; ++i) {
            // The window ends at the current run and is shorter at the start: i = 4 averages runs
            // 1 to 5, and i = 12 averages indexes 3 to 12, ten values.
            const std::size_t from = i >= 9 ? i - 9 : 0;
            double e = 0, sp = 0;
            for (std::size_t j = from; j <= i; ++j) {
                e += earnedMean[j];
                sp += spentMean[j];
            }
            const double n = static_cast<double>(i - from + 1);
            d << i + 1 << ' ' << earnedMean[i] << ' ' << spentMean[i] << ' ' << e / n << ' ' << sp / n
              << "\n";
        }
        d << "\n\n";
        // Blocks K+1..2K: per career, gate and runs needed (only gates reached).
        for (std::size_t k = 0; k < careers.size(); ++k) {
            for (int g = 0; g < gateCount; ++g)
                if (reached[k][static_cast<std::size_t>(g)] > 0)
                    d << g + 1 << ' ' << reached[k][static_cast<std::size_t>(g)] << "\n";
            d << "\n\n";
        }
        // Block 2K+1: card, times taken, name.
        int total = 0;
        for (const auto& [card, n] : cardTaken) total += n;
        // Every card of the table, the ones never taken too.
        for (std::size_t card = 0; card < cardNames.size(); ++card) cardTaken[static_cast<int>(card)] += 0;
        for (const auto& [card, n] : cardTaken) {
            // A card number outside the name table still gets a label, such as "card 40", instead
            // of an out-of-range read.
            std::string name = card >= 0 && static_cast<std::size_t>(card) < cardNames.size()
                                   ? cardNames[static_cast<std::size_t>(card)]
                                   : "card " + std::to_string(card);
            // Shares are percentages: 3 of 12 cards taken gives 25. With no cards taken at all,
            // the test on total avoids a division by zero.
            d << card << ' ' << (total ? 100.0 * n / total : 0) << ' ' << Quote(name) << "\n";
        }
    }
    // K fixes the block numbers. With 3 careers, blocks 0 to 2 hold the runs, 3 the means, 4 to 6
    // the gates and 7 the cards.
    const std::size_t K = careers.size();
    {
        // All plots share one gnuplot session, where settings persist, so a plot has to undo
        // whatever would disturb the next one.
        std::ofstream g(script);
        g << "set terminal pngcairo size 1100,560 font 'DejaVu Sans,11'\n"
          << "set datafile separator whitespace\n"
          << "set grid ytics lc rgb '#dddddd'\n"
          << "set key outside right top\n"
          << "data = " << Quote(dataFile.string()) << "\n";
        // Distance per run, one line per career, and the gate distances.
        g << "set output " << Quote((out / "distance.png").string()) << "\n"
          << "set title 'Distance of each run, with the gate distances (log scale)'\n"
          << "set xlabel 'run'\nset ylabel 'distance (m)'\nset logscale y\nset yrange [300:*]\n"
          << "set style textbox opaque noborder\n";
        // Each gate is a headless arrow across the full graph width at its distance, with a boxed
        // label in front of the curves.
        for (int i = 0; i < gateCount; ++i)
            g << "set arrow from graph 0, first " << gates[static_cast<std::size_t>(i)]
              << " to graph 1, first " << gates[static_cast<std::size_t>(i)]
              << " nohead dt 2 lc rgb '#aa3333'\n"
              << "set label 'gate " << i + 1 << "' at graph 0.005, first "
              << gates[static_cast<std::size_t>(i)] << " offset 0,0.6 front boxed tc rgb '#aa3333'\n";
        g << "plot ";
        for (std::size_t k = 0; k < K; ++k)
            g << (k ? ", " : "") << "data index " << k << " using 1:2 with lines lw 1 title "
              << Quote(careers[k].name);
        // Without these resets the gate lines, their labels, the log scale and the lower limit of
        // 300 would carry over into the gold plot.
        g << "\nunset arrow\nunset label\nunset logscale y\nset autoscale y\n";
        // Gold earned and spent per run (mean over the careers).
        g << "set output " << Quote((out / "gold.png").string()) << "\n"
          << "set title 'Gold earned and spent in each run (mean of " << K << " careers)'\n"
          << "set xlabel 'run'\nset ylabel 'gold'\n"
          << "plot data index " << K << " using 1:2 with lines lw 1 lc rgb '#ecd28a' title 'earned', "
          << "data index " << K << " using 1:3 with lines lw 1 lc rgb '#a9bfe0' title 'spent', "
          << "data index " << K
          << " using 1:4 with lines lw 3 lc rgb '#b8860b' title 'earned, last 10 runs', "
          << "data index " << K
          << " using 1:5 with lines lw 3 lc rgb '#1f4e99' title 'spent, last 10 runs'\n";
        // Runs needed for each gate: one point per career, on a log scale.
        g << "set output " << Quote((out / "gates.png").string()) << "\n"
          << "set title 'Runs needed to reach each gate (one point per career)'\n"
          << "set xlabel 'gate'\nset ylabel 'runs'\nset logscale y\nset xtics 1\n"
          << "set xrange [0.5:" << gateCount + 0.5 << "]\n"
          << "plot ";
        // Each career's points are shifted sideways around the gate number so that equal values
        // don't hide each other. With 3 careers the shifts are -0.08, 0 and 0.08.
        for (std::size_t k = 0; k < K; ++k)
            g << (k ? ", " : "") << "data index " << K + 1 + k << " using ($1 + "
              << 0.08 * (static_cast<double>(k) - (static_cast<double>(K) - 1) / 2)
              << "):2 with points pt 7 ps 1.4 title " << Quote(careers[k].name);
        g << "\n"
          << "unset logscale y\nset autoscale x\nset xtics autofreq\n";
        // Card frequency.
        g << "set output " << Quote((out / "cards.png").string()) << "\n"
          << "set title 'Cards taken (share of all cards taken, all careers)'\n"
          << "set xlabel ''\nset ylabel '% of cards taken'\nset style fill solid 0.8\nset boxwidth 0.7\n"
          << "set xtics rotate by -45\nset bmargin 8\n"
          << "plot data index " << 2 * K + 1 << " using 0:2:xtic(3) with boxes lc rgb '#5a8f3c' notitle\n"
          << "set xtics norotate\nset bmargin\n";
        // Gate level over the runs.
        g << "set output " << Quote((out / "gatelevel.png").string()) << "\n"
          << "set title 'Gate level after each run'\nset xlabel 'run'\nset ylabel 'gate level'\n"
          << "set yrange [-0.2:" << gateCount + 0.2 << "]\nset ytics 1\nplot ";
        for (std::size_t k = 0; k < K; ++k)
            g << (k ? ", " : "") << "data index " << k << " using 1:3 with steps lw 2 title "
              << Quote(careers[k].name);
        g << "\n";
    }
    std::string error;
    // The outcome is kept until both temporary files are gone, so they are removed after a failed
    // plot as well.
    const bool plotted = RunGnuplot(script, error);
    std::filesystem::remove(script, ec);
    std::filesystem::remove(dataFile, ec);
    if (!plotted) {
        std::cerr << "balance-report: " << error << "\n";
        return 1;
    }

    // The page.
    std::ofstream md(out / "report.md");
    md << "# " << title << "\n\n";
    md << K << " careers (" << careers.front().runs.size() << " runs each"
       << (std::all_of(careers.begin(), careers.end(),
                       [&](const Career& c) { return c.runs.size() == careers.front().runs.size(); })
               ? ""
               : ", or fewer")
       << ") played by the bot with its lobby policy.\n\n";
    md << "| career | runs | best m | median m | gate level | gold earned | gold spent | upgrades | boxes | "
          "hats | "
          "wall s |\n|---|---|---|---|---|---|---|---|---|---|---|\n";
    // Distances, gold, boxes and upgrades are gathered over all runs of a career, whereas gate
    // level and hats are read from its last run, as state that carries over between runs.
    for (const Career& c : careers) {
        std::vector<double> d;
        double best = 0, earned = 0, spent = 0;
        int boxes = 0, upgrades = 0;
        for (const auto& r : c.runs) {
            d.push_back(Number(r, "distance"));
            best = std::max(best, d.back());
            earned += Number(r, "goldEarned");
            spent += Number(r, "goldSpent");
            boxes += static_cast<int>(Number(r, "boxesOpened"));
            // The number of entries is counted, not their values.
            if (r.contains("upgradesBought")) upgrades += static_cast<int>(r["upgradesBought"].size());
        }
        md << "| " << c.name << " | " << c.runs.size() << " | " << Fixed(best) << " | " << Fixed(Median(d))
           << " | " << Number(c.runs.back(), "gateLevel") << " | " << Fixed(earned) << " | " << Fixed(spent)
           << " | " << upgrades << " | " << boxes << " | " << Number(c.runs.back(), "hatsOwned") << " | "
           << Fixed(Number(c.summary, "wallSeconds"), 1) << " |\n";
    }
    md << "\nRuns needed to reach each gate (— not reached):\n\n| gate | distance |";
    for (const Career& c : careers) md << ' ' << c.name << " |";
    md << " median |\n|---|---|";
    // One separator per career column; the gate, distance and median columns have theirs in the
    // lines around it.
    for (std::size_t k = 0; k < K; ++k) md << "---|";
    md << "---|\n";
    for (int g = 0; g < gateCount; ++g) {
        md << "| " << g + 1 << " | " << Fixed(gates[static_cast<std::size_t>(g)]) << " m |";
        std::vector<double> got;
        for (std::size_t k = 0; k < K; ++k) {
            // Both -1 for a gate not reached and 0 from a record without a run number show as a
            // dash and stay out of the median.
            const int n = reached[k][static_cast<std::size_t>(g)];
            md << ' ' << (n > 0 ? std::to_string(n) : "—") << " |";
            if (n > 0) got.push_back(n);
        }
        // A median appears only when every career reached the gate: 12, 15 and 20 runs give 15. If
        // just two of three got there the cell reads "(2 of 3)", because a median of the successes
        // alone would make the gate look easier than it was.
        md << ' '
           << (got.size() == K ? Fixed(Median(got))
               : got.empty()   ? "—"
                               : "(" + std::to_string(got.size()) + " of " + std::to_string(K) + ")")
           << " |\n";
    }
    // The links are relative, so the page and its images must stay in the same directory, and the
    // names must match the script's output names.
    md << "\n![Distance per run](distance.png)\n\n![Gate level per run](gatelevel.png)\n\n"
       << "![Runs to each gate](gates.png)\n\n![Gold per run](gold.png)\n\n![Cards taken](cards.png)\n";
    std::cout << "balance-report: wrote " << (out / "report.md").string() << " and five plots\n";
    return 0;
}
