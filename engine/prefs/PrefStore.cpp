/*
 * Keeps the values in a vector in file order, with a hash index of positions that has to change
 * together with it. A store built on a folder loads its file once: sound members become values,
 * odd ones are kept aside as text, and a refused file is renamed away. If the file can be neither
 * read nor renamed, flushBlocked_ stops later saves from replacing it. Flush turns the values back
 * into text and writes it only when the text or the file on disk has changed. The mutex is not
 * recursive, so Find, Put, TextLocked, KeepAsideLocked and WriteFile rely on the caller and take
 * no lock themselves.
 */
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

#include <nlohmann/json.hpp>

#include "engine/io/JsonParse.h"
#include "engine/io/OutputFile.h"
#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"

namespace engine {
namespace fs = std::filesystem;
using ordered_json = nlohmann::ordered_json;

namespace {

std::string ErrnoText() { return std::strerror(errno); }

// Joins seconds and nanoseconds into one number, so a single comparison sees any change: 2 s and 5
// ns give 2000000005.
long long ChangeNs(const struct stat& st) {
    return static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
}

// Ints outside the 32-bit range are not ours: they could only come from a hand edit.
bool IsStoredInt(const ordered_json& value) {
    // Unsigned has to be tested first, because the library counts unsigned values as integers too.
    // Read as a signed 64-bit number, 18446744073709551615 would turn into -1 and pass the range
    // check below.
    if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= std::uint64_t(INT_MAX);
    if (value.is_number_integer()) {
        auto v = value.get<std::int64_t>();
        return v >= INT_MIN && v <= INT_MAX;
    }
    return false;
}

// Uses the library's strict dump as the validator: it throws type_error on bytes that are not
// UTF-8. The whole text is serialised for this, so the cost grows with its length.
bool IsValidUtf8(const std::string& text) {
    try {
        (void)ordered_json(text).dump();
        return true;
    } catch (const ordered_json::type_error&) {
        return false;
    }
}

// A string as the store's file writes it: JSON, bytes that are not UTF-8 replaced.
std::string JsonString(const std::string& text) {
    return ordered_json(text).dump(-1, ' ', false, ordered_json::error_handler_t::replace);
}

}  // namespace

namespace {
// Atomic because stores may be constructed on several threads at once, and two equal ids would
// give two stores the same temporary file.
std::atomic<int> nextWriterId{0};
constexpr const char* kTempSuffix = ".tmp";
}  // namespace

PrefStore::PrefStore() : writerId_(nextWriterId++) {}

// Does nothing unless this store is the installed one; then PlayerPrefs switches to a fresh
// in-memory store, so later calls through it do not reach a destroyed object.
PrefStore::~PrefStore() { PlayerPrefs::Forget(this); }

// A folder that cannot be created is only logged: construction goes on, and the failure shows up
// again in CheckWritable or Flush.
PrefStore::PrefStore(fs::path dataDir) : dataDir_(std::move(dataDir)), writerId_(nextWriterId++) {
    std::error_code ec;
    fs::create_directories(dataDir_, ec);
    if (ec)
        Log::Error("Preferences: cannot create the data folder " + dataDir_.string() + ": " +
                   ec.message());
    Load();
}

fs::path PrefStore::FilePath() const { return dataDir_.empty() ? fs::path() : dataDir_ / kFileName; }

std::string PrefStore::Describe() const {
    return dataDir_.empty() ? std::string("the preferences kept in memory") : FilePath().string();
}

// Process 4321 with writer id 0 gives "prefs.json.tmp.4321.0". RemoveStaleTempFiles recognises
// leftovers by the part before the process id, so the two have to keep the same prefix.
fs::path PrefStore::TempFilePath() const {
    if (dataDir_.empty()) return {};
    return dataDir_ / (std::string(kFileName) + kTempSuffix + "." + std::to_string(::getpid()) + "." +
                       std::to_string(writerId_));
}

void PrefStore::Load() {
    const fs::path file = FilePath();
    std::error_code ec;
    auto status = fs::status(file, ec);
    // Tested before `ec`, since the library may set an error code for a missing file as well, and
    // a first start must not block saving.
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
    // Opening a pipe or a device could hang or never end, so anything but a regular file is
    // refused before it is opened.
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
    // Reached only when the bytes were read but are not a usable object. Once the file has been
    // moved, flushBlocked_ stays false and the next flush can create a new one.
    if (!ReadText(text.str(), file.string(), refused)) MoveFileAside(file, refused);
}

bool PrefStore::ReadText(const std::string& text, const std::string& source, std::string& why) {
    ordered_json doc;
    // Syntax, numbers beyond a double (1e400), nesting past the limit.
    if (!ParseJson(text, doc, why)) return false;
    if (!doc.is_object()) {
        why = std::string("the top level is a ") + doc.type_name() + ", not an object";
        return false;
    }
    // Locked only after parsing has succeeded, so a refused text leaves the store untouched and a
    // long parse does not hold up other threads.
    std::lock_guard lock(mutex_);
    // Each member adds at most one entry, its own key or its kept-aside one, so this room is
    // enough for the whole document.
    entries_.reserve(entries_.size() + doc.size());
    index_.reserve(entries_.size() + doc.size());
    // Values of other types come from hand edits; they are kept as text, after the sound
    // members, so that a sound "<key>.corrupt" of the file is never taken over.
    std::vector<std::pair<std::string, const ordered_json*>> odd;
    for (auto& [key, value] : doc.items()) {
        if (IsStoredInt(value)) Put(key, value.get<int>());
        else if (value.is_string()) Put(key, value.get<std::string>());
        else odd.emplace_back(key, &value);
    }
    // The pointers in `odd` refer into `doc`, which stays alive and unchanged through this loop.
    // With {"a": 1.5, "a.corrupt": "x"}, the second member is already stored, so the text 1.5 goes
    // under "a.corrupt.1" and "a" itself stays missing.
    for (auto& [key, value] : odd) {
        const std::string kind =
            value->is_number_integer() ? std::string("number out of the int range") : std::string(value->type_name());
        const std::string kept = value->dump(-1, ' ', false, ordered_json::error_handler_t::replace);
        const std::string aside = KeepAsideLocked(key, kept);
        Log::Warning("Preferences: \"" + key + "\" in " + source + " is a " + kind + " (" + QuoteAtMost(kept) +
                     "), neither an int nor a string; kept as text under \"" + aside + "\" and read as missing");
    }
    return true;
}

std::string PrefStore::Text() const {
    std::lock_guard lock(mutex_);
    return TextLocked();
}

// Needs the mutex held. An int 1 under "a" and a string x under "b" give four lines: an opening
// brace, "a": 1 with a comma, "b": "x" without one, and a closing brace with no newline after it.
std::string PrefStore::TextLocked() const {
    // The library's indented form of the object, written out directly: building the
    // document first would look every key up again.
    if (entries_.empty()) return "{}";
    std::string text = "{\n";
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        text += "  " + JsonString(e.key) + ": ";
        if (const int* n = std::get_if<int>(&e.value)) text += std::to_string(*n);
        else text += JsonString(std::get<std::string>(e.value));
        text += i + 1 < entries_.size() ? ",\n" : "\n";
    }
    return text + "}";
}

// The pointer leads into entries_, so it holds only until the next Put or deletion and must not be
// used after the lock is released.
const PrefStore::Value* PrefStore::Find(const std::string& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].value;
}

// An existing key keeps its place in the file and only its value changes, even from int to string.
// A new key is indexed before the push, while the vector's size is still the position it will get.
void PrefStore::Put(const std::string& key, Value value) {
    if (auto it = index_.find(key); it != index_.end()) {
        entries_[it->second].value = std::move(value);
        return;
    }
    index_.emplace(key, entries_.size());
    entries_.push_back({key, std::move(value)});
}

std::string PrefStore::KeepAside(const std::string& key, const std::string& text) {
    std::lock_guard lock(mutex_);
    return KeepAsideLocked(key, text);
}

// For callers that already hold the mutex; calling KeepAside from them would lock it twice. If
// "k.corrupt" and "k.corrupt.1" are taken, the text goes under "k.corrupt.2".
std::string PrefStore::KeepAsideLocked(const std::string& key, const std::string& text) {
    std::string aside = key + ".corrupt";
    for (int n = 1; index_.count(aside); ++n) aside = key + ".corrupt." + std::to_string(n);
    Put(aside, text);
    return aside;
}

void PrefStore::MoveFileAside(const fs::path& file, const std::string& reason) {
    fs::path aside = file;
    aside += ".corrupt";
    // Never overwrite an earlier copy: it may be the only one of an older store. A name
    // that cannot even be examined ends the search; the rename then reports why.
    for (int n = 1;; ++n) {
        std::error_code ec;
        // Looks at the name itself and not through a link, so even a link to nothing counts as
        // taken. A rename would otherwise silently replace it.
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
    const Value* v = Find(key);
    const int* n = v ? std::get_if<int>(v) : nullptr;
    return n ? *n : def;
}

// Not const, because a bad value is replaced on the first read, so the warning does not repeat on
// each later one. For the range 1 to 10, a stored 15 becomes 10 and -3 becomes 1, while the string
// "7" becomes `def`, which is returned without being checked against the range.
int PrefStore::GetIntInRange(const std::string& key, int def, int min, int max) {
    std::lock_guard lock(mutex_);
    const Value* v = Find(key);
    if (!v) return def;
    if (const int* n = std::get_if<int>(v); n && *n >= min && *n <= max) return *n;
    const int* n = std::get_if<int>(v);
    // The old text and the repaired number are worked out before anything is stored:
    // KeepAsideLocked may grow entries_, which would leave `v` and `n` dangling. A string is kept
    // with its JSON quotes, which tells "7" from the number 7.
    const std::string stored = n ? std::to_string(*n) : JsonString(std::get<std::string>(*v));
    const int repaired = !n ? def : *n < min ? min : max;
    const std::string aside = KeepAsideLocked(key, stored);
    Put(key, repaired);
    // Words for the warning: nothing when every int is allowed, since only a string can fail then,
    // " 0 or more" for a minimum of 0 with no upper limit, otherwise both ends.
    const std::string range = min == INT_MIN && max == INT_MAX ? std::string()
                              : max == INT_MAX ? " " + std::to_string(min) + " or more"
                                               : " from " + std::to_string(min) + " to " + std::to_string(max);
    Log::Warning("Preferences: \"" + key + "\" in " + Describe() + " is " + QuoteAtMost(stored) +
                 ", not a whole number" + range + "; kept as \"" + aside +
                 "\" and read as " + std::to_string(repaired));
    return repaired;
}

void PrefStore::SetInt(const std::string& key, int value) {
    std::lock_guard lock(mutex_);
    Put(key, value);
}

std::string PrefStore::GetString(const std::string& key, const std::string& def) const {
    std::lock_guard lock(mutex_);
    const Value* v = Find(key);
    const std::string* text = v ? std::get_if<std::string>(v) : nullptr;
    return text ? *text : def;
}

void PrefStore::SetString(const std::string& key, const std::string& value) {
    // Checked before locking, as it serialises the text. The value is stored unaltered, so
    // GetString returns the original bytes during this run; the replacement happens only when the
    // text is written out.
    if (!IsValidUtf8(value))
        Log::Warning("Preferences: the value of \"" + key +
                     "\" is not valid UTF-8; it will be saved with replacement characters");
    std::lock_guard lock(mutex_);
    Put(key, value);
}

bool PrefStore::HasKey(const std::string& key) const {
    std::lock_guard lock(mutex_);
    return Find(key) != nullptr;
}

bool PrefStore::HoldsString(const std::string& key) const {
    std::lock_guard lock(mutex_);
    const Value* v = Find(key);
    return v && std::holds_alternative<std::string>(*v);
}

void PrefStore::DeleteKey(const std::string& key) {
    std::lock_guard lock(mutex_);
    auto it = index_.find(key);
    if (it == index_.end()) return;
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(it->second));
    // Erasing moves each later entry down by one, so their indexed positions are all stale.
    // Rebuilding keeps the file order but makes a deletion linear in the size of the store.
    index_.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].key, i);
}

void PrefStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    entries_.clear();
    index_.clear();
}

// The mutex is held through the disk write, so other threads' reads and writes of values wait for
// it. An in-memory store returns before the failure flags are touched and so never counts as
// failing.
bool PrefStore::Flush() {
    std::lock_guard lock(mutex_);
    if (dataDir_.empty()) return false;
    bool ok = false;
    if (flushBlocked_) {
        if (!failing_)
            Log::Error("Preferences: not saving to " + FilePath().string() +
                       ": the store there could not be read or moved aside, and saving would destroy it");
    } else {
        std::string text = TextLocked();
        struct stat st {};
        // The cheap tests come first, and the file is examined only if the text matches. Size and
        // change time reveal a file that was edited, replaced or deleted since, which is then
        // written again. After a failure this shortcut is off, so a retry really writes.
        const bool unchanged = !failing_ && writtenSize_ >= 0 && text == written_ &&
                               ::stat(FilePath().c_str(), &st) == 0 && st.st_size == writtenSize_ &&
                               ChangeNs(st) == writtenChangeNs_;
        if (unchanged) return true;
        ok = WriteFile(text);
        if (ok && onWritten_) onWritten_();
        // Forgets the remembered file first: if the write or the stat fails, the size stays -1 and
        // the next flush cannot be skipped on outdated facts.
        writtenSize_ = -1;
        if (ok && ::stat(FilePath().c_str(), &st) == 0) {
            written_ = std::move(text);
            writtenSize_ = st.st_size;
            writtenChangeNs_ = ChangeNs(st);
        }
    }
    if (ok && failing_) Log::Info("Preferences: saving to " + FilePath().string() + " works again");
    // Updated last, because WriteFile and the log lines above read it as the result of the
    // previous flush to decide whether to speak.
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

// Holds the mutex throughout, so a Flush of this store cannot be using the same temporary name
// while the probe exists. An in-memory store passes, having no file to check.
bool PrefStore::CheckWritable(std::string& error) const {
    std::lock_guard lock(mutex_);
    if (dataDir_.empty()) return true;
    if (flushBlocked_) {
        error = "the data folder " + dataDir_.string() + " cannot be used: its " + kFileName +
                " could not be read or moved aside";
        return false;
    }
    // A store that exists but may not be replaced (read-only, a link, a device) would
    // fail every save of the run.
    std::error_code ec;
    // Does not follow links, so a link counts as existing even when its target is gone, and is put
    // to CheckOutputTarget.
    const bool exists = fs::exists(fs::symlink_status(FilePath(), ec));
    if (std::string why; exists && !CheckOutputTarget(FilePath(), why)) {
        error = "the data folder " + dataDir_.string() + " cannot be used: " + why;
        return false;
    }
    // The probe is the very file a flush starts with, so its success says what a flush needs.
    const fs::path probe = TempFilePath();
    // O_EXCL makes the open fail if the name exists already, so the probe never opens, and then
    // deletes, a file it did not create.
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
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
    // Uses the error-code forms so that an unreadable or missing folder ends the loop instead of
    // throwing; the count so far is returned.
    for (fs::directory_iterator it(dataDir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Matches names that start with "prefs.json.tmp", whatever process id follows, so
        // "prefs.json" and its ".corrupt" copies are left alone.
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
    OutputFile out;
    // Stops at the first step that fails, and `out` then supplies the place and the reason for the
    // log line. Without a successful Commit the store's file is not replaced.
    if (out.Open(FilePath(), {.temporary = TempFilePath()}) && out.Write(text) && out.Commit()) return true;
    if (failing_) return false;  // said once already; the game goes on without saving
    Log::Error("Preferences: cannot save " + FilePath().string() + " (at " + out.FailedAt().string() +
               "): " + out.Reason() + "; the previous store is unchanged (further failures are not logged)");
    return false;
}

}  // namespace engine
