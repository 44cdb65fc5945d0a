#pragma once
#include <string>
#include <string_view>

namespace qv::server {

// `bytes` random bytes from the kernel, as hexadecimal text. Throws when the kernel gives none.
std::string RandomHex(std::size_t bytes);
std::string Sha256Hex(std::string_view text);
bool ConstantTimeEqual(std::string_view a, std::string_view b);

}  // namespace qv::server
