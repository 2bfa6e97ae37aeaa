#include "engine/prefs/DataDirLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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
    // Never through a link: the holder writes its process id into the file, and a link
    // would have that written into whatever it points at (or create its target). Not
    // blocking either: a pipe put there must not hang the start.
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int why = errno;
        struct stat st {};
        const bool link = why == ELOOP && ::lstat(file.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
        error = "the data folder " + dataDir.string() + " cannot be used: cannot open " + file.string() + ": " +
                (link ? std::string("it is a symbolic link, which is not followed; remove it") : std::strerror(why));
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        error = "the data folder " + dataDir.string() + " cannot be used: " + file.string() +
                " is not a regular file; remove it";
        ::close(fd);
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
