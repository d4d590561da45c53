/*
 * Computes the SHA-256 of a block of bytes with the Windows BCrypt functions. A provider is
 * opened, a hash object is made from it, the input is fed in pieces and the digest is taken at the
 * end. Each handle has an owner that releases it on every return, and a failed step gives no
 * digest at all, not a partial one.
 */
#include "updater/updater_seam.h"

// clang-format off
#include <windows.h>
#include <bcrypt.h>
// clang-format on

namespace zeplar {

namespace {

// The system's SHA-256 provider, closed when the hash is made.
struct HashProvider {
    BCRYPT_ALG_HANDLE handle = nullptr;
    HashProvider() {
        if (BCryptOpenAlgorithmProvider(&handle, BCRYPT_SHA256_ALGORITHM, nullptr, 0) != 0) {
            handle = nullptr;
        }
    }
    HashProvider(const HashProvider&) = delete;
    HashProvider& operator=(const HashProvider&) = delete;
    ~HashProvider() {
        if (handle) {
            BCryptCloseAlgorithmProvider(handle, 0);
        }
    }
};

struct Hash {
    BCRYPT_HASH_HANDLE handle = nullptr;
    explicit Hash(BCRYPT_ALG_HANDLE provider) {
        // No buffer is passed for the hash object, so BCrypt allocates it and BCryptDestroyHash
        // frees it.
        if (BCryptCreateHash(provider, &handle, nullptr, 0, nullptr, 0, 0) != 0) {
            handle = nullptr;
        }
    }
    Hash(const Hash&) = delete;
    Hash& operator=(const Hash&) = delete;
    ~Hash() {
        if (handle) {
            BCryptDestroyHash(handle);
        }
    }
};

} // namespace

std::optional<std::array<uint8_t, 32>> sha256(std::string_view bytes) {
    HashProvider provider;
    if (!provider.handle) {
        return std::nullopt;
    }
    // Declared after the provider and so destroyed before it: the hash is gone when its provider
    // closes.
    Hash hash(provider.handle);
    if (!hash.handle) {
        return std::nullopt;
    }
    // The length parameter is a 32-bit ULONG, so long input goes in pieces: 2.5 GiB takes two of 1
    // GiB and one of 0.5 GiB. Empty input skips the loop and still gets its valid digest.
    while (!bytes.empty()) {
        const ULONG chunk =
            bytes.size() > 0x40000000 ? 0x40000000 : static_cast<ULONG>(bytes.size());
        // BCryptHashData only reads the input, whatever its parameter's type says.
        auto* input = reinterpret_cast<PUCHAR>(const_cast<char*>(bytes.data()));
        if (BCryptHashData(hash.handle, input, chunk, 0) != 0) {
            return std::nullopt;
        }
        bytes.remove_prefix(chunk);
    }
    std::array<uint8_t, 32> digest{};
    if (BCryptFinishHash(hash.handle, digest.data(), static_cast<ULONG>(digest.size()), 0) != 0) {
        return std::nullopt;
    }
    return digest;
}

} // namespace zeplar
