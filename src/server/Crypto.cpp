/*
 * Produces random and SHA-256 values as lowercase hexadecimal text, both encoded by Hex, and
 * compares strings without stopping at the first difference.
 */
#include "server/Crypto.h"

#include <sys/random.h>

#include <cerrno>
#include <stdexcept>
#include <vector>

#include "platform/store/Sha256.h"

namespace qv::server {

namespace {
std::string Hex(const unsigned char* data, std::size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        // High half first: byte 0x3f becomes "3" and then "f".
        out += digits[data[i] >> 4];
        out += digits[data[i] & 15];
    }
    return out;
}
}  // namespace

std::string RandomHex(std::size_t bytes) {
    std::vector<unsigned char> buffer(bytes);
    std::size_t got = 0;
    while (got < bytes) {
        // The kernel may give fewer bytes than asked, so each call continues at `got`; a call
        // interrupted by a signal is repeated.
        const ssize_t n = getrandom(buffer.data() + got, bytes - got, 0);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw std::runtime_error("no random bytes from the kernel");
        }
        got += static_cast<std::size_t>(n);
    }
    return Hex(buffer.data(), bytes);
}

std::string Sha256Hex(std::string_view text) {
    const auto digest = Sha256::Hash(text);
    return Hex(digest.data(), digest.size());
}

bool ConstantTimeEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // Gathers the differing bits of each pair; one unequal pair leaves it non-zero.
    unsigned char diff = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        diff = static_cast<unsigned char>(
            diff | (static_cast<unsigned char>(a[i]) ^ static_cast<unsigned char>(b[i])));
    return diff == 0;
}

}  // namespace qv::server
