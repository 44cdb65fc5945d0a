/*
 * Compares the hash and the keyed hash with published results, and checks that feeding a message
 * in pieces gives the same digest as hashing it at once. Digests are turned into lowercase hex by
 * Hex so they can be compared with the expected strings and read in a failure message.
 */
#include "platform/store/Sha256.h"

#include <gtest/gtest.h>

#include <string>

namespace qv {
namespace {

// The high half of each byte comes first, so 0x0b becomes "0b" and the leading zero is kept. A
// digest gives 64 characters.
std::string Hex(const Sha256::Digest& digest) {
    static const char* kDigits = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : digest) {
        out.push_back(kDigits[b >> 4]);
        out.push_back(kDigits[b & 15]);
    }
    return out;
}

std::string Repeat(char c, std::size_t n) { return std::string(n, c); }

struct HashCase {
    std::string message;
    const char* digest;
};

// FIPS 180-4 examples plus lengths around the 55/56/64-byte padding edges.
TEST(Sha256, MatchesStandardVectors) {
    // Padding adds one marker byte and an 8-byte length. With 55 bytes that just fills a 64-byte
    // block, 56 bytes need a second one, and 64 bytes are followed by a block of padding alone. A
    // million bytes are exactly 15625 blocks.
    const HashCase cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmno"
         "pqrstnopqrstu",
         "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
        {Repeat('a', 55), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
        {Repeat('a', 56), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
        {Repeat('a', 64), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
        {Repeat('a', 1000000), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const HashCase& c : cases) {
        EXPECT_EQ(Hex(Sha256::Hash(c.message)), c.digest) << "length " << c.message.size();
    }
}

TEST(Sha256, SplitUpdatesEqualOneUpdate) {
    const std::string message = Repeat('q', 200) + "tail";
    // The message is 204 bytes, so 0 and 204 make one of the two updates empty. 63, 64 and 65 cut
    // around the block edge, and 130 leaves 2 bytes waiting after two full blocks.
    for (std::size_t split : {0u, 1u, 63u, 64u, 65u, 130u, 204u}) {
        // A fresh hasher for every split, so no state carries over from the one before.
        Sha256 sha;
        sha.Update(std::string_view(message).substr(0, split));
        sha.Update(std::string_view(message).substr(split));
        EXPECT_EQ(Hex(sha.Final()), Hex(Sha256::Hash(message))) << "split at " << split;
    }
}

struct HmacCase {
    std::string key;
    std::string data;
    const char* mac;
};

// RFC 4231 test cases 1, 2, 3, 4, 6 and 7 (case 5 checks a truncated output).
TEST(Sha256, HmacMatchesRfc4231) {
    // The bytes 0x01 to 0x19 in order, a 25-byte key.
    std::string key4;
    for (int i = 1; i <= 25; ++i) key4.push_back(static_cast<char>(i));
    // The two 131-byte keys are longer than a 64-byte block, so HMAC must replace them by their
    // hash first; the other keys are short enough to be used directly.
    const HmacCase cases[] = {
        {Repeat('\x0b', 20), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
        {"Jefe", "what do ya want for nothing?",
         "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
        {Repeat('\xaa', 20), Repeat('\xdd', 50),
         "773ea91e36800e46854db8ebd09181a72959098b3ef8c122d9635514ced565fe"},
        {key4, Repeat('\xcd', 50), "82558a389a443c0ea4cc819899f2083a85f0faa3e578f8077a2e3ff46729665b"},
        {Repeat('\xaa', 131), "Test Using Larger Than Block-Size Key - Hash Key First",
         "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"},
        {Repeat('\xaa', 131),
         "This is a test using a larger than block-size key and a larger than block-size data. The key needs "
         "to be "
         "hashed before being used by the HMAC algorithm.",
         "9b09ffa71b942fcb27635fbcd5b0e944bfdc63644f0713938a7f51535c3a35e2"},
    };
    for (const HmacCase& c : cases) {
        EXPECT_EQ(Hex(Sha256::Hmac(c.key, c.data)), c.mac) << "data " << c.data.substr(0, 20);
    }
}

}  // namespace
}  // namespace qv
