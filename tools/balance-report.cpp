// Turns bot careers (`quorvid --headless --bot --career N --player NAME --stats FILE`, one file per
// seed) into a balance report: PNG plots drawn by gnuplot and a Markdown page that embeds them.
//
//   balance-report --out DIR [--title TEXT] [--model NAME] CAREER.jsonl... [--model NAME CAREER.jsonl...]
//
// Careers are grouped by player model: the files after `--model NAME` form that group, the others
// go by the model their summary names. Every plot has one panel per model, side by side: distance
// per run with the gate lines, the median run, gold earned and spent, runs needed for each gate,
// the cards taken (and taken in runs that set a new best), and the gate level over the runs. The
// page lists each model's careers, gates and targets. A group named "NAME-no-cards" is the same
// player with the cards switched off: the page compares the two. gnuplot is run with an argument
// list (never a shell) on a script written next to the plots, then removed.
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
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

// POSIX leaves it to the program to declare this. It is handed to gnuplot so that it runs with the
// same environment as this tool.
extern char** environ;

namespace {

struct Career {
    std::string name;   // the file's stem, e.g. seed-1
    std::string model;  // the group it belongs to
    // One JSON object for each run, in file order. They stay as parsed so that keys an older or
    // smaller record lacks can be given a default where they are read.
    std::vector<qv::Json> runs;
    // Stays null when the file has no summary line; contains() is false on null, so the readers
    // fall back to their defaults.
    qv::Json summary;
};

// Reads one JSON object per line: an object with a "summary" key sets the summary, the last one
// winning, and the others become runs. The first bad line ends the load with its place in the
// error text, and c is then only partly filled and must not be used.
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
        // Counted before blank lines are skipped, so the number in an error matches the line in
        // the file.
        ++number;
        if (line.empty()) continue;
        // The last argument turns exceptions off; a syntax error comes back as a discarded value
        // instead.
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
    // The report takes the first and last run of each career without checking, so a career with no
    // runs must not get past here.
    if (c.runs.empty()) {
        error = file.string() + ": no runs";
        return false;
    }
    return true;
}

// The fallback also covers a key that is present but holds something other than a number, such as
// null or a string.
double Number(const qv::Json& j, const char* key, double fallback = 0) {
    return j.contains(key) && j[key].is_number() ? j[key].get<double>() : fallback;
}

// Takes a copy because it sorts. An even count gives the mean of the middle two, so 100 and 300
// give 200; an empty list gives NaN, which callers have to expect.
double Median(std::vector<double> v) {
    if (v.empty()) return NAN;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Makes a double-quoted gnuplot string. Quotes and backslashes get a backslash in front, so a
// title or path that contains them cannot end the string early.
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
    // The argument array must point to writable characters, so the texts live in local strings
    // that outlast the call. The array ends with a null pointer.
    std::string program = "gnuplot", arg = script.string();
    char* argv[] = {program.data(), arg.data(), nullptr};
    pid_t pid = 0;
    // This call returns an error number and not -1, hence the comparison with 0. The p variant
    // looks gnuplot up in PATH.
    if (posix_spawnp(&pid, "gnuplot", nullptr, nullptr, argv, environ) != 0) {
        error = "cannot run gnuplot (install it: scripts/setup-debian.sh)";
        return false;
    }
    int status = 0;
    // Three ways to fail: the wait itself, an end by signal, which has no exit status to read, and
    // a non-zero exit status.
    if (waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        error = "gnuplot failed on " + script.string();
        return false;
    }
    return true;
}

std::string Fixed(double v, int digits = 0) {
    std::ostringstream s;
    s << std::fixed << std::setprecision(digits) << v;
    return s.str();
}

// Everything worked out for one player model; it becomes one panel in every plot and one section
// of the page.
struct Group {
    std::string name;
    std::vector<Career> careers;
    // Indexed by career, in the order of careers, then by gate from 0. A gate never reached holds
    // -1.
    std::vector<std::vector<int>> reached;     // per career: the run at which each gate was first reached
    // Ordered maps, so the plot data and the lists on the page come out by card number.
    std::map<int, int> cardTaken, cardInBest;  // times taken, and taken in a run that set a new best
    int cardsTotal = 0, bestRuns = 0;
    std::vector<double> median;  // per run: the median distance over the careers
};

// Makes a group name fit for a file name: "pro-no-cards" becomes "pro_no_cards". The cast is
// needed because isalnum is undefined for negative char values.
std::string Safe(const std::string& s) {
    std::string out;
    for (char ch : s) out += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return out;
}

}  // namespace

// Works in fixed stages: read the options, load and group the careers, derive the figures, write
// data and script for gnuplot, run it, then write the page. Returns 2 for wrong usage and 1 when a
// file, the output folder or gnuplot fails, so a page is written only after the plots were made.
int main(int argc, char** argv) {
    std::filesystem::path out;
    std::string title = "Career balance report";
    std::vector<std::pair<std::string, std::filesystem::path>> inputs;  // model ("" from the file), file
    std::string model;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // The check for a following argument makes an option without its value fall through to the
        // unknown-option branch below.
        if (a == "--out" && i + 1 < argc) {
            out = argv[++i];
        } else if (a == "--title" && i + 1 < argc) {
            title = argv[++i];
        } else if (a == "--model" && i + 1 < argc) {
            // Stays in force for the files that follow until the next --model. Files before the
            // first one keep an empty model and are grouped by their summary.
            model = argv[++i];
        } else if (a == "--help") {
            std::cout << "usage: balance-report --out DIR [--title TEXT] [--model NAME] CAREER.jsonl... "
                         "[--model NAME CAREER.jsonl...]\n";
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            std::cerr << "balance-report: unknown option " << a << " (see --help)\n";
            return 2;
        } else {
            inputs.emplace_back(model, a);
        }
    }
    if (out.empty() || inputs.empty()) {
        std::cerr << "balance-report: needs --out DIR and at least one career file (see --help)\n";
        return 2;
    }
    std::vector<Group> groups;
    for (const auto& [given, file] : inputs) {
        Career c;
        std::string error;
        if (!Load(file, c, error)) {
            std::cerr << "balance-report: " << error << "\n";
            return 1;
        }
        // The command line wins over the player named in the summary, and "bot" is used when
        // neither gives a name.
        c.model = !given.empty() ? given
                  : c.summary.contains("player") && c.summary["player"].is_string()
                      ? c.summary["player"].get<std::string>()
                      : "bot";
        // Groups keep the order in which their models first appear, which is also the order of the
        // panels and the page's sections.
        auto g =
            std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.name == c.model; });
        if (g == groups.end()) {
            groups.push_back({});
            groups.back().name = c.model;
            // push_back may move the vector's storage and so invalidate g, which is why it is set
            // again from the end.
            g = groups.end() - 1;
        }
        g->careers.push_back(std::move(c));
    }
    std::error_code ec;
    // A folder that already exists is no error, so a report can be written again to the same
    // place.
    std::filesystem::create_directories(out, ec);
    if (ec) {
        std::cerr << "balance-report: cannot make " << out.string() << ": " << ec.message() << "\n";
        return 1;
    }

    // The gate table and the card names come with the careers' summaries.
    std::vector<double> gates;
    std::vector<std::string> cardNames;
    for (const Group& g : groups)
        for (const Career& c : g.careers) {
            // The first summary with a gate table supplies it for all groups, so the careers
            // compared should come from the same game settings. Without a table there are no gates
            // and the loops over them do nothing.
            if (gates.empty() && c.summary.contains("gates") && c.summary["gates"].is_array())
                for (const auto& x : c.summary["gates"]) gates.push_back(x.get<double>());
            // An entry that is not a string still takes up a place, as an empty name, because a
            // card's number is its index in this list.
            if (cardNames.empty() && c.summary.contains("cardNames") && c.summary["cardNames"].is_array())
                for (const auto& n : c.summary["cardNames"])
                    cardNames.push_back(n.is_string() ? n.get<std::string>() : "");
        }
    const int gateCount = static_cast<int>(gates.size());
    std::size_t longest = 0;
    for (Group& g : groups) {
        std::size_t groupLongest = 0;
        for (const Career& c : g.careers) {
            std::vector<int> reached(static_cast<std::size_t>(gateCount), -1);
            double best = 0;
            groupLongest = std::max(groupLongest, c.runs.size());
            for (const auto& r : c.runs) {
                const int level = static_cast<int>(Number(r, "gateLevel"));
                // A gate level of n means that gates 1 to n are open. If run 12 lifts the level
                // from 1 to 3, gates 2 and 3 both get run 12. The min keeps a level above the
                // table's size from writing past the end.
                for (int k = 0; k < std::min(level, gateCount); ++k)
                    if (reached[static_cast<std::size_t>(k)] < 0)
                        reached[static_cast<std::size_t>(k)] = static_cast<int>(Number(r, "run"));
                const double d = Number(r, "distance");
                // Compared before best is raised, or no run would ever count as a new best. A
                // career's first run counts as soon as its distance is above 0.
                const bool newBest = d > best;
                best = std::max(best, d);
                g.bestRuns += newBest ? 1 : 0;
                if (r.contains("cards") && r["cards"].is_array())
                    for (const auto& card : r["cards"]) {
                        ++g.cardTaken[card.get<int>()];
                        ++g.cardsTotal;
                        if (newBest) ++g.cardInBest[card.get<int>()];
                    }
            }
            g.reached.push_back(reached);
        }
        // Careers may differ in length. Run i takes the median over those that got that far, so
        // the end of the curve can rest on fewer careers than its start.
        for (std::size_t i = 0; i < groupLongest; ++i) {
            std::vector<double> d;
            for (const Career& c : g.careers)
                if (i < c.runs.size()) d.push_back(Number(c.runs[i], "distance"));
            g.median.push_back(Median(d));
        }
        longest = std::max(longest, groupLongest);
        // Adding 0 creates the entry if it is missing. Named cards that nobody took thus show up
        // with 0 in the plot and in the page's list of cards never taken.
        for (std::size_t card = 0; card < cardNames.size(); ++card) {
            g.cardTaken[static_cast<int>(card)] += 0;
            g.cardInBest[static_cast<int>(card)] += 0;
        }
    }
    const std::size_t G = groups.size();

    // Data files for gnuplot, one per group and kind.
    std::vector<std::filesystem::path> scratch;
    auto dataFile = [&](const Group& g, const char* kind) {
        return out / (Safe(g.name) + "-" + kind + ".dat");
    };
    for (const Group& g : groups) {
        // The streams close at the end of each pass through the loop, so the data is fully on disk
        // before gnuplot reads it.
        std::ofstream runs(dataFile(g, "runs")), gold(dataFile(g, "gold")), reached(dataFile(g, "gates")),
            cards(dataFile(g, "cards")), median(dataFile(g, "median"));
        // These kinds must match the files opened above, as this list is what gets removed after
        // plotting.
        for (const char* kind : {"runs", "gold", "gates", "cards", "median"})
            scratch.push_back(dataFile(g, kind));
        // One block per career: run, distance, gate level.
        for (const Career& c : g.careers) {
            runs << "# " << c.name << "\n";
            for (const auto& r : c.runs)
                runs << Number(r, "run") << ' ' << Number(r, "distance") << ' ' << Number(r, "gateLevel")
                     << "\n";
            // Two blank lines end a data set for gnuplot; the plot commands pick a career's set by
            // its index.
            runs << "\n\n";
        }
        // Per run: the mean over the careers of gold earned and spent, and the same over the last ten runs.
        std::vector<double> earnedMean, spentMean;
        for (std::size_t i = 0; i < g.median.size(); ++i) {
            double earned = 0, spent = 0;
            int n = 0;
            for (const Career& c : g.careers)
                if (i < c.runs.size()) {
                    earned += Number(c.runs[i], "goldEarned");
                    spent += Number(c.runs[i], "goldSpent");
                    ++n;
                }
            // n is at least 1: the median list is as long as the longest career in the group, so
            // some career has a run i.
            earnedMean.push_back(earned / n);
            spentMean.push_back(spent / n);
        }
        for (std::size_t i = 0; i < earnedMean.size(); ++i) {
            // The window grows until it holds ten runs: i = 3 averages runs 1 to 4, i = 20
            // averages runs 12 to 21.
            const std::size_t from = i >= 9 ? i - 9 : 0;
            double e = 0, sp = 0;
            for (std::size_t j = from; j <= i; ++j) {
                e += earnedMean[j];
                sp += spentMean[j];
            }
            const double n = static_cast<double>(i - from + 1);
            // Columns: run, mean earned, mean spent, then the two averages over the window. The
            // plot commands refer to them by number.
            gold << i + 1 << ' ' << earnedMean[i] << ' ' << spentMean[i] << ' ' << e / n << ' ' << sp / n
                 << "\n";
            median << i + 1 << ' ' << g.median[i] << "\n";
        }
        // One block per career: gate and runs needed (gates reached only).
        for (const auto& r : g.reached) {
            for (int k = 0; k < gateCount; ++k)
                if (r[static_cast<std::size_t>(k)] > 0)
                    reached << k + 1 << ' ' << r[static_cast<std::size_t>(k)] << "\n";
            reached << "\n\n";
        }
        // Card, share of all cards taken, share of the new-best runs' cards, name.
        int inBest = 0;
        // The base for the second share is the cards taken in new-best runs, not the number of
        // such runs. With 8 of 200 such cards a card gets 4 percent.
        for (const auto& [card, n] : g.cardInBest) inBest += n;
        for (const auto& [card, n] : g.cardTaken) {
            std::string name = card >= 0 && static_cast<std::size_t>(card) < cardNames.size()
                                   ? cardNames[static_cast<std::size_t>(card)]
                                   : "card " + std::to_string(card);
            cards << card << ' ' << (g.cardsTotal ? 100.0 * n / g.cardsTotal : 0) << ' '
                  << (inBest ? 100.0 * g.cardInBest.at(card) / inBest : 0) << ' ' << Quote(name) << "\n";
        }
    }
    const std::filesystem::path script = out / "balance.gp";
    {
        // The braces around this part close the stream, and so flush the script, before gnuplot is
        // started on it.
        std::ofstream p(script);
        // 620 pixels for each panel plus 160 to spare, so two models give an image 1400 wide.
        const int width = static_cast<int>(std::max<std::size_t>(1, G)) * 620 + 160;
        p << "set terminal pngcairo size " << width << ",600 font 'DejaVu Sans,11'\n"
          << "set datafile separator whitespace\n"
          << "set grid ytics lc rgb '#dddddd'\n"
          << "set key top left\n";
        // Opens an image with one row and a column for each group. The code after each call must
        // issue one plot for every group, in group order, and then unset the multiplot so that the
        // next image can begin.
        auto panels = [&](const std::string& file, const std::string& heading) {
            p << "set output " << Quote((out / file).string()) << "\n"
              << "set multiplot layout 1," << G << " title " << Quote(heading) << "\n";
        };
        // Distance per run, one line per career, and the gate distances.
        panels("distance.png", "Distance of each run, with the gate distances (log scale)");
        // One distance scale for every panel, so the models compare side by side; the key goes to
        // the bottom right, clear of the gate labels on the left.
        double top = 1000;
        for (const Group& g : groups)
            for (const Career& c : g.careers)
                for (const auto& r : c.runs) top = std::max(top, Number(r, "distance"));
        // The lower end is above 0 because a log axis cannot show 0. With top starting at 1000,
        // the axis reaches at least 1100 even when all runs are short.
        p << "set xlabel 'run'\nset ylabel 'distance (m)'\nset logscale y\nset yrange [150:" << top * 1.1
          << "]\nset key bottom right\n"
          << "set style textbox opaque noborder\n";
        // Horizontal lines in mixed coordinates: x is a fraction of the panel, y a distance on the
        // axis. They stay set until unset, so the median image shows the same lines.
        for (int i = 0; i < gateCount; ++i)
            p << "set arrow from graph 0, first " << gates[static_cast<std::size_t>(i)]
              << " to graph 1, first " << gates[static_cast<std::size_t>(i)]
              << " nohead dt 2 lc rgb '#aa3333'\n"
              << "set label 'gate " << i + 1 << "' at graph 0.005, first "
              << gates[static_cast<std::size_t>(i)] << " offset 0,0.6 front boxed tc rgb '#aa3333'\n";
        for (const Group& g : groups) {
            p << "set title " << Quote(g.name) << "\nplot ";
            // All careers go into a single plot command, joined by commas; a second plot command
            // would move on to the next panel. Index k works because the data file holds the
            // careers in this same order.
            for (std::size_t k = 0; k < g.careers.size(); ++k)
                p << (k ? ", " : "") << Quote(dataFile(g, "runs").string()) << " index " << k
                  << " using 1:2 with lines lw 1 title " << Quote(g.careers[k].name);
            p << "\n";
        }
        p << "unset multiplot\n";
        // The median run of each model over the same runs, on one panel per model and all together.
        panels("median.png", "Median distance of each run over the careers (log scale)");
        for (const Group& g : groups)
            p << "set title " << Quote(g.name) << "\nplot " << Quote(dataFile(g, "median").string())
              << " using 1:2 with lines lw 2 title 'median'\n";
        // gnuplot settings last from one image to the next, so the log scale, fixed range and gate
        // lines have to be undone before gold is plotted.
        p << "unset multiplot\nunset arrow\nunset label\nunset logscale y\nset autoscale y\nset key top "
             "left\n";
        // Gold earned and spent per run (mean over the careers).
        panels("gold.png", "Gold earned and spent in each run (mean over the careers)");
        p << "set xlabel 'run'\nset ylabel 'gold'\n";
        for (const Group& g : groups) {
            const std::string f = Quote(dataFile(g, "gold").string());
            p << "set title " << Quote(g.name + " (" + std::to_string(g.careers.size()) + " careers)") << "\n"
              << "plot " << f << " using 1:2 with lines lw 1 lc rgb '#ecd28a' title 'earned', " << f
              << " using 1:3 with lines lw 1 lc rgb '#a9bfe0' title 'spent', " << f
              << " using 1:4 with lines lw 3 lc rgb '#b8860b' title 'earned, last 10 runs', " << f
              << " using 1:5 with lines lw 3 lc rgb '#1f4e99' title 'spent, last 10 runs'\n";
        }
        p << "unset multiplot\n";
        // Runs needed for each gate: one point per career, on a log scale.
        panels("gates.png", "Runs needed to reach each gate (one point per career)");
        // Half a gate of room on both sides keeps the first and last points off the frame, and
        // starting at 0.8 keeps a gate reached in run 1 visible on the log axis.
        p << "set xlabel 'gate'\nset ylabel 'runs'\nset logscale y\nset xtics 1\nset xrange [0.5:"
          << gateCount + 0.5 << "]\nset yrange [0.8:*]\n";
        for (const Group& g : groups) {
            p << "set title " << Quote(g.name) << "\nplot ";
            // Spreads the careers around the gate's number so that equal results do not hide each
            // other: three careers sit at -0.08, 0 and +0.08.
            const double K = static_cast<double>(g.careers.size());
            for (std::size_t k = 0; k < g.careers.size(); ++k)
                p << (k ? ", " : "") << Quote(dataFile(g, "gates").string()) << " index " << k
                  << " using ($1 + " << 0.08 * (static_cast<double>(k) - (K - 1) / 2)
                  << "):2 with points pt 7 ps 1.4 title " << Quote(g.careers[k].name);
            p << "\n";
        }
        p << "unset multiplot\nunset logscale y\nset autoscale x\nset autoscale y\nset xtics autofreq\n";
        // Cards: their share of all cards taken, and of the cards taken in runs that set a new best.
        panels("cards.png",
               "Cards taken: share of all cards, and of the cards of runs that set a new best distance");
        p << "set xlabel ''\nset ylabel '% of cards'\nset style fill solid 0.8\nset style data histograms\n"
          << "set style histogram clustered gap 1\nset xtics rotate by -50\nset bmargin 9\n";
        for (const Group& g : groups) {
            const std::string f = Quote(dataFile(g, "cards").string());
            // Column 4, the card's name, labels each pair of bars. The names are quoted in the
            // data file, so a name with spaces still counts as one column.
            p << "set title " << Quote(g.name) << "\nplot " << f
              << " using 2:xtic(4) lc rgb '#5a8f3c' title 'all runs', " << f
              << " using 3 lc rgb '#c77d1a' title 'new-best runs'\n";
        }
        // Takes back the bar style, the slanted labels and the wide bottom margin before the line
        // plot that follows.
        p << "unset multiplot\nset style data lines\nset xtics norotate\nset bmargin\n";
        // Gate level over the runs.
        panels("gatelevel.png", "Gate level after each run");
        // A little room below 0 and above the last gate keeps the lowest and highest steps clear
        // of the frame.
        p << "set xlabel 'run'\nset ylabel 'gate level'\nset yrange [-0.2:" << gateCount + 0.2
          << "]\nset ytics 1\n";
        for (const Group& g : groups) {
            p << "set title " << Quote(g.name) << "\nplot ";
            for (std::size_t k = 0; k < g.careers.size(); ++k)
                p << (k ? ", " : "") << Quote(dataFile(g, "runs").string()) << " index " << k
                  << " using 1:3 with steps lw 2 title " << Quote(g.careers[k].name);
            p << "\n";
        }
        p << "unset multiplot\n";
    }
    std::string error;
    const bool plotted = RunGnuplot(script, error);
    // The script and data files are removed whether or not gnuplot succeeded. The error code is
    // ignored, since a leftover file does not spoil the report.
    std::filesystem::remove(script, ec);
    for (const auto& f : scratch) std::filesystem::remove(f, ec);
    if (!plotted) {
        std::cerr << "balance-report: " << error << "\n";
        return 1;
    }

    // The page.
    std::ofstream md(out / "report.md");
    md << "# " << title << "\n\n";
    for (const Group& g : groups) {
        const auto& careers = g.careers;
        const std::size_t K = careers.size();
        md << "## " << g.name << "\n\n"
           << K << " careers (" << careers.front().runs.size() << " runs each"
           << (std::all_of(careers.begin(), careers.end(),
                           [&](const Career& c) { return c.runs.size() == careers.front().runs.size(); })
                   ? ""
                   : ", or fewer")
           << ") played by the bot as the " << g.name << " player, with its lobby policy.\n\n";
        md << "| career | runs | sittings | best m | median m | gate level | gold earned | gold spent | "
              "upgrades | boxes | hats | wall s |\n"
              "|---|---|---|---|---|---|---|---|---|---|---|---|\n";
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
                // This key holds a list, so its length is what counts; the other figures are plain
                // numbers.
                if (r.contains("upgradesBought")) upgrades += static_cast<int>(r["upgradesBought"].size());
            }
            // Sitting, gate level and hats are running values, so the last run gives the career's
            // final state, while gold, boxes and upgrades are summed over the runs.
            md << "| " << c.name << " | " << c.runs.size() << " | " << Number(c.runs.back(), "sitting", 1)
               << " | " << Fixed(best) << " | " << Fixed(Median(d)) << " | "
               << Number(c.runs.back(), "gateLevel") << " | " << Fixed(earned) << " | " << Fixed(spent)
               << " | " << upgrades << " | " << boxes << " | " << Number(c.runs.back(), "hatsOwned") << " | "
               << Fixed(Number(c.summary, "wallSeconds"), 1) << " |\n";
        }
        md << "\nRuns needed to reach each gate (— not reached):\n\n| gate | distance |";
        for (const Career& c : careers) md << ' ' << c.name << " |";
        md << " median |\n|---|---|";
        // The separator row needs as many cells as the header: gate and distance, one for each
        // career, and the median.
        for (std::size_t k = 0; k < K; ++k) md << "---|";
        md << "---|\n";
        for (int k = 0; k < gateCount; ++k) {
            md << "| " << k + 1 << " | " << Fixed(gates[static_cast<std::size_t>(k)]) << " m |";
            std::vector<double> got;
            for (std::size_t c = 0; c < K; ++c) {
                const int n = g.reached[c][static_cast<std::size_t>(k)];
                md << ' ' << (n > 0 ? std::to_string(n) : "—") << " |";
                if (n > 0) got.push_back(n);
            }
            // The median is shown only when every career reached the gate. Otherwise the cell
            // reads like "(2 of 3)", since a median without the careers that fell short would make
            // the gate look easier.
            md << ' '
               << (got.size() == K ? Fixed(Median(got))
                   : got.empty()   ? "—"
                                   : "(" + std::to_string(got.size()) + " of " + std::to_string(K) + ")")
               << " |\n";
        }
        // The runs from one gate to the next, per career: each gate should be a longer project than
        // the one before it.
        int growing = 0, complete = 0;
        md << "\nRuns from one gate to the next:";
        for (std::size_t c = 0; c < K; ++c) {
            const auto& r = g.reached[c];
            std::vector<int> steps;
            // Stops at the first gate not reached: gates first reached at runs 3, 8 and 20 with
            // the next one missing give steps 5 and 12.
            for (std::size_t k = 1; k < r.size() && r[k] > 0; ++k) steps.push_back(r[k] - r[k - 1]);
            bool grows = true;
            // Strictly growing, so two equal steps in a row already count as not growing.
            for (std::size_t k = 1; k < steps.size(); ++k) grows = grows && steps[k] > steps[k - 1];
            // A career is complete when it has a step for every pair of neighbouring gates, four
            // steps for five gates. Only complete careers get a verdict, as the later steps of the
            // others are unknown.
            const bool all = gateCount > 1 && steps.size() == static_cast<std::size_t>(gateCount - 1);
            complete += all ? 1 : 0;
            growing += all && grows ? 1 : 0;
            md << (c ? "; " : " ") << careers[c].name << ' ';
            for (std::size_t k = 0; k < steps.size(); ++k) md << (k ? ", " : "") << steps[k];
            if (steps.empty()) md << "—";
            md << (all ? (grows ? " (growing)" : " (not growing)") : "");
        }
        md << ". Growing at every gate in " << growing << " of " << complete
           << " careers that reached the last gate.\n";
        // What share of the gold the rewarded videos brought (careers that count it).
        // Over the whole career and over its first 40 runs, where a few videos weigh the most.
        {
            const std::size_t early = 40;
            double video = 0, all = 0, earlyVideo = 0, earlyAll = 0;
            int depotVideos = 0;
            std::string each;
            bool counted = false;
            for (const Career& c : careers) {
                double v = 0, e = 0;
                for (std::size_t i = 0; i < c.runs.size(); ++i) {
                    const auto& r = c.runs[i];
                    // Set once any run in the group carries the key. Without it the paragraph is
                    // left out, so careers that do not record video gold are not reported as 0
                    // percent.
                    counted = counted || r.contains("videoGold");
                    v += Number(r, "videoGold");
                    e += Number(r, "goldEarned");
                    depotVideos += static_cast<int>(Number(r, "depotVideos"));
                    if (i < early) {
                        earlyVideo += Number(r, "videoGold");
                        earlyAll += Number(r, "goldEarned");
                    }
                }
                video += v;
                all += e;
                // A career that earned nothing shows "?" and avoids a division by zero.
                each +=
                    (each.empty() ? "" : ", ") + (e > 0 ? Fixed(100 * v / e, 1) : std::string("?")) + " %";
            }
            if (counted)
                md << "\nGold from videos: " << Fixed(video) << " of " << Fixed(all) << " earned ("
                   << (all > 0 ? Fixed(100 * video / all, 1) : std::string("?")) << " %; per career " << each
                   << "); in runs 1-" << early << ": "
                   << (earlyAll > 0 ? Fixed(100 * earlyVideo / earlyAll, 1) : std::string("?")) << " %. "
                   << "Depot video offers watched: " << depotVideos << ".\n";
        }
        // The first run of each career, as a new player of this model plays it.
        md << "\nFirst run:";
        for (std::size_t c = 0; c < K; ++c) {
            const qv::Json& first = careers[c].runs.front();
            md << (c ? "; " : " ") << careers[c].name << ' ' << Fixed(Number(first, "distance")) << " m, "
               << Fixed(Number(first, "time"), 1) << " s, ended by "
               << (first.contains("cause") && first["cause"].is_string() ? first["cause"].get<std::string>()
                                                                         : std::string("?"));
        }
        md << ".\n";
        // The curve's figures: the shortest early run, the steepest rise of the median run.
        double shortestEarly = 1e18;
        // Stays 0 if none of these runs has a time. A run without one counts as 1e18, which is not
        // below the starting value and so never wins.
        int shortestRun = 0;
        for (const Career& c : careers)
            for (std::size_t i = 0; i < c.runs.size() && i < 20; ++i)
                if (Number(c.runs[i], "time", 1e18) < shortestEarly) {
                    shortestEarly = Number(c.runs[i], "time", 1e18);
                    shortestRun = static_cast<int>(i + 1);
                }
        double steepest = 0;
        int steepestRun = 0;
        // Index 20 is run 21, compared with run 20. A rise from 500 to 650 gives 1.30; a previous
        // median of 0 is skipped because the ratio would have no meaning.
        for (std::size_t i = 20; i < g.median.size(); ++i)
            if (g.median[i - 1] > 0 && g.median[i] / g.median[i - 1] > steepest) {
                steepest = g.median[i] / g.median[i - 1];
                steepestRun = static_cast<int>(i + 1);
            }
        md << "\nShortest of the first 20 runs: " << Fixed(shortestEarly, 1) << " s (run " << shortestRun
           << "). ";
        // Stays 0 when no career goes past run 20, and the sentence is then left out.
        if (steepestRun > 0)
            md << "Steepest rise of the median run past run 20: ×" << Fixed(steepest, 2) << " (run "
               << steepestRun << ").";
        md << "\n\n";
        std::string never, notInBest;
        // Sorts cards into two lists that exclude each other: those with a count of 0, and those
        // taken but never in a run that beat the career's earlier runs.
        for (const auto& [card, n] : g.cardTaken) {
            const std::string name = card >= 0 && static_cast<std::size_t>(card) < cardNames.size()
                                         ? cardNames[static_cast<std::size_t>(card)]
                                         : "card " + std::to_string(card);
            if (n == 0)
                never += (never.empty() ? "" : ", ") + name;
            else if (g.cardInBest.at(card) == 0)
                notInBest += (notInBest.empty() ? "" : ", ") + name;
        }
        std::size_t runCount = 0;
        for (const Career& c : careers) runCount += c.runs.size();
        md << "Cards: " << g.cardsTotal << " taken, "
           << Fixed(
                  static_cast<double>(g.cardsTotal) / static_cast<double>(std::max<std::size_t>(1, runCount)),
                  1)
           << " a run; never taken: " << (never.empty() ? "none" : never)
           << "; taken, but in no run that set a new best: " << (notInBest.empty() ? "none" : notInBest)
           << ".\n\n";
    }
    // A player with and without cards, over the runs both played.
    for (const Group& g : groups) {
        const std::string suffix = "-no-cards";
        // The <= also turns away a group named just "-no-cards", which would leave an empty base
        // name.
        if (g.name.size() <= suffix.size() ||
            g.name.compare(g.name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string base = g.name.substr(0, g.name.size() - suffix.size());
        auto with =
            std::find_if(groups.begin(), groups.end(), [&](const Group& x) { return x.name == base; });
        // Without a group of the base name there is nothing to compare with, so the section is
        // skipped without a message.
        if (with == groups.end()) continue;
        std::vector<double> a, b;
        // Cuts the careers with cards to the length of the longest career without them. Later runs
        // profit from upgrades, so counting them on one side only would tilt the comparison.
        for (const Career& c : with->careers)
            for (std::size_t i = 0; i < c.runs.size() && i < g.median.size(); ++i)
                a.push_back(Number(c.runs[i], "distance"));
        for (const Career& c : g.careers)
            for (const auto& r : c.runs) b.push_back(Number(r, "distance"));
        // Medians over all runs pooled together, not over the careers' own medians, so a longer
        // career weighs more.
        const double ma = Median(a), mb = Median(b);
        // Medians of 1200 m with cards and 1000 m without give "+20". A loss carries its own minus
        // sign, so only the plus has to be added.
        md << "## Cards against none (" << base << ")\n\nOver the first " << g.median.size()
           << " runs: median " << Fixed(ma) << " m with the cards, " << Fixed(mb)
           << " m without: cards worth "
           << (mb > 0 ? (ma / mb >= 1 ? "+" : "") + Fixed(100 * (ma / mb - 1)) : std::string("?"))
           << " %.\n\n";
    }
    // The image links are bare file names, so the page shows its plots as long as it stays in the
    // same folder as the PNG files.
    md << "![Distance per run](distance.png)\n\n![Median run](median.png)\n\n![Gate level per "
          "run](gatelevel.png)\n\n"
       << "![Runs to each gate](gates.png)\n\n![Gold per run](gold.png)\n\n![Cards taken](cards.png)\n";
    std::cout << "balance-report: wrote " << (out / "report.md").string() << " and six plots\n";
    return 0;
}
