// --validate: each file loaded as what it holds, every error printed, exit code 0 or 1.
#include "engine/assets/Validate.h"

#include <fstream>

#include <gtest/gtest.h>

#include "AssetTestTypes.h"
#include "engine/log/Log.h"

namespace {

using namespace assets_test;

TEST(Validate, SoundScenesTemplatesAndDataAssetsPass) {
    RegisterAssetTestTypes();
    // The types are registered and the asset root is set before any path is built or file
    // validated, and each test in this file repeats both steps for itself.
    ScopedAssetRoot root;
    // The capture has to exist before ValidateFiles runs, because the errors are read back from
    // the log and not from the return value, which is only the exit code.
    engine::LogCapture log;
    EXPECT_EQ(engine::ValidateFiles({TestAsset("scenes/Yard.json").string(), TestAsset("templates/Cart.json").string(),
                                     TestAsset("palettes/Warm.json").string()}),
              0);
    EXPECT_TRUE(log.Lines(engine::LogLevel::Error).empty());
}

TEST(Validate, EveryErrorOfEveryFileIsPrintedAndTheResultIsOne) {
    RegisterAssetTestTypes();
    ScopedAssetRoot root;
    engine::LogCapture log;
    // A good file sits between bad ones and a missing one comes last, so the run must go on after
    // a failure. The four files add 2 + 0 + 1 + 1 errors, and the single good file does not turn
    // the result back to 0.
    EXPECT_EQ(engine::ValidateFiles({TestAsset("invalid/BadYard.json").string(), TestAsset("scenes/Yard.json").string(),
                                     TestAsset("templates/LoopA.json").string(), TestAsset("scenes/Missing.json").string()}),
              1);
    auto errors = log.Lines(engine::LogLevel::Error);
    // This is an ASSERT because the lines below index errors[0] to errors[3], which would read
    // past the end of a shorter list.
    ASSERT_EQ(errors.size(), 4u) << ::testing::PrintToString(errors);
    EXPECT_EQ(errors[0], R"(scene_assets/invalid/BadYard.json: Depot (AssetsTestCrate).count: expected a number, got "ten")");
    EXPECT_EQ(errors[1], R"(scene_assets/invalid/BadYard.json: Depot (AssetsTestCrate).partner: no object or component with id "nowhere")");
    EXPECT_NE(errors[2].find("template contains itself"), std::string::npos) << errors[2];
    EXPECT_EQ(errors[3], "scene_assets/scenes/Missing.json: cannot open the file");
}

TEST(Validate, FilesOfUnknownKindOrDataTypeAreErrors) {
    RegisterAssetTestTypes();
    ScopedAssetRoot root;
    auto dir = std::filesystem::path(::testing::TempDir());
    auto write = [&](const char* name, const char* text) {
        auto path = dir / name;
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the path is handed to the validator.
        std::ofstream(path) << text;
        return path.string();
    };
    // ValidateFile returns its errors as a list, so no log capture is needed here. The only
    // top-level key is "levels", and the file is rejected before its contents matter.
    auto unknownKind = engine::ValidateFile(write("forgeland_validate_kind.json", R"({"levels": []})"));
    ASSERT_EQ(unknownKind.size(), 1u);
    EXPECT_NE(unknownKind[0].message.find("cannot tell what the file holds"), std::string::npos);
    // The key "asset" does tell what the file holds, so this one gets a step further and fails on
    // the type name instead.
    auto unknownType = engine::ValidateFile(write("forgeland_validate_type.json", R"({"asset": "Nonesuch"})"));
    ASSERT_EQ(unknownType.size(), 1u);
    EXPECT_EQ(unknownType[0].message, R"(unknown data asset type "Nonesuch")");
}

// A check registered from above runs on templates that loaded, sees their root, and its
// findings come out with the load errors; a template that failed to load never reaches it.
TEST(Validate, TemplateChecksRunOnLoadedTemplatesOnly) {
    RegisterAssetTestTypes();
    ScopedAssetRoot root;
    // The registration outlives the test: it keeps what it saw in a static.
    static std::vector<std::string> seen;
    seen.clear();
    // The lambda captures nothing and reaches the list through the static, so no reference to this
    // test's locals stays behind in the registered check.
    engine::RegisterTemplateCheck({"validate test: watched templates", [](const engine::GameObject& r, const std::string& label) {
                                       engine::LoadErrors found;
                                       // The check also sees templates validated later in the same
                                       // process. Going by the root's name keeps the planted
                                       // finding out of their results.
                                       if (r.name() != "Watched") return found;
                                       seen.push_back(label);
                                       // The two empty strings leave no trace in the text expected
                                       // below, which goes straight from the object path to the
                                       // message.
                                       found.push_back(engine::LoadError{label, "Watched/Part", "", "", "planted finding"});
                                       return found;
                                   }});
    auto dir = std::filesystem::path(::testing::TempDir());
    auto write = [&](const char* name, const char* text) {
        auto path = dir / name;
        std::ofstream(path) << text;
        return path.string();
    };
    const std::string watched =
        write("forgeland_validate_watched.json", R"({"template": {"name": "Watched", "children": [{"name": "Part"}]}})");
    // The root is named "Watched" here too, so the name filter would not hide a call: if the check
    // ran on this file, it would add a second label to the list.
    const std::string broken = write("forgeland_validate_watched_broken.json",
                                     R"({"template": {"name": "Watched", "components": [{"type": "Nonesuch"}]}})");

    const engine::LoadErrors found = engine::ValidateFile(watched);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].Text(), engine::DisplayPath(watched) + ": Watched/Part: planted finding");
    const engine::LoadErrors failed = engine::ValidateFile(broken);
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_NE(failed[0].message.find("Nonesuch"), std::string::npos) << failed[0].Text();
    // Exactly one label means the check ran once, for the good file, and was given the display
    // path rather than the full path passed in.
    EXPECT_EQ(seen, std::vector<std::string>{engine::DisplayPath(watched)});
}

}  // namespace
