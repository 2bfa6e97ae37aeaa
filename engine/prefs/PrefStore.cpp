#include "engine/prefs/PrefStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"

namespace engine {
namespace fs = std::filesystem;
using ordered_json = nlohmann::ordered_json;

namespace {

std::string ErrnoText() { return std::strerror(errno); }

long long ChangeNs(const struct stat& st) {
    return static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
}

// Ints outside the 32-bit range are not ours: they could only come from a hand edit.
bool IsStoredInt(const ordered_json& value) {
    if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= std::uint64_t(INT_MAX);
    if (value.is_number_integer()) {
        auto v = value.get<std::int64_t>();
        return v >= INT_MIN && v <= INT_MAX;
    }
    return false;
}

bool IsValidUtf8(const std::string& text) {
    try {
        (void)ordered_json(text).dump();
        return true;
    } catch (const ordered_json::type_error&) {
        return false;
    }
}

// Writes all of `text`, retrying short writes and interruptions.
bool WriteAll(int fd, const std::string& text) {
    const char* data = text.data();
    size_t left = text.size();
    while (left > 0) {
        ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        left -= size_t(n);
    }
    return true;
}

}  // namespace

namespace {
std::atomic<int> nextWriterId{0};
constexpr const char* kTempSuffix = ".tmp";
}  // namespace

PrefStore::PrefStore() : writerId_(nextWriterId++) {}

PrefStore::~PrefStore() { PlayerPrefs::Forget(this); }

PrefStore::PrefStore(fs::path dataDir) : dataDir_(std::move(dataDir)), writerId_(nextWriterId++) {
    std::error_code ec;
    fs::create_directories(dataDir_, ec);
    if (ec)
        Log::Error("Preferences: cannot create the data folder " + dataDir_.string() + ": " +
                   ec.message());
    Load();
}

fs::path PrefStore::FilePath() const { return dataDir_.empty() ? fs::path() : dataDir_ / kFileName; }

fs::path PrefStore::TempFilePath() const {
    if (dataDir_.empty()) return {};
    return dataDir_ / (std::string(kFileName) + kTempSuffix + "." + std::to_string(::getpid()) + "." +
                       std::to_string(writerId_));
}

void PrefStore::Load() {
    const fs::path file = FilePath();
    std::error_code ec;
    auto status = fs::status(file, ec);
    if (status.type() == fs::file_type::not_found) return;  // first start: an empty store
    if (ec) {
        Log::Error("Preferences: cannot read " + file.string() + ": " + ec.message() +
                   "; starting with an empty store and not writing over it");
        flushBlocked_ = true;
        return;
    }

    std::ostringstream text;
    bool read = false;
    std::string why = "not a regular file";
    if (fs::is_regular_file(status)) {
        std::ifstream in(file, std::ios::binary);
        if (in) text << in.rdbuf();
        read = in && !in.bad();
        if (!read) why = ErrnoText();
    }
    if (!read) {
        Log::Error("Preferences: cannot read " + file.string() + ": " + why +
                   "; starting with an empty store and not writing over it");
        flushBlocked_ = true;
        return;
    }

    std::string refused;
    if (!ReadText(text.str(), file.string(), refused)) MoveFileAside(file, refused);
}

bool PrefStore::ReadText(const std::string& text, const std::string& source, std::string& why) {
    std::lock_guard lock(mutex_);
    ordered_json doc;
    try {
        doc = ordered_json::parse(text);
    } catch (const nlohmann::json::exception& e) {  // syntax, and numbers beyond a double (1e400)
        why = e.what();
        return false;
    }
    if (!doc.is_object()) {
        why = std::string("the top level is a ") + doc.type_name() + ", not an object";
        return false;
    }

    // Values of other types come from hand edits; they are kept as text, after the sound
    // members, so that a sound "<key>.corrupt" of the file is never taken over.
    std::vector<std::pair<std::string, const ordered_json*>> odd;
    for (auto& [key, value] : doc.items()) {
        if (IsStoredInt(value) || value.is_string()) values_[key] = value;
        else odd.emplace_back(key, &value);
    }
    for (auto& [key, value] : odd) {
        const std::string kind =
            value->is_number_integer() ? std::string("number out of the int range") : std::string(value->type_name());
        const std::string kept = value->dump(-1, ' ', false, ordered_json::error_handler_t::replace);
        const std::string aside = KeepAsideLocked(key, kept);
        Log::Warning("Preferences: \"" + key + "\" in " + source + " is a " + kind + " (" + kept +
                     "), neither an int nor a string; kept as text under \"" + aside + "\" and read as missing");
    }
    return true;
}

std::string PrefStore::Text() const {
    std::lock_guard lock(mutex_);
    return values_.dump(2, ' ', false, ordered_json::error_handler_t::replace);
}

std::string PrefStore::KeepAside(const std::string& key, const std::string& text) {
    std::lock_guard lock(mutex_);
    return KeepAsideLocked(key, text);
}

std::string PrefStore::KeepAsideLocked(const std::string& key, const std::string& text) {
    std::string aside = key + ".corrupt";
    for (int n = 1; values_.contains(aside); ++n) aside = key + ".corrupt." + std::to_string(n);
    values_[aside] = text;
    return aside;
}

void PrefStore::MoveFileAside(const fs::path& file, const std::string& reason) {
    fs::path aside = file;
    aside += ".corrupt";
    // Never overwrite an earlier copy: it may be the only one of an older store. A name
    // that cannot even be examined ends the search; the rename then reports why.
    for (int n = 1;; ++n) {
        std::error_code ec;
        auto st = fs::symlink_status(aside, ec);
        if (st.type() == fs::file_type::not_found || (ec && st.type() == fs::file_type::none)) break;
        aside = file;
        aside += ".corrupt." + std::to_string(n);
    }
    std::error_code ec;
    fs::rename(file, aside, ec);
    if (ec) {
        Log::Error("Preferences: " + file.string() + " is unreadable (" + reason +
                   ") and could not be moved to " + aside.string() + ": " + ec.message() +
                   "; starting with an empty store and not writing over it");
        flushBlocked_ = true;
        return;
    }
    Log::Error("Preferences: " + file.string() + " is unreadable (" + reason + "); moved it to " +
               aside.string() + " and started with an empty store");
}

int PrefStore::GetInt(const std::string& key, int def) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_number_integer()) return def;
    return it->get<int>();
}

void PrefStore::SetInt(const std::string& key, int value) {
    std::lock_guard lock(mutex_);
    values_[key] = value;
}

std::string PrefStore::GetString(const std::string& key, const std::string& def) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end() || !it->is_string()) return def;
    return it->get<std::string>();
}

void PrefStore::SetString(const std::string& key, const std::string& value) {
    if (!IsValidUtf8(value))
        Log::Warning("Preferences: the value of \"" + key +
                     "\" is not valid UTF-8; it will be saved with replacement characters");
    std::lock_guard lock(mutex_);
    values_[key] = value;
}

bool PrefStore::HasKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return values_.contains(key);
}

bool PrefStore::HoldsString(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    return it != values_.end() && it->is_string();
}

void PrefStore::DeleteKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    values_.erase(key);
}

void PrefStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    values_ = ordered_json::object();
}

bool PrefStore::Flush() {
    std::lock_guard lock(mutex_);
    if (dataDir_.empty()) return false;
    bool ok = false;
    if (flushBlocked_) {
        if (!failing_)
            Log::Error("Preferences: not saving to " + FilePath().string() +
                       ": the store there could not be read or moved aside, and saving would destroy it");
    } else {
        std::string text = values_.dump(2, ' ', false, ordered_json::error_handler_t::replace);  // Text(), under the lock held
        struct stat st {};
        const bool unchanged = !failing_ && writtenSize_ >= 0 && text == written_ &&
                               ::stat(FilePath().c_str(), &st) == 0 && st.st_size == writtenSize_ &&
                               ChangeNs(st) == writtenChangeNs_;
        if (unchanged) return true;
        ok = WriteFile(text);
        if (ok && onWritten_) onWritten_();
        writtenSize_ = -1;
        if (ok && ::stat(FilePath().c_str(), &st) == 0) {
            written_ = std::move(text);
            writtenSize_ = st.st_size;
            writtenChangeNs_ = ChangeNs(st);
        }
    }
    if (ok && failing_) Log::Info("Preferences: saving to " + FilePath().string() + " works again");
    failing_ = !ok;
    everFailed_ = everFailed_ || !ok;
    return ok;
}

bool PrefStore::Failing() const {
    std::lock_guard lock(mutex_);
    return failing_;
}

bool PrefStore::EverFailed() const {
    std::lock_guard lock(mutex_);
    return everFailed_;
}

bool PrefStore::CheckWritable(std::string& error) const {
    std::lock_guard lock(mutex_);
    if (dataDir_.empty()) return true;
    if (flushBlocked_) {
        error = "the data folder " + dataDir_.string() + " cannot be used: its " + kFileName +
                " could not be read or moved aside";
        return false;
    }
    // The probe is the very file a flush starts with, so its success says what a flush needs.
    const fs::path probe = TempFilePath();
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "the data folder " + dataDir_.string() + " cannot be written: " + ErrnoText();
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

int PrefStore::RemoveStaleTempFiles(const fs::path& dataDir) {
    const std::string prefix = std::string(kFileName) + kTempSuffix;
    int removed = 0;
    std::error_code ec;
    for (fs::directory_iterator it(dataDir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        std::error_code typeError;
        // Only files: a folder under that name is no writer's leftover.
        if (!it->is_regular_file(typeError) && !it->is_symlink(typeError)) continue;
        std::error_code removeError;
        if (fs::remove(it->path(), removeError)) {
            ++removed;
            Log::Info("Preferences: removed " + it->path().string() + ", left by a run that did not finish saving");
        }
    }
    return removed;
}

bool PrefStore::WriteFile(const std::string& text) {
    const fs::path file = FilePath();
    const fs::path temp = TempFilePath();
    auto fail = [&](const fs::path& where, const std::string& reason) {
        if (failing_) return false;  // said once already; the game goes on without saving
        Log::Error("Preferences: cannot save " + file.string() + " (at " + where.string() +
                   "): " + reason + "; the previous store is unchanged (further failures are not logged)");
        return false;
    };

    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(temp, ErrnoText());
    bool ok = WriteAll(fd, text) && ::fsync(fd) == 0;
    std::string reason = ok ? std::string() : ErrnoText();
    if (::close(fd) != 0 && ok) {
        ok = false;
        reason = ErrnoText();
    }
    if (!ok) {
        ::unlink(temp.c_str());
        return fail(temp, reason);
    }
    if (::rename(temp.c_str(), file.c_str()) != 0) {
        reason = ErrnoText();
        ::unlink(temp.c_str());
        return fail(file, reason);
    }

    // Without syncing the folder the rename itself may not survive a power cut. The new
    // store is complete and in place by now, so a failure here is only a warning.
    int dirFd = ::open(dataDir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd < 0 || ::fsync(dirFd) != 0)
        Log::Warning("Preferences: saved " + file.string() + " but could not sync its folder: " +
                     ErrnoText());
    if (dirFd >= 0) ::close(dirFd);
    return true;
}

}  // namespace engine
