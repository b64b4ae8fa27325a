// SHA-256 digests and Ed25519 signatures (OpenSSL): how the game signs its daily runs for a
// leaderboard, and how the leaderboard checks them. Builds without OpenSSL sign and check nothing.
//
// A player signs with a secret key only the game holds; the board keeps the public key, from which
// the secret cannot be found, so a copy of the board's database lets nobody submit as a player.
#pragma once

#include <optional>
#include <string>

namespace ls {

/// Lower-case hex of the SHA-256 digest of `bytes`.
std::string sha256Hex(const std::string& bytes);

/// Whether `signatureHex` (128 hex digits) is the Ed25519 signature of `message` by the key
/// `publicKeyHex` (64 hex digits). False for anything malformed.
bool verifySignature(const std::string& publicKeyHex, const std::string& message, const std::string& signatureHex);

/// A new key pair: the secret key (64 hex digits) and its public key (64 hex digits).
struct KeyPair {
    std::string secretHex, publicHex;
};
std::optional<KeyPair> makeKeyPair();
/// The public key of a secret key; nullopt when the secret is malformed.
std::optional<std::string> publicKeyOf(const std::string& secretHex);
/// The signature (128 hex digits) of `message` by `secretHex`; nullopt when the secret is malformed.
std::optional<std::string> sign(const std::string& secretHex, const std::string& message);

/// Hex of bytes, and bytes of exactly `bytes` bytes from hex (nullopt otherwise).
std::string toHex(const unsigned char* data, size_t size);
std::optional<std::string> fromHex(const std::string& hex, size_t bytes);

}  // namespace ls
