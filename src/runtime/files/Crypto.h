#pragma once
// Encryption of records of files with an owner password. Internal to the runtime.
//
// The password and a random salt kept in the file give the key (a memory-hard derivation,
// cached per process so that opening stays fast); every record is sealed on its own with a
// fresh random nonce, so nothing of its content or of its key values is on disk in the clear.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tvx::crypto {

using Key = std::array<std::uint8_t, 32>;

// False when the library cannot be initialised (then no protected file can be used).
bool available();
// A new random salt for a new file.
std::string newSalt();
// The key for `password` and `salt` (cached). nullopt when the derivation fails.
std::optional<Key> deriveKey(std::string_view password, std::string_view salt);
// Sealed bytes of `plain` (nonce + ciphertext + tag).
std::string seal(const Key& key, std::string_view plain);
// The plain bytes, nullopt when `sealed` was not made with this key or was altered.
std::optional<std::string> open(const Key& key, std::string_view sealed);

} // namespace tvx::crypto
