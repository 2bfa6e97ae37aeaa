/*
 * Holds a loaded hierarchy for copying and remembers which template file a copy came from.
 * Instantiating goes through a copy plan built once, then records the new root, and the instances
 * of other templates inside it, in one process-wide table guarded by a mutex. The lookups at the
 * end climb from an object through its parents to the nearest recorded instance. Sources must be
 * registered before a file of their kind is loaded, and baselines switched on before the copies
 * that are to have one.
 */
#include "engine/assets/Template.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <unordered_map>

#include "engine/assets/SceneLoader.h"
#include "engine/log/Assert.h"
#include "engine/core/World.h"
#include "engine/tasks/BlockPool.h"

namespace engine {
namespace {

// Instance root -> its template file. Entries of destroyed objects are dropped whenever the
// table has doubled since the last sweep, so a run that copies items all day stays small.
class OriginTable {
public:
    // Room for every item a level keeps at once, so recording one never grows the buckets
    // in a frame of play.
    OriginTable() { entries_.reserve(4096); }
    // Sweeping happens before the insert. If 64 entries are reached and 50 are alive, the next
    // sweep comes at 100; if only 10 are alive, at 64 again. Recording a root a second time
    // replaces its entry, baseline included.
    void Record(const GameObject& root, std::shared_ptr<const std::string> file,
                std::shared_ptr<const GameObject> baseline = nullptr) {
        std::lock_guard lock(mutex_);
        if (entries_.size() >= sweepAt_) {
            std::erase_if(entries_, [](const auto& e) { return !e.second.token->alive.load(); });
            sweepAt_ = std::max<size_t>(64, entries_.size() * 2);
        }
        // The entry shares the life token rather than pointing at the object, so a sweep can still
        // ask about an object that is gone.
        entries_[root.InstanceId()] = Entry{std::move(file), root.Token(), std::move(baseline)};
    }
    // The clone is made while mutex_ is held, so cloning must not reach back into this table: a
    // std::mutex cannot be locked twice by one thread.
    void Retake(const GameObject& root) {
        std::lock_guard lock(mutex_);
        auto it = entries_.find(root.InstanceId());
        if (it != entries_.end() && it->second.baseline) it->second.baseline = CloneDetached(root);
    }
    // Handing out a shared pointer keeps the baseline usable even if a sweep drops the entry after
    // the lock is released.
    std::shared_ptr<const GameObject> Baseline(const GameObject& object) {
        std::lock_guard lock(mutex_);
        auto it = entries_.find(object.InstanceId());
        return it == entries_.end() ? nullptr : it->second.baseline;
    }
    std::shared_ptr<const std::string> Find(const GameObject& object) {
        std::lock_guard lock(mutex_);
        auto it = entries_.find(object.InstanceId());
        return it == entries_.end() ? nullptr : it->second.file;
    }

private:
    struct Entry {
        std::shared_ptr<const std::string> file;
        std::shared_ptr<LifeToken> token;
        std::shared_ptr<const GameObject> baseline;
    };
    std::mutex mutex_;
    // Nodes from the block pool: every item a facility makes is recorded here.
    std::unordered_map<uint64_t, Entry, std::hash<uint64_t>, std::equal_to<uint64_t>,
                       blockpool::Allocator<std::pair<const uint64_t, Entry>>>
        entries_;
    size_t sweepAt_ = 64;
};

std::atomic<bool> gKeepBaselines{false};

struct RegisteredSource {
    std::vector<std::string> extensions;
    TemplateSource source;
};
// Built on first use, so a module may register from its own static initialisers. Hold SourcesMutex
// while touching the list.
std::vector<RegisteredSource>& Sources() {
    static std::vector<RegisteredSource> sources;
    return sources;
}
std::mutex& SourcesMutex() {
    static std::mutex m;
    return m;
}

OriginTable& Origins() {
    static OriginTable table;
    return table;
}

// `at` is the index path to the current child: the second child of the root's first child has {0,
// 1}. The walk goes on below a recorded instance, so instances within instances are found too. The
// root itself is not looked up.
void CollectNested(const GameObject& o, std::vector<size_t>& at,
                   std::vector<std::pair<std::vector<size_t>, std::shared_ptr<const std::string>>>& out) {
    for (size_t i = 0; i < o.children().size(); ++i) {
        at.push_back(i);
        const GameObject& child = *o.children()[i];
        if (auto file = Origins().Find(child)) out.emplace_back(at, std::move(file));
        CollectNested(child, at, out);
        at.pop_back();
    }
}

}  // namespace

// The origins of the parts inside `root` must be recorded before this runs, because nested_ is
// filled only here.
Template::Template(std::unique_ptr<GameObject> root) : root_(std::move(root)) {
    FL_ASSERT(root_ && !root_->scene() && !root_->parent(), "a Template takes a detached root object");
    std::vector<size_t> at;
    CollectNested(*root_, at, nested_);
}

Template::~Template() = default;

const std::string& Template::file() const {
    static const std::string none;
    return file_ ? *file_ : none;
}

// Copies already recorded share the old string and keep it; only later copies get the new file.
void Template::SetFile(const std::filesystem::path& file) {
    file_ = file.empty() ? nullptr : std::make_shared<const std::string>(file.string());
}

void RegisterTemplateSource(std::vector<std::string> extensions, TemplateSource source) {
    std::lock_guard lock(SourcesMutex());
    Sources().push_back(RegisteredSource{std::move(extensions), std::move(source)});
}

std::shared_ptr<Template> Template::LoadAsset(const std::filesystem::path& file, std::string& error) {
    std::string extension = file.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // Copied out under the lock and called after it is released, so a source may itself load
    // templates or register sources. The loop does not stop at a match: the last registration for
    // an extension wins.
    TemplateSource source;
    {
        std::lock_guard lock(SourcesMutex());
        for (const RegisteredSource& s : Sources())
            if (std::find(s.extensions.begin(), s.extensions.end(), extension) != s.extensions.end()) source = s.source;
    }
    if (source) return source(file, error);
    TemplateLoadResult result = SceneLoader::LoadTemplate(file);
    if (!result.ok()) error = JoinErrors(result.errors);
    return result.loaded;
}

// Threads making the first copy together wait for one plan. If building it throws, the flag stays
// unset and the next call tries again.
const CopyPlan& Template::Plan() const {
    std::call_once(planned_, [this] { plan_ = std::make_unique<const CopyPlan>(*root_); });
    return *plan_;
}

std::unique_ptr<GameObject> Template::CloneDetached() const { return Plan().Make(); }

// Recording follows the creation hooks, so a hook that asks for its own template file does not
// find this record yet.
GameObject& Template::Instantiate(Transform* parent) const {
    GameObject& copy = engine::Instantiate(Plan(), parent);
    RecordOrigins(copy);
    return copy;
}

void Template::RecordOrigins(const GameObject& copy) const {
    // The baseline is cloned before Record takes its lock. Only the outer root gets one; nested
    // instances are recorded without.
    if (file_ && gKeepBaselines.load()) Origins().Record(copy, file_, engine::CloneDetached(copy));
    else RecordTemplateOrigin(copy, file_);
    // The copy has the template's children in the template's order (hooks may only have
    // added more after them).
    for (const auto& [at, file] : nested_) {
        const GameObject* part = &copy;
        for (size_t i : at) {
            // A hook may have removed children; a path that no longer leads anywhere is skipped.
            if (i >= part->children().size()) {
                part = nullptr;
                break;
            }
            part = part->children()[i].get();
        }
        if (part) RecordTemplateOrigin(*part, file);
    }
}

void RecordTemplateOrigin(const GameObject& instanceRoot, std::shared_ptr<const std::string> file) {
    if (file && !file->empty()) Origins().Record(instanceRoot, std::move(file));
}

const GameObject* TemplateInstanceRootOf(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (Origins().Find(t->gameObject())) return &t->gameObject();
    return nullptr;
}

std::string TemplateFileOf(const GameObject& object) {
    const GameObject* root = TemplateInstanceRootOf(object);
    auto file = root ? Origins().Find(*root) : nullptr;
    return file ? *file : std::string();
}

// Affects only copies made afterwards; turning it off drops no baseline already kept.
void KeepTemplateBaselines(bool keep) { gKeepBaselines = keep; }

void RetakeTemplateBaseline(const GameObject& instanceRoot) { Origins().Retake(instanceRoot); }

// Matches by name, not by index. For "Spine1" under "Rig" under the instance root, names holds
// Spine1, Rig, and reading it backwards gives "Rig/Spine1". A part renamed since the baseline was
// taken is not found under its new name, and the search does not go on to an outer instance. A
// retake replaces the kept copy, so ask again after one.
const GameObject* TemplateBaselineOf(const GameObject& object) {
    std::vector<const std::string*> names;
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        if (auto baseline = Origins().Baseline(t->gameObject())) {
            std::string path;
            for (auto it = names.rbegin(); it != names.rend(); ++it) path += (path.empty() ? "" : "/") + **it;
            // The table keeps the copy as long as the instance lives.
            const Transform* found = baseline->transform().FindPath(path);
            return found ? &found->gameObject() : nullptr;
        }
        names.push_back(&t->gameObject().name());
    }
    return nullptr;
}

}  // namespace engine
