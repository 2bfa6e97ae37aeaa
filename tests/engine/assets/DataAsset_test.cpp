// Data assets: read through their Fields with the scene value rules and errors, and the
// references among their fields that read their file only when first asked for.
#include "engine/assets/DataAsset.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AssetTestTypes.h"
#include "engine/log/Log.h"
#include "support/RunGame.h"

namespace {

using namespace assets_test;
using json = nlohmann::ordered_json;

TEST(DataAsset, LoadsThroughTheAssetDatabase) {
    // The type has to be registered before the load, since the file names it by string. Repeated
    // calls from other tests do nothing.
    RegisterAssetTestTypes();
    ScopedAssetRoot root;
    std::string error;
    auto palette = engine::AssetDatabase::Load<Palette>("palettes/Warm.json", error);
    ASSERT_TRUE(palette) << error;
    // Compared exactly, so a channel of 128 must be read as the very float that 128 / 255.0f
    // gives.
    EXPECT_EQ(palette->tint, (engine::Color{1, 128 / 255.0f, 0, 128 / 255.0f}));
    EXPECT_EQ(palette->weights, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(palette->rows.size(), 2u);
    EXPECT_EQ(palette->rows[1].resName, "Wood");
    EXPECT_EQ(palette->rows[1].amount, 5);
}

// Each text holds one mistake and must give exactly one error. An error inside the fields reads
// file, type in parentheses, path, then the reason; list positions count from 0, so the bad second
// weight is weights[1]. Mistakes outside the fields are reported without the type in parentheses.
TEST(DataAsset, ErrorsNameTheFileTheTypeAndTheField) {
    RegisterAssetTestTypes();
    struct Case {
        const char* what;
        const char* text;
        const char* line;
    };
    const Case cases[] = {
        {"wrong value", R"({"asset": "AssetsTestPalette", "fields": {"weights": [1, "two"]}})",
         R"(p.json: (AssetsTestPalette).weights[1]: expected a number, got "two")"},
        {"unknown field", R"({"asset": "AssetsTestPalette", "fields": {"colour": [1, 1, 1]}})",
         "p.json: (AssetsTestPalette).colour: unknown field"},
        {"a reference has no objects to name", R"({"asset": "AssetsTestPalette", "fields": {"rows": [{"resName": {"ref": "x"}}]}})",
         R"(p.json: (AssetsTestPalette).rows[0].resName: expected a string, got {"ref": "x"})"},
        {"another asset type", R"({"asset": "Biome", "fields": {}})",
         "p.json: asset: a Biome file where a AssetsTestPalette is expected"},
        {"unknown top-level member", R"({"asset": "AssetsTestPalette", "feilds": {}})", "p.json: feilds: unknown member"},
        {"not a data asset", R"({"objects": []})",
         R"(p.json: not a data asset file: expected {"asset": "Type", "fields": {...}})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh palette for each case, so values read before an earlier error can't carry over.
        Palette palette;
        engine::LoadErrors errors = engine::ReadDataAsset(json::parse(c.text), "p.json", palette);
        // Fatal, because errors[0] is read next.
        ASSERT_EQ(errors.size(), 1u) << engine::JoinErrors(errors);
        EXPECT_EQ(errors[0].Text(), c.line);
    }
}

// A catalogue of templates, each read on demand.
class Shelf : public engine::DataAssetOf<Shelf> {
public:
    // Each item keeps its path from the start; its asset pointer stays null until get() or a bool
    // test asks for it.
    std::vector<engine::OnDemandAssetRef<engine::Template>> items;
    void Fields(engine::FieldVisitor& v) override { v("items", items); }
};

class OnDemandRefs : public ::testing::Test {
protected:
    // The old root is saved in the initialiser, before the body changes it. Members are built in
    // declaration order, so dir_ already exists when its path becomes the root.
    OnDemandRefs() : previous_(engine::AssetDatabase::Root()) {
        // The constructor runs for each test but the registry outlives them all; the static makes
        // the registration happen once.
        static bool registered = [] {
            engine::DataAssetTypes::Register<Shelf>("AssetsTestShelf");
            return true;
        }();
        (void)registered;
        engine::AssetDatabase::SetRoot(dir_.path());
        engine::AssetDatabase::Clear();
        std::filesystem::create_directories(dir_.path() / "t");
        testing_support::WriteText(dir_.path() / "t/Good.json", R"({"template": {"name": "Good"}})");
        // Well-formed JSON that fails only when its contents are read as a template, since no such
        // component type is registered. That tells apart a check that the file exists from
        // actually loading it.
        testing_support::WriteText(dir_.path() / "t/Broken.json",
                                   R"({"template": {"name": "Broken", "components": [{"type": "NoSuchType"}]}})");
    }
    // The body runs before the members are destroyed, so the database has left the temporary
    // folder by the time dir_ goes.
    ~OnDemandRefs() override {
        engine::AssetDatabase::Clear();
        engine::AssetDatabase::SetRoot(previous_);
    }
    // Wraps a JSON list of paths into a whole Shelf asset. The items text goes in unescaped, so it
    // must be valid JSON itself.
    engine::LoadErrors Read(const char* items, Shelf& shelf) {
        return engine::ReadDataAsset(json::parse(std::string(R"({"asset": "AssetsTestShelf", "fields": {"items": )") +
                                                 items + "}}"),
                                     "shelf.json", shelf);
    }

private:
    testing_support::TempDir dir_;
    std::filesystem::path previous_;
};

TEST_F(OnDemandRefs, ReadTheFileWhenFirstAskedForAndABrokenOneOnce) {
    Shelf shelf;
    // The broken template causes no error here, because reading the field does not open the file.
    ASSERT_TRUE(Read(R"(["t/Good.json", "t/Broken.json"])", shelf).empty());
    ASSERT_EQ(shelf.items.size(), 2u);
    // Looks at the member directly, since get() would load the file and hide what is being
    // checked.
    EXPECT_EQ(shelf.items[0].asset, nullptr) << "read with the field";
    EXPECT_EQ(shelf.items[0].Path(), "t/Good.json");

    const engine::Template* good = shelf.items[0].get();
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->name(), "Good");
    // The second call returns the same template, not a new copy.
    EXPECT_EQ(shelf.items[0].get(), good);

    engine::LogCapture log;
    // The failure is remembered: the bool test below asks again, yet the error is not logged a
    // second time.
    EXPECT_EQ(shelf.items[1].get(), nullptr);
    EXPECT_FALSE(shelf.items[1]);
    const auto errors = log.Lines(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << "asked twice, told once";
    // rfind with position 0 matches only at the start of the text, so this tests for a prefix.
    EXPECT_EQ(errors[0].rfind("cannot load \"t/Broken.json\": ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find("NoSuchType"), std::string::npos) << errors[0];
}

TEST_F(OnDemandRefs, AMissingFileIsAnErrorOfTheFieldAndValidatingReadsEveryFile) {
    Shelf missing;
    // Whether a file exists and whether its path stays inside the assets folder are checked while
    // the field is read, even though the contents wait. The good first item adds no error, so the
    // two errors name items 1 and 2.
    const engine::LoadErrors errors = Read(R"(["t/Good.json", "t/Nowhere.json", "../outside.json"])", missing);
    ASSERT_EQ(errors.size(), 2u) << engine::JoinErrors(errors);
    EXPECT_EQ(errors[0].Text(), "shelf.json: (AssetsTestShelf).items[1]: missing asset file: t/Nowhere.json");
    EXPECT_EQ(errors[1].Text(), "shelf.json: (AssetsTestShelf).items[2]: asset path leaves the assets folder: ../outside.json");

    // In effect from here to the end of the test, so the read above still ran on demand.
    // References now load along with their field, and the broken template's error comes back in
    // the returned list instead of waiting for the first get().
    engine::AssetDatabase::LoadEverythingNow now;
    Shelf validated;
    const engine::LoadErrors all = Read(R"(["t/Good.json", "t/Broken.json"])", validated);
    EXPECT_NE(validated.items[0].asset, nullptr) << "read with the field";
    ASSERT_FALSE(all.empty());
    EXPECT_NE(engine::JoinErrors(all).find("NoSuchType"), std::string::npos) << engine::JoinErrors(all);
}

}  // namespace
