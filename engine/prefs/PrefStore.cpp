#include "engine/prefs/PrefStore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"

namespace engine {
namespace fs = std::filesystem;
using ordered_json = nlohmann::ordered_json;

namespace {

std::string ErrnoText() { return std::strerror(errno); }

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

PrefStore::PrefStore() = default;

PrefStore::~PrefStore() { PlayerPrefs::Forget(this); }

PrefStore::PrefStore(fs::path dataDir) : dataDir_(std::move(dataDir)) {
    std::error_code ec;
    fs::create_directories(dataDir_, ec);
    if (ec)
        Log::Error("Preferences: cannot create the data folder " + dataDir_.string() + ": " +
                   ec.message());
    Load();
}

fs::path PrefStore::FilePath() const { return dataDir_.empty() ? fs::path() : dataDir_ / kFileName; }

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

    ordered_json doc;
    try {
        doc = ordered_json::parse(text.str());
    } catch (const nlohmann::json::exception& e) {  // parse errors, and any other refusal
        KeepAside(file, e.what());
        return;
    }
    if (!doc.is_object()) {
        KeepAside(file, std::string("the top level is a ") + doc.type_name() + ", not an object");
        return;
    }

    for (auto& [key, value] : doc.items()) {
        if (IsStoredInt(value) || value.is_string()) {
            values_[key] = value;
        } else {
            Log::Warning("Preferences: ignored \"" + key + "\" in " + file.string() + ": a " +
                         (value.is_number_integer() ? std::string("number out of the int range")
                                                    : std::string(value.type_name())) +
                         " is neither an int nor a string");
        }
    }
}

void PrefStore::KeepAside(const fs::path& file, const std::string& reason) {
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
    if (flushBlocked_) {
        Log::Error("Preferences: not saving to " + FilePath().string() +
                   ": the store there could not be read or moved aside, and saving would destroy it");
        return false;
    }
    return WriteFile(values_.dump(2, ' ', false, ordered_json::error_handler_t::replace));
}

bool PrefStore::WriteFile(const std::string& text) {
    const fs::path file = FilePath();
    fs::path temp = file;
    temp += ".tmp";
    auto fail = [&](const fs::path& where, const std::string& reason) {
        Log::Error("Preferences: cannot save " + file.string() + " (at " + where.string() +
                   "): " + reason + "; the previous store is unchanged");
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
