/*
 * Checks that engine::DefaultDataDir() appends "forgeland" to an absolute XDG_DATA_HOME and
 * otherwise falls back to .local/share under HOME. The cases change the real process environment
 * through a scoped guard, which puts the earlier values back when each scope ends.
 */
#include "engine/prefs/DefaultDataDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before the change, because setenv and unsetenv may invalidate
        // the pointer getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    // Empty when the variable was unset, so the destructor can tell that apart from one set to "".
    std::optional<std::string> old_;
};

TEST(DefaultDataDir, FollowsXdgDataHomeAndFallsBackToHome) {
    struct Case {
        const char* xdg;  // nullptr: unset
        const char* expected;
    };
    const Case cases[] = {
        {"/srv/xdg", "/srv/xdg/forgeland"},
        {nullptr, "/home/ada/.local/share/forgeland"},
        {"", "/home/ada/.local/share/forgeland"},
        {"relative/dir", "/home/ada/.local/share/forgeland"},  // invalid by the XDG rules
    };
    ScopedEnv home("HOME", "/home/ada");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
        ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
        EXPECT_EQ(engine::DefaultDataDir(), std::filesystem::path(c.expected));
    }
}

}  // namespace
