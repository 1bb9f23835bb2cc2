#pragma once
// SHA-256 (FIPS 180-4) of a byte string or a file, for telling which data
// file a run used.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace trevo {

// 64 lower-case hex digits.
std::string Sha256Hex(std::string_view bytes);
// The file's digest read in pieces; nullopt when it cannot be read.
std::optional<std::string> FileSha256Hex(const std::filesystem::path& file);

}  // namespace trevo
