#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace qv {

// SHA-256 (FIPS 180-4) and HMAC-SHA256 (RFC 2104): the integrity check and keystream of the
// preferences file. Small on purpose; speed is not a concern for a few kilobytes per save.
class Sha256 {
  public:
    static constexpr std::size_t kDigestSize = 32;
    static constexpr std::size_t kBlockSize = 64;
    using Digest = std::array<std::uint8_t, kDigestSize>;

    Sha256();
    void Update(std::span<const std::uint8_t> data);
    void Update(std::string_view text);
    // Finishes the hash; the object must not be updated afterwards.
    Digest Final();

    static Digest Hash(std::span<const std::uint8_t> data);
    static Digest Hash(std::string_view text);
    static Digest Hmac(std::span<const std::uint8_t> key, std::span<const std::uint8_t> message);
    static Digest Hmac(std::string_view key, std::string_view message);

  private:
    void Compress(const std::uint8_t* block);

    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, kBlockSize> buffer_{};
    std::size_t bufferSize_ = 0;
    std::uint64_t totalBytes_ = 0;
};

}  // namespace qv
