/*
 * Computes the SHA-256 of a file through OpenSSL's EVP interface, reading it in 64 KiB pieces.
 * Also pulls the expected digest out of the text of a published digest file, so a caller can
 * compare the two lower-case hex strings directly. Both functions return nullopt rather than a
 * partial result on any failure.
 */
#include "update/Sha256.h"

#include <openssl/evp.h>

#include <array>
#include <cstdio>
#include <memory>

namespace Tessera {

namespace {

// 32 digest bytes, two hex digits each.
constexpr std::size_t kDigestHexLength = 64;
constexpr std::size_t kReadPiece = 64 * 1024;

struct ContextDeleter {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}

std::optional<std::string> FileSha256(std::filesystem::path const& file)
{
    std::unique_ptr<std::FILE, FileCloser> input(std::fopen(file.c_str(), "rbe"));
    std::unique_ptr<EVP_MD_CTX, ContextDeleter> context(EVP_MD_CTX_new());
    if (!input || !context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return std::nullopt;
    std::array<unsigned char, kReadPiece> piece;
    for (;;) {
        // A short count means end of file or a read error. An empty file breaks on the first pass
        // and yields the digest of no bytes; ferror below tells the two cases apart.
        std::size_t const got = std::fread(piece.data(), 1, piece.size(), input.get());
        if (got > 0 && EVP_DigestUpdate(context.get(), piece.data(), got) != 1)
            return std::nullopt;
        if (got < piece.size())
            break;
    }
    if (std::ferror(input.get()))
        return std::nullopt;
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest;
    unsigned length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1)
        return std::nullopt;
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (unsigned i = 0; i < length; ++i) {
        // High nibble first, so byte 0x3a becomes "3a".
        hex += kHex[digest[i] >> 4];
        hex += kHex[digest[i] & 0x0F];
    }
    return hex;
}

std::optional<std::string> DigestOfDigestFile(std::string_view text)
{
    // White space and blank lines before the digest are allowed; text with nothing else gives
    // nullopt.
    auto const start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(start);
    if (text.size() < kDigestHexLength)
        return std::nullopt;
    std::string digest;
    for (std::size_t i = 0; i < kDigestHexLength; ++i) {
        if (!IsHexDigit(text[i]))
            return std::nullopt;
        digest += Lower(text[i]);
    }
    // The digest is a whole word: a longer run of digits is something else.
    if (text.size() > kDigestHexLength && std::string_view(" \t\r\n").find(text[kDigestHexLength]) == std::string_view::npos)
        return std::nullopt;
    return digest;
}

}
