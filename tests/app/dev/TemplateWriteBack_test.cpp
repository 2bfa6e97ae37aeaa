// "Write to file": a tuned instance goes back into its template file, and a diff of the
// file shows only the changed values; the rest keeps its layout and numbers as written.
#include "app/dev/TemplateWriteBack.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <sstream>

#include "engine/EngineTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/JsonFile.h"
#include "engine/assets/Template.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "engine/loop/Engine.h"
#include "game/registry.h"
#include "support/RunGame.h"

namespace {

namespace fs = std::filesystem;

// Laid out by hand, as the shipped templates are: a changed value must not re-lay it.
constexpr const char* kShed = R"({
  "template": {
    "name": "Shed",
    "components": [
      { "type": "BoxCollider", "fields": { "isTrigger": true, "size": [2.4, 2, 2.4], "center": [0, 1, 0] } }
    ],
    "children": [
      { "name": "Roof", "transform": { "position": [0, 2.50, 0], "scale": 1 },
        "components": [ { "type": "MeshRenderer", "fields": { "primitive": "Box", "color": "#8c5a3c" } } ] },
      { "name": "Door", "transform": { "position": [0, 0.5, -1] } }
    ]
  }
}
)";
// A file that places the shed and sets its roof's colour: a level, in small.
constexpr const char* kYard = R"({
  "template": {
    "name": "Yard",
    "children": [
      {"name": "Shed", "template": "templates/Shed.json", "transform": {"position": [5, 0, 5]},
       "overrides": [{"path": "Roof", "component": "MeshRenderer", "fields": {"color": "#00ff00"}}]}
    ]
  }
}
)";

// Splits text with std::getline, which gives no empty last entry for a closing newline: "a\n" and
// "a" both give one line. A comparison built on this can't see a lost final newline, whereas the
// tests that compare whole file texts can.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Gives each test its own temporary assets folder holding the shed and the yard, and points the
// process-wide asset root at it. The destructor body runs before the members are destroyed, so the
// cache is emptied and the old root restored while eng_ and the folder still exist.
class TemplateWriteBackTest : public ::testing::Test {
protected:
    // previousRoot_ is read in the initializer list, before SetRoot below replaces the value. The
    // types are registered before anything is loaded, because the files name their components by
    // type, such as "BoxCollider".
    TemplateWriteBackTest() : previousRoot_(engine::AssetDatabase::Root()) {
        engine::RegisterEngineTypes();
        game::RegisterGameTypes();
        assets_ = temp_.path() / "assets";
        fs::create_directories(assets_ / "templates");
        testing_support::WriteText(assets_ / "templates/Shed.json", kShed);
        testing_support::WriteText(assets_ / "templates/Yard.json", kYard);
        engine::AssetDatabase::SetRoot(assets_);
        // Drops what was loaded under the earlier root, so that a relative path such as
        // templates/Shed.json is read from this test's folder.
        engine::AssetDatabase::Clear();
        eng_.world().CreateScene("Main");
    }
    ~TemplateWriteBackTest() override {
        engine::AssetDatabase::Clear();
        engine::AssetDatabase::SetRoot(previousRoot_);
    }

    // Loads through the asset database, with `file` relative to the assets root. A test that
    // rewrites a file on disk calls Clear() first, so that the instance is made from the new text
    // and not from a template loaded earlier.
    engine::GameObject& Instance(const std::string& file) {
        std::string error;
        auto loaded = engine::AssetDatabase::Load<engine::Template>(file, error);
        EXPECT_TRUE(loaded) << error;
        return loaded->Instantiate();
    }
    // Reads the file from disk and not through the asset database, so the result is the exact text
    // the writer left, spacing and number forms included.
    std::string Read(const std::string& relative) const {
        std::string text;
        EXPECT_TRUE(engine::ReadTextFile(assets_ / relative, text));
        return text;
    }
    // The lines of `relative` that differ from `before`, as (line number from 0, new text); the
    // file must keep its number of lines.
    std::vector<std::pair<size_t, std::string>> ChangedLines(const std::string& before, const std::string& relative) {
        const auto a = Lines(before), b = Lines(Read(relative));
        EXPECT_EQ(a.size(), b.size());
        std::vector<std::pair<size_t, std::string>> changed;
        // EXPECT_EQ above lets the function go on after a mismatch, so the loop stops at the
        // shorter text. Changing size.y from 2 to 3 in the shed, for example, gives one pair:
        // index 4 with the whole new BoxCollider line.
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
            if (a[i] != b[i]) changed.emplace_back(i, b[i]);
        return changed;
    }

    testing_support::TempDir temp_;
    fs::path assets_;
    fs::path previousRoot_;
    engine::Engine eng_;
    engine::LogCapture log_;
};

// The path starts below `root` and leaves out its own name: "Roof" from the shed, "Shed" from the
// yard. The result of FindPath is dereferenced at once, so the path must exist.
engine::GameObject& Below(engine::GameObject& root, const std::string& path) {
    return root.transform().FindPath(path)->gameObject();
}

TEST_F(TemplateWriteBackTest, OnlyTheEditedValuesChangeInTheFile) {
    using Changes = std::vector<std::pair<size_t, std::string>>;
    // `edit` tunes a fresh shed, and `lines` is the complete list of lines that may differ from
    // kShed afterwards, counted from 0. An edit that spills onto another line fails just as a
    // missing one does.
    struct Case {
        const char* what;
        std::function<void(engine::GameObject&)> edit;
        Changes lines;
    };
    const Case cases[] = {
        {"one coordinate of a vector",
         [](engine::GameObject& shed) { shed.GetComponent<engine::BoxCollider>()->size.y = 3; },
         {{4, R"(      { "type": "BoxCollider", "fields": { "isTrigger": true, "size": [2.4, 3, 2.4], "center": [0, 1, 0] } })"}}},
        {"a colour kept in its #rrggbb form",
         [](engine::GameObject& shed) { Below(shed, "Roof").GetComponent<engine::MeshRenderer>()->color = {1, 0, 0, 1}; },
         {{8, R"(        "components": [ { "type": "MeshRenderer", "fields": { "primitive": "Box", "color": "#ff0000" } } ] },)"}}},
        {"a field the file leaves out, and a float",
         [](engine::GameObject& shed) {
             // The file has no castShadow, so the new key is expected after the existing ones in
             // the same "fields" object. The center of 0.3f must be written as 0.3: widened to a
             // double it would be about 0.3000000119, and those digits must not reach the file.
             auto* roof = Below(shed, "Roof").GetComponent<engine::MeshRenderer>();
             roof->castShadow = false;
             shed.GetComponent<engine::BoxCollider>()->center.y = 0.3f;
         },
         {{4, R"(      { "type": "BoxCollider", "fields": { "isTrigger": true, "size": [2.4, 2, 2.4], "center": [0, 0.3, 0] } })"},
          {8, R"(        "components": [ { "type": "MeshRenderer", "fields": { "primitive": "Box", "color": "#8c5a3c", "castShadow": false } } ] },)"}}},
        {"a part's placement: a uniform scale stays one number",
         [](engine::GameObject& shed) {
             // The file gives the scale as the single number 1, so (2, 2, 2) is expected back as 2
             // and not as a list of three. On the same line the position keeps its hand-written
             // 2.50, which shows that untouched numbers are not formatted again.
             Below(shed, "Roof").transform().SetLocalScale(glm::vec3(2));
             Below(shed, "Door").transform().SetLocalPosition({0, 0.5f, -2});
         },
         {{7, R"(      { "name": "Roof", "transform": { "position": [0, 2.50, 0], "scale": 2 },)"},
          {9, R"(      { "name": "Door", "transform": { "position": [0, 0.5, -2] } })"}}},
        {"nothing", [](engine::GameObject&) {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the original text, since the case before it has changed the file.
        // The Clear() that follows is needed too, or the shed could be made from the template
        // loaded for that earlier case.
        testing_support::WriteText(assets_ / "templates/Shed.json", kShed);
        engine::AssetDatabase::Clear();
        engine::GameObject& shed = Instance("templates/Shed.json");
        c.edit(shed);
        std::string error;
        ASSERT_TRUE(forgeland::dev::WriteInstanceToTemplate(shed, error)) << error;
        EXPECT_EQ(ChangedLines(kShed, "templates/Shed.json"), c.lines);
        // No file with the extra .writing ending may remain beside the template once the write has
        // succeeded.
        EXPECT_FALSE(fs::exists(assets_ / "templates/Shed.json.writing"));
        // Loaded again, the file gives the tuned instance.
        engine::AssetDatabase::Clear();
        // The comparisons below are exact, floats included, so the shortened text must parse back
        // to the same value: 0.3 in the file has to give 0.3f again. The roof's colour is checked
        // only through the text above.
        engine::GameObject& again = Instance("templates/Shed.json");
        EXPECT_EQ(again.GetComponent<engine::BoxCollider>()->size, shed.GetComponent<engine::BoxCollider>()->size);
        EXPECT_EQ(again.GetComponent<engine::BoxCollider>()->center, shed.GetComponent<engine::BoxCollider>()->center);
        EXPECT_EQ(Below(again, "Roof").GetComponent<engine::MeshRenderer>()->castShadow,
                  Below(shed, "Roof").GetComponent<engine::MeshRenderer>()->castShadow);
        EXPECT_EQ(Below(again, "Door").transform().localPosition(), Below(shed, "Door").transform().localPosition());
        EXPECT_EQ(Below(again, "Roof").transform().localScale(), Below(shed, "Roof").transform().localScale());
    }
}

TEST_F(TemplateWriteBackTest, AnInstanceInsideAnotherFileWritesOnlyWhatWasTunedThere) {
    // With the dev tools on the copy as made is kept; without, the files are read again.
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "baselines kept" : "no baselines");
        // Set before the instance is made, because the baseline is a copy of the instance in its
        // first state. Both passes expect the same files and the same warning.
        engine::KeepTemplateBaselines(keep);
        testing_support::WriteText(assets_ / "templates/Shed.json", kShed);
        testing_support::WriteText(assets_ / "templates/Yard.json", kYard);
        engine::AssetDatabase::Clear();
        engine::GameObject& yard = Instance("templates/Yard.json");
        engine::GameObject& shed = Below(yard, "Shed");
        // The roof lies inside two instances, the yard and the shed. These two checks fix which
        // one counts for it, the inner one, and which file that one belongs to, before the writes
        // below rely on it.
        ASSERT_EQ(engine::TemplateInstanceRootOf(Below(shed, "Roof")), &shed);
        ASSERT_EQ(engine::TemplateFileOf(shed), (assets_ / "templates/Shed.json").string());

        // The yard's green roof and its placement of the shed are the yard's, not the shed's.
        // Picked from the roof, the innermost instance is written: the shed.
        shed.GetComponent<engine::BoxCollider>()->isTrigger = false;
        std::string error;
        // The roof is green here and the shed stands at (5, 0, 5), both different from Shed.json.
        // Only the isTrigger line may change: a second changed line would mean that values set by
        // the yard had leaked into the shed's file.
        ASSERT_TRUE(forgeland::dev::WriteInstanceHoldingToTemplate(Below(shed, "Roof"), error)) << error;
        EXPECT_EQ(ChangedLines(kShed, "templates/Shed.json"),
                  (std::vector<std::pair<size_t, std::string>>{
                      {4, R"(      { "type": "BoxCollider", "fields": { "isTrigger": false, "size": [2.4, 2, 2.4], "center": [0, 1, 0] } })"}}));

        // Tuned from the yard, the roof's colour goes into the yard's override of it; a change
        // the yard gives no value for is named in a warning and not written.
        Below(shed, "Roof").GetComponent<engine::MeshRenderer>()->color = {0, 0, 1, 1};
        shed.transform().SetLocalPosition({6, 0, 5});
        shed.GetComponent<engine::BoxCollider>()->size.z = 5;
        // Cleared so that the exact comparison of warnings below sees only those of the yard's
        // write.
        log_.Clear();
        ASSERT_TRUE(forgeland::dev::WriteInstanceToTemplate(yard, error)) << error;
        EXPECT_EQ(ChangedLines(kYard, "templates/Yard.json"),
                  (std::vector<std::pair<size_t, std::string>>{
                      {4, R"(      {"name": "Shed", "template": "templates/Shed.json", "transform": {"position": [6, 0, 5]},)"},
                      {5, R"(       "overrides": [{"path": "Roof", "component": "MeshRenderer", "fields": {"color": "#0000ff"}}]})"}}));
        EXPECT_EQ(log_.Lines(engine::LogLevel::Warning),
                  std::vector<std::string>{"[dev] Yard/Shed (BoxCollider): changed, but this file gives none of its values; not written"});
        engine::Destroy(&yard);
    }
    // The switch is not part of the fixture and outlives this test, so it is put back to off by
    // hand.
    engine::KeepTemplateBaselines(false);
}

TEST_F(TemplateWriteBackTest, AWriteThatCannotBeDoneSaysWhyAndLeavesTheFileAsItWas) {
    // `damage` runs after the instance has been made and tuned, so the file on disk no longer
    // matches what was loaded. `error` is compared as a prefix, which leaves the rest of the
    // message, such as the JSON parser's own words, free to vary.
    struct Case {
        const char* what;
        std::function<const engine::GameObject&(engine::GameObject& shed)> target;  // after the shed is made
        std::function<void()> damage;
        std::string error;  // the start of the message
    };
    // In the second case the first "2.4" in the text is the x of the collider's size, so the file
    // then holds ["wide", 2, 2.4]. That is still valid JSON but has the wrong type, which
    // separates this case from the next one, where the text breaks off.
    const Case cases[] = {
        {"not an instance root", [](engine::GameObject& shed) -> const engine::GameObject& { return Below(shed, "Roof"); },
         [] {}, "Shed/Roof is not the root of a template instance"},
        {"the file has errors now", [](engine::GameObject& shed) -> const engine::GameObject& { return shed; },
         [this] { testing_support::WriteText(assets_ / "templates/Shed.json", std::string(kShed).replace(std::string(kShed).find("2.4"), 3, "\"wide\"")); },
         "assets/templates/Shed.json has errors; fix them first:\nassets/templates/Shed.json: Shed (BoxCollider).size:"},
        {"the file is not JSON now", [](engine::GameObject& shed) -> const engine::GameObject& { return shed; },
         [this] { testing_support::WriteText(assets_ / "templates/Shed.json", "{\"template\": "); },
         "assets/templates/Shed.json is not JSON: "},
        {"the file is gone", [](engine::GameObject& shed) -> const engine::GameObject& { return shed; },
         [this] { fs::remove(assets_ / "templates/Shed.json"); }, "cannot read assets/templates/Shed.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::WriteText(assets_ / "templates/Shed.json", kShed);
        engine::AssetDatabase::Clear();
        engine::GameObject& shed = Instance("templates/Shed.json");
        // Leaves a real change waiting to be written, so an unchanged file below shows a refusal
        // and not merely that there was nothing to write.
        shed.GetComponent<engine::BoxCollider>()->size.x = 9;
        c.damage();
        // Taken after the damage, so the file is compared with its damaged text and not with
        // kShed. For the removed file `existed` is false, and the failed write must not create it
        // again.
        const bool existed = fs::exists(assets_ / "templates/Shed.json");
        const std::string before = existed ? Read("templates/Shed.json") : "";
        std::string error;
        EXPECT_FALSE(forgeland::dev::WriteInstanceToTemplate(c.target(shed), error));
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
        EXPECT_EQ(fs::exists(assets_ / "templates/Shed.json"), existed);
        if (existed) { EXPECT_EQ(Read("templates/Shed.json"), before); }
        EXPECT_FALSE(fs::exists(assets_ / "templates/Shed.json.writing"));
    }
}

// A template made read-only stays as it is (its mode included), and a folder the writer
// may not write gives the system's reason. Root writes any folder, so that case needs a
// user without privileges.
TEST_F(TemplateWriteBackTest, AReadOnlyFileOrFolderIsRefusedWithTheSystemsReason) {
    const fs::path file = assets_ / "templates/Shed.json";
    const auto readOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
    const auto openFolder = fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec;
    struct Case {
        const char* what;
        fs::path target;
        fs::perms mode;
        std::string reason;
    };
    // Permission bits don't stop root from writing a file, so as root the refusal has to come from
    // the mode itself, and the message names 0444. The folder's mode, 0500, still lets its owner
    // enter it and read the template, but not create or rename anything in it.
    const Case cases[] = {
        {"a read-only file", file, readOnly, ::geteuid() == 0 ? "it is read-only (mode 0444)" : "Permission denied"},
        {"a read-only folder", file.parent_path(), fs::perms::owner_read | fs::perms::owner_exec, "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.target != file && ::geteuid() == 0) continue;  // root writes any folder
        testing_support::WriteText(file, kShed);
        engine::AssetDatabase::Clear();
        engine::GameObject& shed = Instance("templates/Shed.json");
        shed.GetComponent<engine::BoxCollider>()->size.x = 9;
        // Comes after the file is written and loaded, since WriteText could not write once the
        // mode is set.
        fs::permissions(c.target, c.mode);
        std::string error;
        EXPECT_FALSE(forgeland::dev::WriteInstanceToTemplate(shed, error));
        // The mode is read before the next line restores it. The restore gives the file 0644 or
        // the folder 0755, so that the next case can write the template and the temporary folder
        // can be removed.
        const auto after = fs::status(c.target).permissions();
        fs::permissions(c.target, c.target == file ? readOnly | fs::perms::owner_write : openFolder);
        EXPECT_NE(error.find(file.string()), std::string::npos) << error;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        // The mask leaves only the permission bits to compare. A writer that made the target
        // writable, or put a new file with a default mode in its place, would fail here.
        EXPECT_EQ(after & fs::perms::all, c.mode);
        EXPECT_EQ(Read("templates/Shed.json"), kShed);
    }
}

}  // namespace

namespace {

// Every shipped template and level, copied and written back untouched, leaves its file as
// it is: the walk follows every shape the files use (nested templates, parts, overrides,
// widget rects), and what creation hooks change (an agent put on the navigation mesh, a
// building hidden until built) is not taken for tuning.
TEST(TemplateWriteBackShipped, AnUntouchedCopyOfEveryShippedTemplateWritesNothing) {
    engine::RegisterEngineTypes();
    game::RegisterGameTypes();
    testing_support::TempDir temp;
    const fs::path assets = temp.path() / "assets";
    fs::copy(FORGELAND_SOURCE_ASSETS, assets, fs::copy_options::recursive);
    const fs::path previousRoot = engine::AssetDatabase::Root();
    engine::AssetDatabase::SetRoot(assets);
    engine::AssetDatabase::Clear();
    engine::Engine eng;
    eng.world().CreateScene("Main");
    engine::LogCapture log;
    engine::KeepTemplateBaselines(true);  // as the dev tools run
    size_t checked = 0;
    for (const char* folder : {"templates", "levels"}) {
        for (auto& entry : fs::recursive_directory_iterator(assets / folder)) {
            if (entry.path().extension() != ".json") continue;
            std::string text;
            ASSERT_TRUE(engine::ReadTextFile(entry.path(), text));
            // A plain text search picks the files: one without a "template" key, or with an
            // "asset" key anywhere, is passed over and not counted.
            if (text.find("\"template\"") == std::string::npos || text.find("\"asset\"") != std::string::npos) continue;
            SCOPED_TRACE(entry.path().filename().string());
            // generic_string() gives forward slashes on every platform, the form in which the
            // asset files themselves write paths.
            const std::string relative = fs::relative(entry.path(), assets).generic_string();
            std::string error;
            auto loaded = engine::AssetDatabase::Load<engine::Template>(relative, error);
            ASSERT_TRUE(loaded) << error;
            engine::GameObject& copy = loaded->Instantiate();
            // Drops whatever loading and creation logged, so the check for warnings covers the
            // write alone. No frame is ticked in between, so only creation itself can have changed
            // the copy.
            log.Clear();
            EXPECT_TRUE(forgeland::dev::WriteInstanceToTemplate(copy, error)) << error;
            std::string after;
            ASSERT_TRUE(engine::ReadTextFile(entry.path(), after));
            // Compares the whole text, which is stricter than ChangedLines: a changed line ending
            // or a lost final newline fails as well.
            EXPECT_EQ(after, text);
            EXPECT_TRUE(log.Lines(engine::LogLevel::Warning).empty()) << log.Lines(engine::LogLevel::Warning).front();
            engine::Destroy(&copy);
            ++checked;
        }
    }
    // Without a lower bound the test would pass when the filter matched no file at all. At least
    // 21 files must have gone through the loop.
    EXPECT_GT(checked, 20u) << "the shipped files were not found";
    engine::KeepTemplateBaselines(false);
    engine::AssetDatabase::Clear();
    engine::AssetDatabase::SetRoot(previousRoot);
}

}  // namespace
