// Data assets: read through their Fields with the scene value rules and errors.
#include "engine/assets/DataAsset.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "AssetTestTypes.h"

namespace {

using namespace assets_test;
using json = nlohmann::ordered_json;

TEST(DataAsset, LoadsThroughTheAssetDatabase) {
    RegisterAssetTestTypes();
    ScopedAssetRoot root;
    std::string error;
    auto palette = engine::AssetDatabase::Load<Palette>("palettes/Warm.json", error);
    ASSERT_TRUE(palette) << error;
    EXPECT_EQ(palette->tint, (engine::Color{1, 128 / 255.0f, 0, 128 / 255.0f}));
    EXPECT_EQ(palette->weights, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(palette->rows.size(), 2u);
    EXPECT_EQ(palette->rows[1].resName, "Wood");
    EXPECT_EQ(palette->rows[1].amount, 5);
}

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
        Palette palette;
        engine::LoadErrors errors = engine::ReadDataAsset(json::parse(c.text), "p.json", palette);
        ASSERT_EQ(errors.size(), 1u) << engine::JoinErrors(errors);
        EXPECT_EQ(errors[0].Text(), c.line);
    }
}

}  // namespace
