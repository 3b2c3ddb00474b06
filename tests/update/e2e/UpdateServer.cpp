// update-test-server MARKER PORT-FILE: the local update server of the end-to-
// end run. It offers software version 9.9.9 under /sw/: the version file, the
// archive (the script updater that writes MARKER, its Windows name beside it,
// and 4 MB of padding) and its SHA-256 digest, at about 1.3 MB a second. It
// writes its port to PORT-FILE and serves until it is ended.
#include "LocalHttpServer.h"
#include "ZipBuilder.h"

#include <csignal>
#include <cstdio>
#include <fstream>
#include <thread>

#include <openssl/evp.h>

using namespace UpdateTest;

namespace {

constexpr char kVersion[] = "9.9.9";
constexpr std::size_t kPaddingBytes = 4u << 20;
constexpr std::chrono::milliseconds kPace { 12 };

std::string Sha256(std::string const& bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    std::string hex;
    char pair[3];
    for (unsigned i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", digest[i]);
        hex += pair;
    }
    return hex;
}

}

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: update-test-server MARKER PORT-FILE\n");
        return 2;
    }
    std::string const name = std::string("Keyboard-Software-") + kVersion;
    std::string padding(kPaddingBytes, '\0');
    std::uint32_t state = 12345;
    for (char& byte : padding) {
        state = state * 1103515245u + 12345u;
        byte = static_cast<char>(state >> 24);
    }
    std::string const zip = BuildZip({
        { .name = name, .data = "#!/bin/sh\necho \"updater ran: $0\" > '" + std::string(argv[1]) + "'\n" },
        { .name = name + ".exe", .data = "MZ" },
        { .name = "padding.bin", .data = padding, .deflate = false },
    });
    LocalHttpServer server;
    server.Set("/sw/version", { .body = std::string(kVersion) + "\n" });
    server.Set("/sw/" + name + ".zip", { .body = zip, .pace = kPace });
    server.Set("/sw/" + name + ".zip.sha256", { .body = Sha256(zip) + "  " + name + ".zip\n" });
    std::ofstream(argv[2]) << server.Port() << "\n";

    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    int received = 0;
    sigwait(&signals, &received);
    for (auto const& request : server.Requests())
        std::fprintf(stderr, "server: GET %s\n", request.c_str());
    return 0;
}
