#pragma once
// The preference store: int and string values by key, kept in one JSON file,
// `prefs.json`, in the data folder, written only by an explicit Flush.
//
// The file is a JSON object whose members are the keys, ints as JSON integers and
// strings as JSON strings, in the order the keys were first set, indented by two.
// A flush replaces the file atomically (temporary file, sync, rename, sync of the
// folder), so a crash leaves either the old store or the new one, never a mix. The
// temporary file's name is unique to its store and process ("prefs.json.tmp.<pid>.<n>"),
// so two writers never share one; DataDirLock keeps a second game out of the folder.
//
// Every operation is thread-safe; Flush holds the store while it writes.
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace engine {

class PrefStore {
public:
    // A store that lives in memory only: Flush writes nothing and returns false.
    PrefStore();

    // Loads `prefs.json` from `dataDir`, creating the folder if needed. A missing file
    // is an empty store. A file that is not a JSON object is moved aside to
    // `prefs.json.corrupt` (or `.corrupt.1`, `.2`, ... when that name is taken) and the
    // store starts empty. A member that is neither an int nor a string is kept aside as
    // its JSON text under "<key>.corrupt" (see KeepAside), with a warning, and reads as
    // missing. Never writes `prefs.json` itself.
    explicit PrefStore(std::filesystem::path dataDir);

    // Uninstalls itself from PlayerPrefs if it is the current store. Does not flush.
    ~PrefStore();

    PrefStore(const PrefStore&) = delete;
    PrefStore& operator=(const PrefStore&) = delete;

    // A key that is missing, or holds a string, reads as `def`.
    int GetInt(const std::string& key, int def = 0) const;
    // A stored int whose valid range is [min, max]. A missing key reads as `def`, silently.
    // A value out of the range is repaired to the nearest end of it, a string to `def`:
    // the stored value is kept aside (KeepAside, its JSON text), the repaired one replaces
    // it (both reach the file with the next flush) and one warning names the key, the
    // value and the file. No stored value can then take the game out of its range.
    int GetIntInRange(const std::string& key, int def, int min, int max);
    void SetInt(const std::string& key, int value);

    // A key that is missing, or holds an int, reads as `def`.
    std::string GetString(const std::string& key, const std::string& def = "") const;
    // Text that is not valid UTF-8 is written with replacement characters (with a warning).
    void SetString(const std::string& key, const std::string& value);

    bool HasKey(const std::string& key) const;
    // True when `key` holds a string (false when it is missing or an int).
    bool HoldsString(const std::string& key) const;
    // Keeps `text` under the first free key of "<key>.corrupt", "<key>.corrupt.1", ...
    // (an earlier copy is never overwritten) and returns that key. Not flushed: the copy
    // reaches the file with the next flush, which is also the first that could replace
    // the original.
    std::string KeepAside(const std::string& key, const std::string& text);
    // Setting a deleted key again puts it last in the file.
    void DeleteKey(const std::string& key);
    void DeleteAll();

    // Writes the whole store to `prefs.json`. On failure logs an error naming the path
    // and the reason, returns false, and the previous file stays as it was; the values
    // stay in memory, so a later flush can still save them. Only the first failure of a
    // run of failures is logged; the first success after them logs that saving works again.
    bool Flush();
    // Called after each flush that wrote the file (not one that found nothing to write),
    // while the store is held: it must not call the store. The browser build copies the
    // data folder to lasting storage then.
    void SetOnWritten(std::function<void()> hook) { onWritten_ = std::move(hook); }
    // True from a failed flush until the next successful one.
    bool Failing() const;
    // True once any flush of this store has failed.
    bool EverFailed() const;

    // Checks, before anything is played, that a flush can succeed: the store was read (or
    // moved aside) and a file can be created in the folder. On failure `error` names the
    // folder and the reason.
    bool CheckWritable(std::string& error) const;

    // Removes temporary files a killed writer left in `dataDir` (only call it while
    // holding the folder's DataDirLock: another writer's file would be taken from under
    // it). Returns how many were removed.
    static int RemoveStaleTempFiles(const std::filesystem::path& dataDir);

    // Adds the members of stored text (the file's form) as a load does, wrong-typed ones
    // kept aside; `source` names the text in warnings. False, with `why` and nothing
    // added, when the text is not a JSON object.
    bool ReadText(const std::string& text, const std::string& source, std::string& why);
    // The text a flush would write.
    std::string Text() const;

    // Empty for an in-memory store.
    const std::filesystem::path& DataDir() const { return dataDir_; }
    std::filesystem::path FilePath() const;
    // What log lines call the store: its file, or "the preferences kept in memory".
    std::string Describe() const;
    // Where this store writes before the rename; empty for an in-memory store.
    std::filesystem::path TempFilePath() const;

    static constexpr const char* kFileName = "prefs.json";

private:
    // The values, in the order their keys were first set, with an index by key: loading
    // a store of many members takes time linear in its size.
    using Value = std::variant<int, std::string>;
    struct Entry {
        std::string key;
        Value value;
    };
    const Value* Find(const std::string& key) const;
    void Put(const std::string& key, Value value);
    std::string TextLocked() const;

    void Load();
    // Moves an unreadable store out of the way so that no flush can overwrite it.
    void MoveFileAside(const std::filesystem::path& file, const std::string& reason);
    bool WriteFile(const std::string& text);
    std::string KeepAsideLocked(const std::string& key, const std::string& text);

    mutable std::mutex mutex_;
    std::filesystem::path dataDir_;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> index_;  // key -> position in entries_
    // Set when an unreadable store could not be moved aside: flushing would destroy it.
    bool flushBlocked_ = false;
    bool failing_ = false;
    std::function<void()> onWritten_;
    bool everFailed_ = false;
    int writerId_ = 0;  // makes the temporary file's name unique within the process
    // The text of the last successful write and the file's size and change time right
    // after it: a flush of the same text onto the untouched file has nothing to save, and
    // skipping it spares a sync to disk on every level and region switch.
    std::string written_;
    long long writtenSize_ = -1;
    long long writtenChangeNs_ = -1;
};

}  // namespace engine
