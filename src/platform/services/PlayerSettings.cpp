/*
 * Checks what a player types for a display name or a server address. Both checks trim first and
 * write the trimmed text out even when they refuse it, then return the key of the first problem
 * found, or an empty string.
 */
#include "platform/services/PlayerSettings.h"

#include "platform/core/Utf8.h"

namespace qv {

namespace {
// Spaces (ASCII, no-break and ideographic) off both ends.
std::string Trimmed(const std::string& s) {
    std::size_t b = 0, e = s.size();
    // Returns the byte length of the space that starts at `at`, or ends there when `back` is set;
    // 0 means none. The no-break space is two bytes and the ideographic one three, so trimming
    // steps by whole characters.
    auto spaceAt = [&](std::size_t at, bool back) -> std::size_t {
        for (const char* sp : {" ", "\t", "\xc2\xa0", "\xe3\x80\x80"}) {
            const std::string w(sp);
            if (back ? (at >= w.size() && s.compare(at - w.size(), w.size(), w) == 0)
                     : s.compare(at, w.size(), w) == 0)
                return w.size();
        }
        return 0;
    };
    while (b < e)
        if (const std::size_t n = spaceAt(b, false); n && b + n <= e)
            b += n;
        else
            break;
    while (e > b)
        if (const std::size_t n = spaceAt(e, true); n && e - n >= b)
            e -= n;
        else
            break;
    return s.substr(b, e - b);
}
}  // namespace

std::string CheckDisplayName(const std::string& typed, std::string* name) {
    const std::string trimmed = Trimmed(typed);
    if (name) *name = trimmed;
    if (trimmed.empty()) return "nameEmpty";
    // A broken sequence or a control character (a tab, a line break, an escape) is refused whole,
    // not quietly dropped: the player sees what the boards would show.
    if (CleanUtf8(trimmed, kMostDisplayNameCharacters + 1) != trimmed) return "nameControl";
    if (Utf8Length(trimmed) > kMostDisplayNameCharacters) return "nameLong";
    return "";
}

std::string CheckServicesUrl(const std::string& typed, bool tlsClient, std::string* url) {
    const std::string trimmed = Trimmed(typed);
    if (url) *url = trimmed;
    if (trimmed.empty()) return "";
    std::string lower;
    for (char c : trimmed.substr(0, 8)) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    std::size_t rest = 0;
    if (lower.rfind("http://", 0) == 0)
        rest = 7;
    else if (lower.rfind("https://", 0) == 0)
        rest = 8;
    else
        return "urlScheme";
    const std::string after = trimmed.substr(rest);
    const std::string host = after.substr(0, after.find('/'));
    if (host.empty() || host.front() == ':') return "urlHost";
    for (unsigned char c : trimmed)
        if (c <= 0x20 || c >= 0x7f) return "urlHost";
    if (rest == 8 && !tlsClient) return "urlTls";
    if (url) *url = lower.substr(0, rest) + after;
    return "";
}

}  // namespace qv
