// Prints how the game writes and reads a table of numbers: the screen formats, the save string's
// forms, the stored-preference text and the parsers. The native and the browser builds must print
// the same lines; the web test compares them.
#include <cfloat>
#include <cmath>
#include <iostream>
#include <limits>
#include <string>
#include <vector>

#include "platform/store/PreferenceTable.h"
#include "presentation/NumberFormat.h"

namespace {

std::string Show(const std::optional<double>& v) { return v ? qv::FormatDouble(*v) : "none"; }
std::string Show(const std::optional<float>& v) { return v ? qv::FormatFloat(*v) : "none"; }

}  // namespace

int main() {
    const std::vector<double> values = {0.0,     -0.0,        1.0,       -1.0,     0.5,      1.5,       2.5,
                                        -2.5,    0.1,         0.2,       0.3,      1.0 / 3,  2.0 / 3,   123.456,
                                        987.9,   1e-5,        1.5e-5,    0.0001,   1e15,     1e16,      1.5e20,
                                        -1.5e20, 3.14159265358979, 6000.0, 1200.0001, 21.0,   4294967295.0,
                                        DBL_MAX, -DBL_MAX,    DBL_MIN,   DBL_TRUE_MIN, 5e-324, 1e308,     0.1 + 0.2,
                                        299.99999999999994, 59.9, 0.05, 0.15, 0.25, 0.35, 0.45, 1234567.875};
    for (double v : values) {
        const float f = static_cast<float>(v);
        std::cout << qv::FormatDouble(v) << " | " << qv::FormatFloat(f) << " | " << qv::Format0(v) << " | "
                  << qv::Format0_1(v) << " | " << qv::PreferenceTable::ToText(qv::PreferenceValue(v)) << " | "
                  << qv::PreferenceTable::ToText(qv::PreferenceValue(f)) << '\n';
    }
    const std::vector<std::string> texts = {"0",      "-0",    "1.5",   " 2.25 ", "+1",     "1e400",  "-1e400",
                                            "1e-400", "0x10",  "inf",   "nan",    "1.",     ".5",     "1e",
                                            "1e5x",   "",      " ",     "-",      "12abc",  "3.4028235e38",
                                            "3.5e38", "1e-46", "987.9", "6000",   "0.1",    "1E+20",  "1.5E-05"};
    for (const std::string& t : texts)
        std::cout << '"' << t << "\" -> " << Show(qv::ParseDouble(t)) << " | " << Show(qv::ParseFloat(t)) << '\n';
    return 0;
}
