/*
 * Reads byte strings one UTF-8 sequence at a time. A single decoder judges what stands at a byte
 * offset, and the counting, offset, cleaning and cutting functions loop over it. They differ in
 * how they treat a malformed byte: counted as one character, skipped, or taken as the end of the
 * text.
 */
#include "platform/core/Utf8.h"

namespace qv {

namespace {
// The length of the well-formed UTF-8 sequence at `at` (0: none there).
std::size_t SequenceAt(const std::string& s, std::size_t at, char32_t* code) {
    const auto b = static_cast<unsigned char>(s[at]);
    // The lead byte's high bits give the length: 0xE2 >> 4 is 0xE, so 3 bytes. A stray
    // continuation byte such as 0x80 fits no pattern and gives 0.
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xe ? 3 : (b >> 3) == 0x1e ? 4 : 0;
    if (n == 0 || at + n > s.size()) return 0;
    char32_t c = n == 1 ? b : n == 2 ? (b & 0x1f) : n == 3 ? (b & 0x0f) : (b & 0x07);
    for (std::size_t i = 1; i < n; ++i) {
        const auto t = static_cast<unsigned char>(s[at + i]);
        if ((t >> 6) != 0x2) return 0;
        c = (c << 6) | (t & 0x3f);
    }
    // Overlong forms, surrogates and values past Unicode's end are not characters.
    static constexpr char32_t kLeast[5] = {0, 0, 0x80, 0x800, 0x10000};
    // The bytes C0 AF decode to 0x2F, below the 0x80 that two bytes must reach, so they are
    // refused.
    if (c < kLeast[n] || (c >= 0xd800 && c <= 0xdfff) || c > 0x10ffff) return 0;
    if (code) *code = c;
    return n;
}

bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f) || c == 0x2028 || c == 0x2029; }

}  // namespace

int Utf8Length(const std::string& utf8) {
    int n = 0;
    for (std::size_t at = 0; at < utf8.size(); ++n) {
        const std::size_t len = SequenceAt(utf8, at, nullptr);
        at += len ? len : 1;
    }
    return n;
}

std::size_t Utf8Offset(const std::string& utf8, int n) {
    std::size_t at = 0;
    for (int i = 0; i < n && at < utf8.size(); ++i) {
        const std::size_t len = SequenceAt(utf8, at, nullptr);
        // Must step exactly as Utf8Length does, or its counts would not fit these offsets.
        at += len ? len : 1;
    }
    return at;
}

std::string CleanUtf8(const std::string& utf8, int most) {
    std::string out;
    int n = 0;
    for (std::size_t at = 0; at < utf8.size() && n < most;) {
        char32_t c = 0;
        const std::size_t len = SequenceAt(utf8, at, &c);
        if (len == 0) {
            ++at;
            continue;
        }
        if (!IsControl(c)) {
            out.append(utf8, at, len);
            ++n;
        }
        at += len;
    }
    return out;
}

std::string CutUtf8(const std::string& utf8, std::size_t bytes) {
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t len = SequenceAt(utf8, at, nullptr);
        if (len == 0) break;
        if (out.size() + len > bytes) break;
        out.append(utf8, at, len);
        at += len;
    }
    return out;
}

}  // namespace qv
