#include "engine/io/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/log/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

std::atomic<unsigned> nextTemporary{0};

std::string ErrnoText(int error) { return std::strerror(error); }

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISLNK(mode)) return "a symbolic link (not followed)";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

std::string ModeText(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

fs::path FolderOf(const fs::path& target) {
    fs::path folder = target.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// Why `target` must not be written, or empty when it may be. `st` gets its status when it
// exists (`exists` says whether it does).
std::string Refusal(const fs::path& target, struct stat& st, bool& exists) {
    exists = false;
    if (::lstat(target.c_str(), &st) != 0) {
        if (errno == ENOENT) return {};
        return ErrnoText(errno);
    }
    exists = true;
    if (!S_ISREG(st.st_mode)) return std::string("it exists and is ") + KindOf(st.st_mode) + ", not a regular file";
    if (::access(target.c_str(), W_OK) != 0) return "it is not writable: " + ErrnoText(errno);
    // Root may write anything; a file nobody may write is still meant to stay as it is.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return "it is read-only (mode " + ModeText(st.st_mode) + ")";
    return {};
}

bool WriteAll(int fd, std::string_view bytes, int& error) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = errno;
            return false;
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

OutputFile::~OutputFile() {
    if (!committed_) Discard();
}

void OutputFile::Discard() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

bool OutputFile::Fail(const fs::path& where, const std::string& reason) {
    if (!error_.empty()) return false;  // the first failure is the one worth telling
    failedAt_ = where;
    reason_ = reason;
    error_ = "cannot write " + target_.string();
    if (where != target_) error_ += " (at " + where.string() + ")";
    error_ += ": " + reason;
    if (targetExisted_) error_ += "; it is unchanged";
    Discard();
    return false;
}

bool OutputFile::Open(const fs::path& target, const OutputFileOptions& options) {
    Discard();
    target_ = target;
    committed_ = false;
    error_.clear();
    failedAt_.clear();
    reason_.clear();

    struct stat st {};
    const std::string refused = Refusal(target, st, targetExisted_);
    if (!refused.empty()) return Fail(target, refused);

    // A kept file keeps its mode; a new one gets the usual, less the umask.
    const mode_t mode = targetExisted_ ? (st.st_mode & 07777) : 0666;
    constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    const fs::path folder = FolderOf(target);
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        if (options.temporary.empty()) {
            temporary_ = folder / (target.filename().string() + ".tmp." + std::to_string(::getpid()) + "." +
                                   std::to_string(nextTemporary++));
        } else {
            temporary_ = options.temporary;
        }
        fd_ = ::open(temporary_.c_str(), kFlags, mode);
        if (fd_ >= 0) break;
        const int why = errno;
        if (why != EEXIST) {
            const fs::path tried = std::exchange(temporary_, fs::path());
            return Fail(tried, "cannot create a temporary file: " + ErrnoText(why));
        }
        // A given name belongs to this process: what is there was left by a run that died
        // (a link included: unlink removes the link, not what it points to).
        if (!options.temporary.empty() && attempt == 0) {
            ::unlink(temporary_.c_str());
            continue;
        }
        if (!options.temporary.empty()) {
            const fs::path taken = std::exchange(temporary_, fs::path());
            return Fail(taken, "cannot create a temporary file: " + ErrnoText(why));
        }
    }
    if (fd_ < 0) {
        temporary_.clear();
        return Fail(folder, "cannot create a temporary file: every name tried is taken");
    }
    if (targetExisted_) {
        // The umask took bits the file had; and a file another user owned stays theirs.
        (void)::fchmod(fd_, mode);
        if (::geteuid() == 0 && (st.st_uid != 0 || st.st_gid != 0)) (void)!::fchown(fd_, st.st_uid, st.st_gid);
    }
    return true;
}

bool OutputFile::Write(std::string_view bytes) {
    if (!error_.empty() || fd_ < 0) return false;
    int why = 0;
    if (!WriteAll(fd_, bytes, why)) return Fail(temporary_, ErrnoText(why));
    return true;
}

bool OutputFile::Commit() {
    if (!error_.empty() || fd_ < 0) return false;
    if (::fsync(fd_) != 0) return Fail(temporary_, ErrnoText(errno));
    const int fd = fd_;
    fd_ = -1;
    // A full disk may show itself only here, when the last blocks are written out.
    if (::close(fd) != 0) return Fail(temporary_, ErrnoText(errno));
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return Fail(target_, ErrnoText(errno));
    temporary_.clear();
    committed_ = true;

    // Without syncing the folder the rename itself may not survive a power cut. The new
    // file is complete and in place by now, so a failure here is only a warning.
    const fs::path folder = FolderOf(target_);
    const int dirFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0 || ::fsync(dirFd) != 0)
        Log::Warning("Saved " + target_.string() + " but could not sync its folder: " + ErrnoText(errno));
    if (dirFd >= 0) ::close(dirFd);
    return true;
}

bool WriteOutputFile(const fs::path& target, std::string_view content, std::string& error,
                     const OutputFileOptions& options) {
    OutputFile file;
    if (file.Open(target, options) && file.Write(content) && file.Commit()) return true;
    error = file.Error();
    return false;
}

bool CheckOutputTarget(const fs::path& target, std::string& error) {
    struct stat st {};
    bool exists = false;
    std::string refused = Refusal(target, st, exists);
    const fs::path folder = FolderOf(target);
    if (refused.empty() && ::access(folder.c_str(), W_OK | X_OK) != 0)
        refused = "its folder " + folder.string() + " is not writable: " + ErrnoText(errno);
    if (refused.empty()) return true;
    error = "cannot write " + target.string() + ": " + refused;
    return false;
}

}  // namespace engine
