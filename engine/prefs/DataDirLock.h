#pragma once
// DataDirLock: one running game per data folder. An advisory lock (flock) on the file
// "prefs.lock" in the folder, held for the life of the object; the holder's process id is
// written into the file so that a refused second copy can say who holds it. The kernel
// drops the lock when its holder dies, so a killed run never leaves the folder locked.
#include <filesystem>
#include <memory>
#include <string>

namespace engine {

class DataDirLock {
public:
    static constexpr const char* kFileName = "prefs.lock";

    // Creates the folder if needed and takes its lock. Nothing when the folder cannot be
    // used or another process holds the lock; `error` then names the folder and says why.
    static std::unique_ptr<DataDirLock> Acquire(const std::filesystem::path& dataDir, std::string& error);

    ~DataDirLock();
    DataDirLock(const DataDirLock&) = delete;
    DataDirLock& operator=(const DataDirLock&) = delete;

    const std::filesystem::path& DataDir() const { return dataDir_; }

private:
    DataDirLock(std::filesystem::path dataDir, int fd) : dataDir_(std::move(dataDir)), fd_(fd) {}

    std::filesystem::path dataDir_;
    int fd_ = -1;
};

}  // namespace engine
