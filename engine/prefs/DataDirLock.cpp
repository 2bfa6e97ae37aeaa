#include "engine/prefs/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

namespace engine {
namespace fs = std::filesystem;

std::unique_ptr<DataDirLock> DataDirLock::Acquire(const fs::path& dataDir, std::string& error) {
    std::error_code ec;
    fs::create_directories(dataDir, ec);
    if (ec || !fs::is_directory(dataDir)) {
        error = "the data folder " + dataDir.string() + " cannot be used: " +
                (ec ? ec.message() : std::string("it is not a folder"));
        return nullptr;
    }
    const fs::path file = dataDir / kFileName;
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "the data folder " + dataDir.string() + " cannot be used: cannot open " + file.string() + ": " +
                std::strerror(errno);
        return nullptr;
    }
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        const int why = errno;
        if (why == EWOULDBLOCK) {
            char buf[32] = {};
            const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
            std::string holder = n > 0 ? std::string(buf, size_t(n)) : std::string();
            while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
            error = "the data folder " + dataDir.string() + " is in use by another running copy of the game" +
                    (holder.empty() ? std::string() : " (process " + holder + ")") + "; close it first";
        } else {
            error = "the data folder " + dataDir.string() + " cannot be locked: " + std::strerror(why);
        }
        ::close(fd);
        return nullptr;
    }
    // Only informative: the lock itself is what keeps a second copy out.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) (void)!::pwrite(fd, pid.data(), pid.size(), 0);
    return std::unique_ptr<DataDirLock>(new DataDirLock(dataDir, fd));
}

DataDirLock::~DataDirLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
