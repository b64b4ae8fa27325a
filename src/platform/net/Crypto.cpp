/*
 * Wraps OpenSSL's one-shot digest, key and signature calls in functions that take and return hex
 * strings. Keys and signatures coming in pass through fromHex, which settles their exact length
 * before OpenSSL sees them, and results leave through toHex. The functions here keep no state
 * between calls. Without LS_HAVE_OPENSSL the same functions exist but give fixed empty or failing
 * results, while the hex conversions still work.
 */
#include "platform/net/Crypto.h"

#ifdef LS_HAVE_OPENSSL
#include <openssl/evp.h>
#include <openssl/rand.h>
#endif

#include <memory>

namespace ls {

namespace {
// Takes either letter case, so 'b' and 'B' both give 11; -1 lies outside 0..15 and marks a
// character that is no hex digit.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::string toHex(const unsigned char* data, size_t size) {
    static const char* digits = "0123456789abcdef";
    std::string out(size * 2, '0');
    for (size_t k = 0; k < size; ++k) {
        // The high half of the byte comes first: 0x3f gives 63 >> 4 = 3 and 63 & 15 = 15, written
        // "3f".
        out[2 * k] = digits[data[k] >> 4];
        out[2 * k + 1] = digits[data[k] & 15];
    }
    return out;
}

std::optional<std::string> fromHex(const std::string& hex, size_t bytes) {
    // Checking the length first keeps hex[2 * k + 1] in range below and turns away odd or short
    // input.
    if (hex.size() != bytes * 2) return std::nullopt;
    std::string out(bytes, '\0');
    for (size_t k = 0; k < bytes; ++k) {
        const int hi = hexValue(hex[2 * k]), lo = hexValue(hex[2 * k + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // "a7" becomes 10 << 4 | 7 = 167.
        out[k] = char(hi << 4 | lo);
    }
    return out;
}

#ifdef LS_HAVE_OPENSSL
namespace {
// These deleters let unique_ptr free the OpenSSL objects on every return path.
struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using MdContext = std::unique_ptr<EVP_MD_CTX, MdFree>;

// Raw Ed25519 sizes, which make 64 hex digits for a key of either kind and 128 for a signature.
constexpr size_t kKeyBytes = 32, kSignatureBytes = 64;

Key secretKey(const std::string& secretHex) {
    const auto raw = fromHex(secretHex, kKeyBytes);
    if (!raw) return nullptr;
    return Key(EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(raw->data()), raw->size()));
}

std::optional<std::string> publicHex(EVP_PKEY* key) {
    unsigned char pub[kKeyBytes];
    size_t size = sizeof pub;
    // `size` goes in as the room in `pub` and comes back as the length written.
    if (EVP_PKEY_get_raw_public_key(key, pub, &size) != 1 || size != kKeyBytes) return std::nullopt;
    return toHex(pub, size);
}
}  // namespace

std::string sha256Hex(const std::string& bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
    return toHex(digest, size);
}

bool verifySignature(const std::string& publicKeyHex, const std::string& message, const std::string& signatureHex) {
    const auto pub = fromHex(publicKeyHex, kKeyBytes);
    const auto sig = fromHex(signatureHex, kSignatureBytes);
    if (!pub || !sig) return false;
    Key key(EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(pub->data()), pub->size()));
    // No digest is named in the init call because Ed25519 does its own hashing; the whole message
    // must therefore go through the single one-shot call.
    MdContext ctx(EVP_MD_CTX_new());
    if (!key || !ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    // Only 1 means a match; 0 and negative results are both reported as false.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(sig->data()), sig->size(),
                            reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

std::optional<KeyPair> makeKeyPair() {
    unsigned char secret[kKeyBytes];
    if (RAND_bytes(secret, sizeof secret) != 1) return std::nullopt;
    KeyPair pair{toHex(secret, sizeof secret), {}};
    // Deriving the public key from the hex just made keeps the pair consistent with what
    // publicKeyOf gives later.
    auto pub = publicKeyOf(pair.secretHex);
    if (!pub) return std::nullopt;
    pair.publicHex = *pub;
    return pair;
}

std::optional<std::string> publicKeyOf(const std::string& secretHex) {
    Key key = secretKey(secretHex);
    if (!key) return std::nullopt;
    return publicHex(key.get());
}

std::optional<std::string> sign(const std::string& secretHex, const std::string& message) {
    Key key = secretKey(secretHex);
    MdContext ctx(EVP_MD_CTX_new());
    // Ed25519 signing uses no randomness, so the same secret and message give the same signature.
    if (!key || !ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return std::nullopt;
    unsigned char sig[kSignatureBytes];
    size_t size = sizeof sig;
    if (EVP_DigestSign(ctx.get(), sig, &size, reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1) return std::nullopt;
    return toHex(sig, size);
}

#else
std::string sha256Hex(const std::string&) { return {}; }
bool verifySignature(const std::string&, const std::string&, const std::string&) { return false; }
std::optional<KeyPair> makeKeyPair() { return std::nullopt; }
std::optional<std::string> publicKeyOf(const std::string&) { return std::nullopt; }
std::optional<std::string> sign(const std::string&, const std::string&) { return std::nullopt; }
#endif

}  // namespace ls
