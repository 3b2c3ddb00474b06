/*
 * Runs the update sequence for one kind: a server version is read or reused, the archive is
 * downloaded into the temporary folder, checked against a published SHA-256 digest, unpacked into
 * a fresh folder and its updater located, with every outcome reported through UpdateUi. Version
 * reads store their result under m_versionsMutex, so checks on other threads and the worker's
 * update share it. Checks stop on m_stopChecks, which only Cancel raises and nothing lowers. The
 * download and the digest fetch stop on m_cancel, which Update lowers before each download.
 * HandOver and Discard then act on the PreparedUpdate that Ready delivered.
 */
#include "update/UpdateFlow.h"

#include "update/Sha256.h"
#include "update/VersionCompare.h"

#include <sys/stat.h>

#include <cstdio>
#include <random>

namespace Tessera {

namespace {

// Statuses that say the server publishes no digest for the archive.
constexpr long kHttpNotFound = 404;
constexpr long kHttpGone = 410;
// Owner read, write and execute only (0700).
constexpr mode_t kUpdaterMode = S_IRWXU;

void RemoveQuietly(std::filesystem::path const& path)
{
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
}

// A name for the extraction folder that no earlier run left behind.
std::filesystem::path FreshFolder(std::filesystem::path const& parent, std::string const& stem)
{
    std::random_device random;
    char suffix[16];
    // Eight hex digits from one random draw. ExtractArchive's mkdir fails if the name already
    // exists, so a collision ends as a CannotWrite failure rather than mixing with old files.
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(random()));
    return parent / (stem + "-" + suffix);
}

bool IsRegularFile(std::filesystem::path const& path)
{
    struct stat status {};
    // lstat does not follow links, so a symbolic link at the path counts as not a regular file.
    return lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}

UpdateFlow::UpdateFlow(UpdateUi& ui, std::filesystem::path tempFolder, UpdateFlowLimits limits)
    : m_ui(ui)
    , m_tempFolder(std::move(tempFolder))
    , m_limits(limits)
{
}

std::optional<std::string> UpdateFlow::ReadServerVersion(UpdateKind kind, std::string const& base, FetchOutcome& outcome)
{
    // An empty base leaves `outcome` untouched.
    if (base.empty())
        return std::nullopt;
    auto const fetched = FetchText(VersionAddress(kind, base), m_limits.versionFile, &m_stopChecks);
    outcome = fetched.outcome;
    if (!fetched.outcome.ok())
        return std::nullopt;
    auto version = kind == UpdateKind::Software ? SoftwareVersionText(fetched.bytes) : FirmwareVersionText(fetched.bytes);
    // Only a usable version replaces the kept one; a failed read leaves the previous value in
    // place.
    if (version) {
        std::lock_guard lock(m_versionsMutex);
        m_serverVersions[static_cast<std::size_t>(kind)] = *version;
    }
    return version;
}

std::string UpdateFlow::ServerVersion(UpdateKind kind) const
{
    std::lock_guard lock(m_versionsMutex);
    return m_serverVersions[static_cast<std::size_t>(kind)];
}

bool UpdateFlow::CheckSoftware(std::string const& base, std::string const& localVersion)
{
    FetchOutcome outcome;
    auto const server = ReadServerVersion(UpdateKind::Software, base, outcome);
    return server && IsNewerSoftware(localVersion, *server);
}

bool UpdateFlow::CheckFirmware(UpdateKind kind, std::string const& base, int deviceVersion)
{
    if (deviceVersion < 0)
        return false;
    FetchOutcome outcome;
    auto const server = ReadServerVersion(kind, base, outcome);
    return server && IsNewerFirmware(deviceVersion, *server);
}

std::optional<std::string> UpdateFlow::VersionForUpdate(UpdateKind kind, std::string const& base, UpdateFailure& failure)
{
    auto const kept = ServerVersion(kind);
    // Software reuses a version its check kept. The firmware kinds always read again, so a device
    // update uses the server's current number.
    if (kind == UpdateKind::Software && !kept.empty())
        return kept;
    auto version = ReadServerVersion(kind, base, failure.fetch);
    if (!version)
        failure.problem = UpdateProblem::NoServerVersion;
    return version;
}

void UpdateFlow::Update(UpdateKind kind, std::string const& base)
{
    UpdateFailure failure;
    if (base.empty()) {
        failure.problem = UpdateProblem::NoAddress;
        m_ui.Failed(kind, failure);
        return;
    }
    auto const version = VersionForUpdate(kind, base, failure);
    if (!version) {
        m_ui.Failed(kind, failure);
        return;
    }
    // Lowered before each download so that a cancel raised during an earlier run does not stop
    // this one.
    m_cancel = false;
    m_ui.DownloadStarted(kind, m_cancel);
    auto prepared = Prepare(kind, base, *version, failure);
    m_ui.DownloadEnded();
    if (prepared)
        m_ui.Ready(*prepared);
    else
        m_ui.Failed(kind, failure);
}

std::optional<PreparedUpdate> UpdateFlow::Prepare(UpdateKind kind, std::string const& base, std::string const& version,
    UpdateFailure& failure)
{
    std::error_code error;
    std::filesystem::create_directories(m_tempFolder, error);
    if (error || !std::filesystem::is_directory(m_tempFolder)) {
        failure.problem = UpdateProblem::CannotSave;
        return std::nullopt;
    }
    auto const address = ArchiveAddress(kind, base, version);
    auto const archive = m_tempFolder / ArchiveName(kind, version);
    failure.fetch = DownloadFile(address, archive, m_limits.archive, [this](int percent) { m_ui.DownloadProgress(percent); }, &m_cancel);
    if (!failure.fetch.ok()) {
        // A cancelled download is reported as Cancelled, any other fetch failure as Download.
        failure.problem = failure.fetch.status == FetchStatus::Cancelled ? UpdateProblem::Cancelled : UpdateProblem::Download;
        return std::nullopt;
    }
    PreparedUpdate update { kind, version, {}, {}, false, false };
    // The archive is removed when verification fails, and after extraction whether or not
    // extraction succeeded; a failed extraction has already removed its own folder.
    if (!Verify(archive, address, failure.fetch.plainHttp, update, failure)) {
        RemoveQuietly(archive);
        return std::nullopt;
    }
    update.folder = FreshFolder(m_tempFolder, ProgramName(kind, version));
    failure.unpack = ExtractArchive(archive, update.folder, m_limits.unpack);
    RemoveQuietly(archive);
    if (!failure.unpack.ok()) {
        failure.problem = UpdateProblem::Unpack;
        return std::nullopt;
    }
    update.program = update.folder / ProgramName(kind, version);
    if (!IsRegularFile(update.program)) {
        failure.problem = UpdateProblem::NoProgram;
        failure.program = ProgramName(kind, version);
        // Only this case removes the folder here, since ExtractArchive removes it itself when it
        // fails.
        RemoveQuietly(update.folder);
        return std::nullopt;
    }
    return update;
}

bool UpdateFlow::Verify(std::filesystem::path const& archive, std::string const& address, bool plainHttp,
    PreparedUpdate& update, UpdateFailure& failure)
{
    // Uses m_cancel, not m_stopChecks, so the download's Cancel button also stops the digest
    // fetch.
    auto const published = FetchText(DigestAddress(address), m_limits.versionFile, &m_cancel);
    if (published.outcome.status == FetchStatus::HttpError
        && (published.outcome.httpStatus == kHttpNotFound || published.outcome.httpStatus == kHttpGone)) {
        // A 404 or 410 means no digest is published: the update goes on unverified, and is marked
        // unverifiable only when the archive came over plain HTTP.
        update.unverifiable = plainHttp;
        return true;
    }
    auto const expected = published.outcome.ok() ? DigestOfDigestFile(published.bytes) : std::nullopt;
    if (!expected) {
        failure.problem = published.outcome.status == FetchStatus::Cancelled ? UpdateProblem::Cancelled : UpdateProblem::DigestUnreadable;
        // From here failure.fetch describes the digest fetch rather than the archive download.
        failure.fetch = published.outcome;
        return false;
    }
    auto const actual = FileSha256(archive);
    // An archive that cannot be hashed counts as a mismatch.
    if (!actual || *actual != *expected) {
        failure.problem = UpdateProblem::DigestMismatch;
        return false;
    }
    update.verified = true;
    return true;
}

bool HandOver(PreparedUpdate const& update, ProgramStarter const& start)
{
    // Rechecked with lstat at hand-over, so only a regular file, not a link, is given mode 0700.
    // An empty starter counts as not started.
    if (!IsRegularFile(update.program) || chmod(update.program.c_str(), kUpdaterMode) != 0)
        return false;
    return start && start(update.program.string());
}

void Discard(PreparedUpdate const& update)
{
    // A default PreparedUpdate has no folder, and nothing is removed then.
    if (!update.folder.empty())
        RemoveQuietly(update.folder);
}

}
