#pragma once

#include "update/HttpFetch.h"
#include "update/UpdateKind.h"
#include "update/ZipExtract.h"

#include <array>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace Tessera {

// An unpacked update, ready to be handed over once the user agreed.
struct PreparedUpdate {
    UpdateKind kind { UpdateKind::Software };
    std::string version;
    std::filesystem::path folder;  // the fresh folder the archive was unpacked into
    std::filesystem::path program; // the updater inside it, a regular file
    bool verified { false };       // the server's published digest matched
    bool unverifiable { false };   // plain HTTP and no digest: nothing vouches for the file
};

enum class UpdateProblem {
    NoAddress,        // no base address for this kind
    NoServerVersion,  // the version file could not be read or holds no version
    CannotSave,       // the temporary folder cannot be made
    Download,         // the archive did not arrive (see `fetch`)
    Cancelled,        // the user cancelled the download
    DigestUnreadable, // a digest is published but could not be read
    DigestMismatch,   // the archive does not match the published digest
    Unpack,           // the archive was refused (see `unpack`)
    NoProgram,        // the archive holds no updater of the expected name
};

struct UpdateFailure {
    UpdateProblem problem { UpdateProblem::NoAddress };
    FetchOutcome fetch;
    UnpackResult unpack;
    std::string program; // the updater's name, for NoProgram
};

// What the update sequence shows. Called on the thread that runs the
// sequence (the worker); an implementation hands the effects to its window.
class UpdateUi {
public:
    virtual ~UpdateUi() = default;
    // A download begins; raising `cancel` stops it (from any thread).
    virtual void DownloadStarted(UpdateKind kind, CancelFlag& cancel) = 0;
    virtual void DownloadProgress(int percent) = 0;
    // The download, its verification and the unpacking are over.
    virtual void DownloadEnded() = 0;
    virtual void Failed(UpdateKind kind, UpdateFailure const& failure) = 0;
    // Ask the user; HandOver or Discard follows.
    virtual void Ready(PreparedUpdate const& update) = 0;
};

struct UpdateFlowLimits {
    HttpLimits versionFile { kVersionFileLimits };
    HttpLimits archive { kArchiveLimits };
    UnpackLimits unpack {};
};

// Starts the program at `path` directly (no shell); false when it did not start.
using ProgramStarter = std::function<bool(std::string const& path)>;

// The version checks and the update sequence of the three update kinds.
// Checks keep the server's version for the update that follows. Updates run
// on one thread at a time (the worker); checks may run on other threads
// meanwhile.
class UpdateFlow {
public:
    UpdateFlow(UpdateUi& ui, std::filesystem::path tempFolder, UpdateFlowLimits limits = {});

    // Reads the server's software version; true when it is newer than `localVersion`.
    bool CheckSoftware(std::string const& base, std::string const& localVersion);
    // Reads the server's keyboard (Firmware) or receiver (Receiver) version;
    // true when the device's number is smaller. Without a device version
    // (negative) nothing is read.
    bool CheckFirmware(UpdateKind kind, std::string const& base, int deviceVersion);

    // Downloads the archive of the server's version into the temporary
    // folder, verifies it, unpacks it into a fresh folder and finds its
    // updater: Ready, or Failed with everything it wrote removed. Software
    // uses the version its check kept (read again when there is none); the
    // firmware kinds read it again.
    void Update(UpdateKind kind, std::string const& base);

    // Any thread, when the program goes away: stops the download that is
    // running (as its Cancel button does) and every check for good.
    void Cancel()
    {
        m_stopChecks = true;
        m_cancel = true;
    }

    // The version the last check or update of `kind` read; empty when none.
    std::string ServerVersion(UpdateKind kind) const;

private:
    std::optional<std::string> ReadServerVersion(UpdateKind kind, std::string const& base, FetchOutcome& outcome);
    std::optional<std::string> VersionForUpdate(UpdateKind kind, std::string const& base, UpdateFailure& failure);
    // Downloads, verifies and unpacks; nullopt with `failure` filled in.
    std::optional<PreparedUpdate> Prepare(UpdateKind kind, std::string const& base, std::string const& version,
        UpdateFailure& failure);
    bool Verify(std::filesystem::path const& archive, std::string const& address, bool plainHttp,
        PreparedUpdate& update, UpdateFailure& failure);

    UpdateUi& m_ui;
    std::filesystem::path m_tempFolder;
    UpdateFlowLimits m_limits;
    CancelFlag m_cancel { false };
    CancelFlag m_stopChecks { false };
    mutable std::mutex m_versionsMutex;
    std::array<std::string, kUpdateKindCount> m_serverVersions;
};

// Makes the updater executable (that one file, for its owner) and starts it.
// False when it is missing, not a regular file, or did not start.
[[nodiscard]] bool HandOver(PreparedUpdate const& update, ProgramStarter const& start);
// Removes what the update unpacked.
void Discard(PreparedUpdate const& update);

}
