#pragma once
// OutputFile: how the game writes a file that a player or a tool keeps (the store, a
// screenshot, a recording, the state dump, the records, a template written back from the
// overlay), so that a failed write never costs the file that was there:
//  - the target must be missing or a writable regular file: a device, a folder, a
//    symbolic link, a pipe or a read-only file is refused, and nothing is touched;
//  - the bytes go to a temporary file beside the target, created new (O_EXCL, never
//    through a link), every write, the sync and the close checked;
//  - only then is it renamed over the target (keeping the target's mode), and the folder
//    synced. Any failure removes the temporary file and leaves the target as it was.
// Errors name the file and the system's reason ("cannot write out.png: No space left on
// device; it is unchanged").
//
//     std::string error;
//     if (!engine::WriteOutputFile(path, text, error)) Log::Error("--records: " + error);
//
// OutputFile itself is for content written piece by piece; the pieces are checked as
// they go, and nothing reaches the target before Commit.
#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

struct OutputFileOptions {
    // The temporary file; empty: "<target>.tmp.<pid>.<n>" beside the target. A stale file
    // under a given name (left by a killed run of the same process id) is removed first.
    std::filesystem::path temporary;
};

class OutputFile {
public:
    OutputFile() = default;
    // Removes the temporary file unless Commit succeeded.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    // Checks the target and creates the temporary file. False (with Error()) when the
    // target is refused or the temporary file cannot be made.
    bool Open(const std::filesystem::path& target, const OutputFileOptions& options = {});
    // False once any write has failed; later writes do nothing.
    bool Write(std::string_view bytes);
    // Syncs, closes and renames the temporary file over the target. False after any
    // earlier failure, or on its own.
    bool Commit();

    // Empty while all went well.
    const std::string& Error() const { return error_; }
    // The failure in parts, for callers that word their own line: the path the failing
    // call was made on (the target or the temporary file) and the system's reason.
    const std::filesystem::path& FailedAt() const { return failedAt_; }
    const std::string& Reason() const { return reason_; }

private:
    bool Fail(const std::filesystem::path& where, const std::string& reason);
    void Discard();

    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    bool targetExisted_ = false;
    bool committed_ = false;
    std::string error_;
    std::filesystem::path failedAt_;
    std::string reason_;
};

// The whole of `content` into `target` through an OutputFile; false with `error` set.
bool WriteOutputFile(const std::filesystem::path& target, std::string_view content, std::string& error,
                     const OutputFileOptions& options = {});

// Whether `target` could be written, without writing anything: missing (with its folder
// there) or a writable regular file. For checks before a run, so a refusal comes before
// the work whose result it would throw away. False with the reason in `error`.
bool CheckOutputTarget(const std::filesystem::path& target, std::string& error);

}  // namespace engine
