#pragma once
// Culture-neutral number texts: the screen formats "0", "0.#" and "D2", and the general form
// with a given number of significant digits used by the save string.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// The one rounding of numbers shown whole: half away from zero. Amounts that are shown whole
// (gold, metres) are also stored rounded by it, so what is shown is what is stored.
double RoundHalfAway(double v);
// "0": whole number, rounded half away from zero, no separators.
std::string Format0(double v);
// "0.#": at most one decimal, rounded half away from zero, no trailing zero.
std::string Format0_1(double v);
// "D2": an integer with at least two digits.
std::string FormatD2(int64_t v);
// General form with up to `digits` significant digits and no trailing zeros; exponent form
// ("1.5E+20", "1E-05") when the exponent is below -4 or at least `digits`.
std::string FormatGeneral(double v, int digits);
// 15 significant digits; near the ends of the double range, where 15 digits round past the
// largest double (and ParseDouble would refuse the text), 17, which always read back.
std::string FormatDouble(double v);
inline std::string FormatFloat(float v) { return FormatGeneral(static_cast<double>(v), 7); }
inline std::string FormatBool(bool v) { return v ? "True" : "False"; }

// Parsers accept surrounding white space; anything else that is not the number fails.
std::optional<int32_t> ParseInt(std::string_view s);
std::optional<int64_t> ParseInt64(std::string_view s);
std::optional<double> ParseDouble(std::string_view s);
std::optional<float> ParseFloat(std::string_view s);
// "True" or "False" in any letter case.
std::optional<bool> ParseBool(std::string_view s);

}  // namespace qv
