/*
 * Gives each password and salt a 32-byte key through libsodium's Argon2id and seals or opens
 * single records with XChaCha20-Poly1305. deriveKey() calls available() first and keeps every key
 * it derives in a process-wide map under a mutex, so a repeated password and salt skips the slow
 * derivation. A sealed record is the random nonce followed by the ciphertext and its tag, and
 * open() takes its nonce from the front of the record.
 */
#include "runtime/files/Crypto.h"

#include <map>
#include <mutex>
#include <sodium.h>
#include <utility>

namespace tvx::crypto {
namespace {

const auto* bytes(std::string_view s)
{
    return reinterpret_cast<const unsigned char*>(s.data());
}

} // namespace

bool available()
{
    // A function-local static, so sodium_init() runs once, even when threads call this at the same
    // time.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

std::string newSalt()
{
    std::string salt(crypto_pwhash_SALTBYTES, '\0');
    randombytes_buf(salt.data(), salt.size());
    return salt;
}

std::optional<Key> deriveKey(std::string_view password, std::string_view salt)
{
    if (!available() || salt.size() != crypto_pwhash_SALTBYTES)
        return std::nullopt;
    static std::mutex lock;
    // Entries are never removed, and the lock stays held during a derivation, so concurrent
    // derivations run one after another.
    static std::map<std::pair<std::string, std::string>, Key> cache;
    std::lock_guard guard(lock);
    const auto id = std::make_pair(std::string(password), std::string(salt));
    if (auto it = cache.find(id); it != cache.end())
        return it->second;
    Key key{};
    if (crypto_pwhash(key.data(), key.size(), password.data(), password.size(), bytes(salt),
                      crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE,
                      crypto_pwhash_ALG_ARGON2ID13) != 0)
        return std::nullopt;
    cache.emplace(id, key);
    return key;
}

std::string seal(const Key& key, std::string_view plain)
{
    constexpr std::size_t nonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    // Room for the nonce, the ciphertext (as long as the plain text) and the tag.
    std::string out(nonceBytes + plain.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    randombytes_buf(o, nonceBytes);
    unsigned long long len = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(o + nonceBytes, &len, bytes(plain), plain.size(),
                                               nullptr, 0, nullptr, o, key.data());
    out.resize(nonceBytes + len);
    return out;
}

std::optional<std::string> open(const Key& key, std::string_view sealed)
{
    constexpr std::size_t nonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
    // Anything shorter than a nonce and a tag cannot have come from seal().
    if (sealed.size() < nonceBytes + crypto_aead_xchacha20poly1305_ietf_ABYTES)
        return std::nullopt;
    std::string plain(sealed.size() - nonceBytes - crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
    unsigned long long len = 0;
    // The ciphertext and tag follow the nonce, and the nonce is read from the first bytes of
    // `sealed`.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(plain.data()),
                                                   &len, nullptr, bytes(sealed.substr(nonceBytes)),
                                                   sealed.size() - nonceBytes, nullptr, 0,
                                                   bytes(sealed), key.data()) != 0)
        return std::nullopt;
    plain.resize(len);
    return plain;
}

} // namespace tvx::crypto
