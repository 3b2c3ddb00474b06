/*
 * Reads a whole file after checking, on the open descriptor, that it is a regular file within the
 * caller's limit. FileDescriptor closes the descriptor on every return, and ReadAll reads to the
 * end of the file while keeping the limit.
 */
#include "platform/base/DataFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tessera {

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : m_fd(fd) { }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(FileDescriptor const&) = delete;
    FileDescriptor& operator=(FileDescriptor const&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

DataFileError ReadAll(int fd, size_t maxBytes, std::string& bytes)
{
    char buffer[65536];
    for (;;) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        // A read interrupted by a signal is retried rather than reported as Unreadable.
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return DataFileError::Unreadable;
        if (got == 0)
            return DataFileError::None;
        // The file may have grown since fstat: the limit holds for what is read.
        if (bytes.size() + static_cast<size_t>(got) > maxBytes)
            return DataFileError::TooLarge;
        // Reached only within the limit. With maxBytes 100 and a file that grew from 80 to 120
        // bytes after fstat, the total passes 100 and TooLarge is returned instead.
        bytes.append(buffer, static_cast<size_t>(got));
    }
}

}

DataFileRead ReadDataFile(std::string const& path, size_t maxBytes)
{
    DataFileRead result;
    // O_NONBLOCK: opening a FIFO without a writer returns at once instead of
    // waiting for one; fstat then refuses it.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (fd.Get() < 0) {
        // errno is read straight after open, before any other call can change it.
        result.error = errno == ENOENT || errno == ENOTDIR ? DataFileError::Missing : DataFileError::Unreadable;
        return result;
    }
    struct stat info {};
    if (::fstat(fd.Get(), &info) != 0) {
        result.error = DataFileError::Unreadable;
        return result;
    }
    if (!S_ISREG(info.st_mode)) {
        result.error = DataFileError::NotRegular;
        return result;
    }
    if (info.st_size < 0 || static_cast<unsigned long long>(info.st_size) > maxBytes) {
        result.error = DataFileError::TooLarge;
        return result;
    }
    result.bytes.reserve(static_cast<size_t>(info.st_size));
    result.error = ReadAll(fd.Get(), maxBytes, result.bytes);
    // Cleared on error so that bytes hold data only when the whole file was read.
    if (result.error != DataFileError::None)
        result.bytes.clear();
    return result;
}

}
