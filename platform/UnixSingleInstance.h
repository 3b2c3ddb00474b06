#pragma once

#include "platform/SingleInstance.h"
#include "platform/SingleInstanceServer.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace Tessera {

// Single instance through a folder private to the user (SingleInstanceFolder.h:
// "$XDG_RUNTIME_DIR/<device name>/", or "/tmp/<device name>-<uid>/" without a
// runtime folder, or a folder in the user's state folder when that one cannot
// be trusted), holding:
//  - "instance.lock": the running instance holds an exclusive flock on it.
//    The kernel drops the lock when the process ends, however it ends, so a
//    crashed instance never blocks the next start.
//  - "instance.sock": a Unix stream socket the instance listens on. Stale
//    sockets are removed by the next instance once it holds the lock.
//
// Requests and answers: see InstanceServer. Both sides check that the other
// end is a process of the same user.
//
// Why protection falls back to another folder, or is not possible at all,
// goes to the reporter (standard error by default).
class UnixSingleInstance final : public SingleInstance {
public:
    using Reporter = InstanceServer::Reporter;

    // `clientTimeout`: how long the server waits for a client's request.
    explicit UnixSingleInstance(std::wstring const& deviceName, Reporter report = {},
        std::chrono::milliseconds clientTimeout = InstanceServer::kClientTimeout);
    ~UnixSingleInstance() override;
    UnixSingleInstance(UnixSingleInstance const&) = delete;
    UnixSingleInstance& operator=(UnixSingleInstance const&) = delete;

    // The usual folder for a device name (native bytes, trailing '/').
    static std::string InstanceFolder(std::wstring const& deviceName);

    // Claim: takes the lock and listens; or, with the lock held elsewhere,
    // asks that instance to raise its window. When that instance does not
    // answer within kAnswerWait (it may be starting up), the start still
    // counts as a second one; when it ends meanwhile, the lock is taken.
    Role Claim() override;
    // Sends to the instance in the usual folder or, when none answers
    // there, in the fallback folder.
    SendResult Send(InstanceMessage const& message) override;
    InstanceInbox& Inbox() override { return m_inbox; }

    // The folder claimed in (empty before Claim or when unguarded).
    std::string const& Folder() const { return m_folder; }

    static constexpr std::chrono::milliseconds kAnswerWait { 3000 };

private:
    Role ClaimInFolder();
    bool TryLock();
    bool Listen();
    SendResult SendTo(std::string const& folder, InstanceMessage const& message) const;
    bool OtherFolderAnswers(InstanceMessage const& message) const;

    std::string m_name;
    Reporter m_report;
    std::chrono::milliseconds m_clientTimeout;
    std::string m_folder;
    int m_lockFd { -1 };
    int m_listenFd { -1 };
    InstanceInbox m_inbox;
    std::unique_ptr<InstanceServer> m_server;
};

}
