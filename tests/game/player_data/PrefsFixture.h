#pragma once
// A fresh preference store in its own temporary folder, installed for the test and
// removed after it, with the log captured.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/log/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/prefs/PrefStore.h"

namespace PlayerDataTest {

class PrefsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("forgeland_player_data_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        store = std::make_unique<engine::PrefStore>(dir);
        engine::PlayerPrefs::Use(store.get());
    }
    void TearDown() override {
        engine::PlayerPrefs::Use(nullptr);
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // What a later run of the game would read: the store as flushed to disk.
    std::string StoredOnDisk(const std::string& key) const { return engine::PrefStore(dir).GetString(key, "<none>"); }

    std::filesystem::path dir;
    std::unique_ptr<engine::PrefStore> store;
    engine::LogCapture log;
};

}  // namespace PlayerDataTest
