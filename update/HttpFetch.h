#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace Tessera {

// Bounds of one transfer. A transfer that receives less than one byte a
// second for `stallTime` is given up; 0 ms total time means no total bound.
struct HttpLimits {
    std::chrono::milliseconds connectTimeout;
    std::chrono::milliseconds totalTimeout;
    std::chrono::milliseconds stallTime;
    std::uint64_t maxBytes;
    int maxRedirects;
};

// A version file is a few bytes: anything past 64 KiB is not one.
inline constexpr HttpLimits kVersionFileLimits { std::chrono::seconds(10), std::chrono::seconds(30),
    std::chrono::seconds(20), 64 * 1024, 5 };
// Archives may take long on a slow line, but never stall and never grow
// past 1 GiB.
inline constexpr HttpLimits kArchiveLimits { std::chrono::seconds(15), std::chrono::milliseconds(0),
    std::chrono::seconds(30), std::uint64_t { 1 } << 30, 5 };

enum class FetchStatus {
    Complete,
    Cancelled,        // the cancel flag was raised
    NoConnection,     // the server (or the proxy) could not be reached, or TLS failed
    TimedOut,         // no answer, a stall, or the total time ran out
    HttpError,        // the server answered with a status of 400 or more
    TooLarge,         // past the byte limit
    TooManyRedirects, // a redirect loop, or more redirects than allowed
    Interrupted,      // the connection broke before the announced length arrived
    WriteFailed,      // the local file could not be written
    Failed,           // anything else (a malformed address, an unsupported scheme)
};

struct FetchOutcome {
    FetchStatus status { FetchStatus::Failed };
    long httpStatus { 0 };    // the last response's status code, 0 without one
    bool plainHttp { false }; // the final address was not HTTPS
    bool ok() const { return status == FetchStatus::Complete; }
};

struct FetchedText {
    FetchOutcome outcome;
    std::string bytes; // the body when complete, else empty
};

// Cancels transfers from another thread; the transfer notices within a second.
using CancelFlag = std::atomic<bool>;
// Percent 0..100, called on the transferring thread, only when it changed.
using ProgressHandler = std::function<void(int percent)>;

// Reads a small text over HTTP or HTTPS (redirects within `limits`, the
// proxy settings of the environment: http_proxy, https_proxy, no_proxy).
// Blocks the calling thread; any thread.
FetchedText FetchText(std::string const& address, HttpLimits const& limits = kVersionFileLimits,
    CancelFlag const* cancel = nullptr);

// Downloads `address` into `file` (its folder must exist). The bytes go to
// "<file>.part" first, renamed to `file` only when complete; any failure or
// a cancel removes the partial file, so `file` either is the whole download
// or does not exist (an old file of that name is removed first). Progress:
// 0 at the start, 10 when the answer begins, then 10 + 90 × received ÷
// length as the announced length arrives, 100 when complete.
FetchOutcome DownloadFile(std::string const& address, std::filesystem::path const& file,
    HttpLimits const& limits = kArchiveLimits, ProgressHandler const& progress = {}, CancelFlag const* cancel = nullptr);

}
