/*
 * Formats numbers for the screen and the save string, and parses them back. The "0" and "0.#"
 * forms round through RoundHalfAway before printing, so printf's own rounding does not decide a
 * half. FormatGeneral prints in exponent form first to learn the exponent, then picks the layout.
 * ParseInt builds on ParseInt64 and ParseFloat on ParseDouble; a parser returns nullopt unless the
 * whole trimmed text fits.
 */
#include "presentation/NumberFormat.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace qv {

// Negatives are mirrored before floor: -2.5 becomes -floor(3.0) = -3, where floor(v + 0.5) alone
// would give -2.
double RoundHalfAway(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

void StripZeros(std::string& s) {
    // Without a point the zeros carry value: "100" must not become "1".
    if (s.find('.') == std::string::npos) return;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
}
}  // namespace

std::string Format0(double v) {
    double r = RoundHalfAway(v);
    if (r == 0) r = 0;  // no "-0"
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", r);
    return buf;
}

std::string Format0_1(double v) {
    // 0.25 becomes 2.5, rounds to 3 and prints "0.3"; 2.04 becomes 20.4, rounds to 20 and ends as
    // "2".
    double r = RoundHalfAway(v * 10) / 10;
    if (r == 0) r = 0;
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f", r);
    std::string s = buf;
    StripZeros(s);
    return s;
}

std::string FormatD2(int64_t v) {
    char buf[32];
    // The sign is printed outside the padding, so -5 gives "-05"; "%02lld" alone would count the
    // sign and give "-5".
    std::snprintf(buf, sizeof buf, v < 0 ? "-%02lld" : "%02lld", static_cast<long long>(v < 0 ? -v : v));
    return buf;
}

std::string FormatGeneral(double v, int digits) {
    if (std::isnan(v)) return "NaN";
    if (std::isinf(v)) return v < 0 ? "-Infinity" : "Infinity";
    if (v == 0) return "0";
    char buf[64];
    // Round to the significant digits first; the exponent of the rounded value picks the form.
    std::snprintf(buf, sizeof buf, "%.*e", digits - 1, v);
    std::string e = buf;
    auto epos = e.find('e');
    // With 7 digits, 9999999.6 prints as "1.000000e+07", so the exponent is 7, not 6, and the
    // result is "1E+07".
    int exponent = std::atoi(e.c_str() + epos + 1);
    if (exponent < -4 || exponent >= digits) {
        std::string mantissa = e.substr(0, epos);
        StripZeros(mantissa);
        char ex[16];
        std::snprintf(ex, sizeof ex, "E%c%02d", exponent < 0 ? '-' : '+',
                      exponent < 0 ? -exponent : exponent);
        return mantissa + ex;
    }
    // 1234.5 with 7 digits has exponent 3, so 7 - 1 - 3 = 3 decimals give "1234.500", stripped to
    // "1234.5".
    std::snprintf(buf, sizeof buf, "%.*f", std::max(0, digits - 1 - exponent), v);
    std::string s = buf;
    StripZeros(s);
    return s;
}

std::string FormatDouble(double v) {
    std::string s = FormatGeneral(v, 15);
    if (std::isfinite(v) && !ParseDouble(s)) s = FormatGeneral(v, 17);
    return s;
}

std::optional<int64_t> ParseInt64(std::string_view s) {
    s = Trim(s);
    // from_chars accepts no leading plus, so it is dropped first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    int64_t v = 0;
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops at the first character it cannot use, so p must reach the end: "12x" is
    // refused, not read as 12.
    if (s.empty() || ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
    return v;
}

std::optional<int32_t> ParseInt(std::string_view s) {
    auto v = ParseInt64(s);
    if (!v || *v < std::numeric_limits<int32_t>::min() || *v > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return static_cast<int32_t>(*v);
}

std::optional<double> ParseDouble(std::string_view s) {
    s = Trim(s);
    if (s.empty()) return std::nullopt;
    std::string text(s);
    if (text == "Infinity") return std::numeric_limits<double>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<double>::infinity();
    if (text == "NaN") return std::numeric_limits<double>::quiet_NaN();
    // Only plain decimal forms: no hex, no "inf"/"nan" spellings, no locale.
    for (char c : text)
        if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '+' || c == 'e' ||
              c == 'E'))
            return std::nullopt;
    double v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec == std::errc() && p == text.data() + text.size()) return v;
    if (text[0] == '+') {
        auto [p2, ec2] = std::from_chars(text.data() + 1, text.data() + text.size(), v);
        if (ec2 == std::errc() && p2 == text.data() + text.size()) return v;
    }
    return std::nullopt;
}

std::optional<float> ParseFloat(std::string_view s) {
    auto d = ParseDouble(s);
    if (!d) return std::nullopt;
    // Checked before the cast, because converting a finite double beyond the float range is
    // undefined; infinities and NaN pass through.
    if (std::isfinite(*d) && std::fabs(*d) > std::numeric_limits<float>::max()) return std::nullopt;
    return static_cast<float>(*d);
}

std::optional<bool> ParseBool(std::string_view s) {
    s = Trim(s);
    // Only s is lowered, so w must be given in lower case.
    auto eq = [&](std::string_view w) {
        if (s.size() != w.size()) return false;
        for (std::size_t i = 0; i < s.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(s[i])) != w[i]) return false;
        return true;
    };
    if (eq("true")) return true;
    if (eq("false")) return false;
    return std::nullopt;
}

}  // namespace qv
