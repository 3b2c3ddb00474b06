#include "update/HttpFetch.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <system_error>

namespace Tessera {

namespace {

// The request shape the update server expects.
constexpr char kUserAgent[] = "ZOV2.0/PC 5.5.0000";
// Progress values: 0 before connecting, 10 once an answer starts, then 90 points spread over the
// body, and 100 only after the file is in place.
constexpr int kProgressAtStart = 0;
constexpr int kProgressAnswering = 10;
constexpr int kProgressSpan = 90;
constexpr int kProgressComplete = 100;
// Only statuses 200 to 299 count as an answer, checked after the transfer in Perform.
constexpr long kFirstSuccessStatus = 200;
constexpr long kLastSuccessStatus = 299;
// Below one byte a second counts as a stall.
constexpr long kStallBytesPerSecond = 1;

void InitialiseCurlOnce()
{
    static std::once_flag once;
    // curl_global_init is not safe to call from several threads at once. call_once runs it a
    // single time, whichever thread fetches first.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter {
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
};
struct HeaderListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// What the callbacks share with the transfer.
struct Transfer {
    // Set by Perform from the limits. OnBody compares every chunk against it, so the limit also
    // holds when no length was announced.
    std::uint64_t maxBytes { 0 };
    std::uint64_t received { 0 };
    bool tooLarge { false };
    bool writeFailed { false };
    CancelFlag const* cancel { nullptr };
    bool cancelled { false };
    std::string* text { nullptr };
    std::FILE* file { nullptr };
    ProgressHandler const* progress { nullptr };
    int lastPercent { -1 };

    // Progress only rises: a redirect starts the counters again.
    void Report(int percent)
    {
        // The handler may be an empty std::function (the default argument), which must not be
        // called.
        if (!progress || !*progress || percent <= lastPercent)
            return;
        lastPercent = percent;
        (*progress)(percent);
    }
};

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user)
{
    auto& transfer = *static_cast<Transfer*>(user);
    std::size_t const bytes = size * count;
    // Returning fewer bytes than given makes libcurl abort the transfer. The flag lets StatusOf
    // report TooLarge instead of the write error libcurl returns.
    if (transfer.received + bytes > transfer.maxBytes) {
        transfer.tooLarge = true;
        return 0;
    }
    transfer.received += bytes;
    // With neither a string nor a file set, the body is counted and then dropped.
    if (transfer.text) {
        transfer.text->append(data, bytes);
    } else if (transfer.file && std::fwrite(data, 1, bytes, transfer.file) != bytes) {
        transfer.writeFailed = true;
        return 0;
    }
    return bytes;
}

int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
{
    auto& transfer = *static_cast<Transfer*>(user);
    // A nonzero return aborts the transfer. StatusOf checks the cancelled flag first, so the abort
    // reads as Cancelled.
    if (transfer.cancel && transfer.cancel->load()) {
        transfer.cancelled = true;
        return 1;
    }
    // The repeated reports of 10 do nothing after the first, because Report ignores any value that
    // is not higher.
    if (now > 0 || total > 0)
        transfer.Report(kProgressAnswering);
    if (total > 0 && now > 0) {
        // Never 100 before the transfer has been checked complete.
        auto const share = static_cast<int>(static_cast<double>(now) * kProgressSpan / static_cast<double>(total));
        // With 500 of 1000 bytes: share 45, reported as 55. At 1000 of 1000 the 100 is held at 99.
        transfer.Report(std::min(kProgressAnswering + share, kProgressComplete - 1));
    }
    return 0;
}

FetchStatus StatusOf(CURLcode code, Transfer const& transfer)
{
    // The flags are checked before the libcurl code, because an abort from a callback shows up
    // there only as a generic write or callback error.
    if (transfer.cancelled)
        return FetchStatus::Cancelled;
    if (transfer.tooLarge)
        return FetchStatus::TooLarge;
    if (transfer.writeFailed)
        return FetchStatus::WriteFailed;
    switch (code) {
    case CURLE_OK:
        return FetchStatus::Complete;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CACERT_BADFILE:
        return FetchStatus::NoConnection;
    case CURLE_OPERATION_TIMEDOUT:
        return FetchStatus::TimedOut;
    case CURLE_HTTP_RETURNED_ERROR:
        return FetchStatus::HttpError;
    case CURLE_FILESIZE_EXCEEDED:
        return FetchStatus::TooLarge;
    case CURLE_TOO_MANY_REDIRECTS:
        return FetchStatus::TooManyRedirects;
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
        return FetchStatus::Interrupted;
    case CURLE_WRITE_ERROR:
        return FetchStatus::WriteFailed;
    default:
        return FetchStatus::Failed;
    }
}

bool IsHttpsAddress(std::string const& address) { return address.rfind("https://", 0) == 0 || address.rfind("HTTPS://", 0) == 0; }

FetchOutcome Perform(std::string const& address, HttpLimits const& limits, Transfer& transfer)
{
    InitialiseCurlOnce();
    FetchOutcome outcome;
    std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    // Without a handle the outcome stays at its defaults: Failed, status 0.
    if (!curl)
        return outcome;
    // libcurl keeps only a pointer to this header list, so it must stay alive until
    // curl_easy_perform returns, which it does because it lives to the end of this function.
    std::unique_ptr<curl_slist, HeaderListDeleter> headers(curl_slist_append(nullptr, "Accept: */*"));
    headers.reset(curl_slist_append(headers.release(), "Cache-Control: no-cache"));
    headers.reset(curl_slist_append(headers.release(), "Pragma: no-cache"));

    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, address.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    // A transfer that began encrypted stays encrypted.
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, IsHttpsAddress(address) ? "https" : "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, static_cast<long>(limits.maxRedirects));
    curl_easy_setopt(handle, CURLOPT_USERAGENT, kUserAgent);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    // A status of 400 or more ends the transfer as CURLE_HTTP_RETURNED_ERROR, so an error page
    // never reaches OnBody.
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    // Keeps libcurl from using signals for its timeouts, which matters when transfers run on
    // threads other than the main one.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connectTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, kStallBytesPerSecond);
    // The stall time is rounded down to whole seconds, and 0 would switch the check off, so
    // anything under a second becomes 1 (500 ms gives 1 s).
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME,
        std::max(1L, static_cast<long>(std::chrono::duration_cast<std::chrono::seconds>(limits.stallTime).count())));
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(limits.maxBytes));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, OnProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    // Must be set before the transfer, because OnBody checks every chunk against it.
    transfer.maxBytes = limits.maxBytes;

    CURLcode const code = curl_easy_perform(handle);
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    char* scheme = nullptr;
    curl_easy_getinfo(handle, CURLINFO_SCHEME, &scheme);
    outcome.httpStatus = status;
    // libcurl reports the scheme of the final address, after any redirects, in upper case. A
    // missing scheme counts as plain HTTP.
    outcome.plainHttp = !(scheme && (std::string(scheme) == "HTTPS" || std::string(scheme) == "https"));
    outcome.status = StatusOf(code, transfer);
    // A redirect that could not be followed (no Location) is no answer either.
    bool const success = status >= kFirstSuccessStatus && status <= kLastSuccessStatus;
    // Also catches a transfer that ended without any status (0).
    if (outcome.status == FetchStatus::Complete && !success)
        outcome.status = FetchStatus::HttpError;
    return outcome;
}

void RemoveFile(std::filesystem::path const& file)
{
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
}

}

FetchedText FetchText(std::string const& address, HttpLimits const& limits, CancelFlag const* cancel)
{
    FetchedText result;
    Transfer transfer;
    transfer.cancel = cancel;
    transfer.text = &result.bytes;
    result.outcome = Perform(address, limits, transfer);
    // On any failure the partial body is dropped, so callers see either the whole text or nothing.
    if (!result.outcome.ok())
        result.bytes.clear();
    return result;
}

FetchOutcome DownloadFile(std::string const& address, std::filesystem::path const& file, HttpLimits const& limits,
    ProgressHandler const& progress, CancelFlag const* cancel)
{
    std::filesystem::path partial = file;
    partial += ".part";
    // Both names are cleared first, so a failure can never leave an old file under `file`.
    RemoveFile(file);
    RemoveFile(partial);

    Transfer transfer;
    transfer.cancel = cancel;
    transfer.progress = &progress;
    // Reported before the file is opened, so the handler hears 0 even when the open fails.
    transfer.Report(kProgressAtStart);
    // "x": never write into a file that appeared meanwhile (or a link placed there).
    transfer.file = std::fopen(partial.c_str(), "wbxe");
    // The file could not be created, so no transfer is attempted.
    if (!transfer.file) {
        FetchOutcome outcome;
        outcome.status = FetchStatus::WriteFailed;
        return outcome;
    }
    FetchOutcome outcome = Perform(address, limits, transfer);
    // fclose writes out what is still buffered, so a failure here means the file may be
    // incomplete, even when the transfer itself succeeded.
    bool const closed = std::fclose(transfer.file) == 0;
    if (outcome.ok() && !closed)
        outcome.status = FetchStatus::WriteFailed;
    if (outcome.ok()) {
        std::error_code error;
        // The rename is the last step, so `file` appears only whole.
        std::filesystem::rename(partial, file, error);
        if (error)
            outcome.status = FetchStatus::WriteFailed;
    }
    // Every failure, including a cancel, ends here and removes both names.
    if (!outcome.ok()) {
        RemoveFile(partial);
        RemoveFile(file);
        return outcome;
    }
    // 100 is reported only after the rename succeeded.
    transfer.Report(kProgressComplete);
    return outcome;
}

}
