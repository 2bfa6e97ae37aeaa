// The game in a real window: an X server of its own (Xvfb), keys sent through XTEST, the
// picture read back from the server. Everything else runs offscreen; this is the one test
// of what a player at a desktop gets. It runs on the wall clock (the game in a window
// does), with generous deadlines, and waits on the game's own log lines, not on sleeps.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <glm/glm.hpp>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/render/gl/RgbaImage.h"
#include "support/ImageDiff.h"
#include "support/RunGame.h"

#ifdef FORGELAND_HAVE_XTEST
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#endif

extern char** environ;

namespace {

using testing_support::TempDir;
using SteadyClock = std::chrono::steady_clock;

SteadyClock::time_point After(double seconds) {
    return SteadyClock::now() + std::chrono::duration_cast<SteadyClock::duration>(std::chrono::duration<double>(seconds));
}

std::string FindProgram(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos) end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
        start = end + 1;
    }
    return "";
}

// A child process whose standard output comes back through a pipe, read as it arrives.
class Child {
public:
    // `env` entries are set ("NAME=value") or, without '=', removed.
    Child(const std::vector<std::string>& argv, const std::vector<std::string>& env,
          const std::filesystem::path& errFile, int keepFd = -1) {
        int out[2];
        if (pipe(out) != 0) return;
        std::vector<std::string> envStore;
        for (char** e = environ; *e; ++e) envStore.emplace_back(*e);
        for (auto& change : env) {
            std::string name = change.substr(0, change.find('='));
            std::erase_if(envStore, [&](const std::string& e) { return e.rfind(name + "=", 0) == 0; });
            if (change.find('=') != std::string::npos) envStore.push_back(change);
        }
        std::vector<char*> args, envp;
        for (auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        for (auto& e : envStore) envp.push_back(const_cast<char*>(e.c_str()));
        envp.push_back(nullptr);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(out[1], 1);
            int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err >= 0) dup2(err, 2);
            int devnull = open("/dev/null", O_RDONLY);
            if (devnull >= 0) dup2(devnull, 0);
            for (int fd = 3; fd < 256; ++fd)
                if (fd != keepFd) close(fd);
            execve(args[0], args.data(), envp.data());
            _exit(127);
        }
        close(out[1]);
        out_ = out[0];
        fcntl(out_, F_SETFL, O_NONBLOCK);
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;
    ~Child() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (out_ >= 0) close(out_);
    }
    bool started() const { return pid_ > 0; }

    // Reads output until `text` arrives after the last line found, or the deadline passes.
    bool WaitFor(const std::string& text, double seconds) {
        auto deadline = After(seconds);
        for (;;) {
            size_t at = output_.find(text, cursor_);
            if (at != std::string::npos) {
                cursor_ = at + text.size();
                return true;
            }
            if (!ReadUntil(deadline)) return false;
        }
    }
    // Keeps reading (so the child never blocks on a full pipe) until the time has passed.
    void Pass(double seconds) {
        auto deadline = After(seconds);
        while (ReadUntil(deadline)) {
        }
    }
    // Asks the program to stop as a window manager would and returns its exit code
    // (-1 when it had to be killed).
    int Stop(double seconds) {
        kill(pid_, SIGTERM);
        return Wait(seconds);
    }
    // Waits for the program to end by itself and returns its exit code (-1 when it had to be
    // killed at the deadline).
    int Wait(double seconds) {
        auto deadline = After(seconds);
        while (ReadUntil(deadline)) {
        }
        // Its output has ended; the exit itself may take a moment longer.
        int status = 0;
        pid_t done = 0;
        while ((done = waitpid(pid_, &status, WNOHANG)) == 0 && SteadyClock::now() < deadline) poll(nullptr, 0, 10);
        exited_ = true;
        if (done != pid_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::string& output() const { return output_; }
    int outFd() const { return out_; }

private:
    // One wait for output; false at the deadline or when the output has ended.
    bool ReadUntil(SteadyClock::time_point deadline) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
        if (left <= 0) return false;
        pollfd p{out_, POLLIN, 0};
        if (poll(&p, 1, int(left)) <= 0) return false;
        char buffer[4096];
        ssize_t n = read(out_, buffer, sizeof buffer);
        if (n <= 0) return n < 0 && errno == EAGAIN;
        output_.append(buffer, size_t(n));
        return true;
    }

    pid_t pid_ = -1;
    int out_ = -1;
    bool exited_ = false;
    std::string output_;
    size_t cursor_ = 0;
};

// The X server's read-back leaves alpha undefined: pictures compare by colour only.
constexpr int kColourChannels = 3;

std::optional<glm::vec3> PlayerPosition(const std::filesystem::path& dump) {
    auto json = testing_support::ReadJson(dump);
    std::optional<glm::vec3> found;
    std::function<void(const nlohmann::ordered_json&)> walk = [&](const nlohmann::ordered_json& j) {
        if (found) return;
        if (j.is_object()) {
            if (j.value("path", "") == "Player" && j.contains("components"))
                for (auto& c : j["components"])
                    if (c.value("type", "") == "Transform") {
                        auto p = c["fields"]["localPosition"];
                        found = glm::vec3(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
                    }
            for (auto& [k, v] : j.items()) walk(v);
        } else if (j.is_array()) {
            for (auto& v : j) walk(v);
        }
    };
    walk(json);
    return found;
}

#ifdef FORGELAND_HAVE_XTEST

int g_xErrors = 0;
int CountXError(Display*, XErrorEvent*) {
    ++g_xErrors;  // a window that went away mid-query is no reason to end the test run
    return 0;
}

// An X server of our own on a display number it picks, gone with this object.
class XServer {
public:
    explicit XServer(const std::string& xvfb, const std::filesystem::path& dir) {
        int fds[2];
        if (pipe(fds) != 0) return;
        server_.emplace(std::vector<std::string>{xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0",
                                                 "1280x2048x24", "-nolisten", "tcp", "-noreset"},
                        std::vector<std::string>{}, dir / "xvfb.log", fds[1]);
        close(fds[1]);
        // Xvfb writes its display number once it takes clients.
        std::string number;
        pollfd p{fds[0], POLLIN, 0};
        char c;
        while (poll(&p, 1, 20000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) return;
        name_ = ":" + number;
        display_ = XOpenDisplay(name_.c_str());
        XSetErrorHandler(CountXError);
    }
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;
    ~XServer() {
        if (display_) XCloseDisplay(display_);
        if (server_) server_->Stop(5);
    }
    Display* display() const { return display_; }
    const std::string& name() const { return name_; }

    // The game's top-level window once it is on screen; 0 when none came by the deadline.
    ::Window FindWindow(const char* title, Child& game, double seconds) {
        auto deadline = After(seconds);
        while (SteadyClock::now() < deadline) {
            ::Window root = DefaultRootWindow(display_), parent, *children = nullptr;
            unsigned count = 0;
            ::Window found = 0;
            if (XQueryTree(display_, root, &root, &parent, &children, &count)) {
                for (unsigned i = 0; i < count && !found; ++i) {
                    char* name = nullptr;
                    XWindowAttributes attributes;
                    if (XFetchName(display_, children[i], &name) && name && std::strcmp(name, title) == 0 &&
                        XGetWindowAttributes(display_, children[i], &attributes) && attributes.map_state == IsViewable)
                        found = children[i];
                    if (name) XFree(name);
                }
                if (children) XFree(children);
            }
            if (found) return found;
            game.Pass(0.05);
        }
        return 0;
    }

    engine::RgbaImage Grab(::Window window) {
        XWindowAttributes a;
        engine::RgbaImage image;
        if (!XGetWindowAttributes(display_, window, &a)) return image;
        XImage* x = XGetImage(display_, window, 0, 0, unsigned(a.width), unsigned(a.height), AllPlanes, ZPixmap);
        if (!x) return image;
        image = engine::RgbaImage(a.width, a.height);
        auto channel = [](unsigned long pixel, unsigned long mask) {
            return std::uint8_t((pixel & mask) >> __builtin_ctzl(mask));
        };
        for (int y = 0; y < a.height; ++y)
            for (int px = 0; px < a.width; ++px) {
                unsigned long p = XGetPixel(x, px, y);
                image.Set(px, y, {channel(p, x->red_mask), channel(p, x->green_mask), channel(p, x->blue_mask), 255});
            }
        XDestroyImage(x);
        return image;
    }

    // The picture once two grabs in a row agree and it is not one flat colour.
    engine::RgbaImage SettledPicture(::Window window, Child& game, double seconds) {
        auto deadline = After(seconds);
        engine::RgbaImage last;
        while (SteadyClock::now() < deadline) {
            engine::RgbaImage now = Grab(window);
            const bool flat = !now.Empty() && testing_support::DifferingFraction(
                now, engine::RgbaImage(now.width, now.height, now.At(0, 0)), 8, kColourChannels) < 0.01;
            if (!now.Empty() && !flat && !last.Empty() && last.width == now.width && now.pixels == last.pixels) return now;
            last = std::move(now);
            game.Pass(0.1);
        }
        return last;
    }

    void Key(KeySym key, bool down) {
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, key), down ? True : False, CurrentTime);
        XFlush(display_);
    }
    // 0 gives the keyboard to nobody, as when another program's window takes it.
    void Focus(::Window window) {
        XSetInputFocus(display_, window ? window : None, RevertToNone, CurrentTime);
        XFlush(display_);
    }

private:
    std::optional<Child> server_;
    std::string name_;
    Display* display_ = nullptr;
};

class RealWindow : public ::testing::Test {
protected:
    void SetUp() override {
        xvfb = FindProgram("Xvfb");
        if (xvfb.empty())
            GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs the xvfb package): "
                            "the game was NOT tested in a real window";
        server.emplace(xvfb, dir.path());
        ASSERT_NE(server->display(), nullptr) << "Xvfb did not start; see " << (dir.path() / "xvfb.log");
    }

    Child StartGame(std::vector<std::string> args) {
        std::vector<std::string> argv = {FORGELAND_BINARY, "--data-dir", (dir.path() / "data").string()};
        argv.insert(argv.end(), args.begin(), args.end());
        return Child(argv,
                     {"DISPLAY=" + server->name(), "SDL_AUDIODRIVER=dummy", "LIBGL_ALWAYS_SOFTWARE=1",
                      "SDL_VIDEODRIVER", "WAYLAND_DISPLAY"},
                     dir.path() / "game.err");
    }
    std::string Errors() const {
        std::ifstream in(dir.path() / "game.err");
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TempDir dir;
    std::string xvfb;
    std::optional<XServer> server;
};

TEST_F(RealWindow, KeysMoveTheCharacterAndFocusPausesAndResumes) {
    // Both runs start in Level 2, which has no intro: the intro holds the character for a
    // stretch of game time, and under a sanitizer on a loaded machine the software renderer
    // draws so slowly that game time falls far behind the wall clock this test waits by.
    const std::string level2 = R"({"p": "{\"cl\": 1, \"gl\": 2, \"gameCount\": 0}"})";
    for (const char* folder : {"idle", "data"}) {
        std::filesystem::create_directories(dir.path() / folder);
        testing_support::WriteText(dir.path() / folder / "prefs.json", level2);
    }
    // Where the character stands when nobody steers.
    auto idleDump = dir.path() / "idle.json";
    auto idle = testing_support::RunGame({"--headless", "--seconds", "6", "--data-dir", (dir.path() / "idle").string(),
                                          "--dump-state", idleDump.string()});
    ASSERT_EQ(idle.exitCode, 0) << idle.err;
    auto still = PlayerPosition(idleDump);
    ASSERT_TRUE(still);

    auto dump = dir.path() / "dump.json";
    auto record = dir.path() / "record.json";
    Child game = StartGame({"--window", "540x960", "--seconds", "60", "--dump-state", dump.string(), "--record", record.string()});
    ASSERT_TRUE(game.started());
    ASSERT_TRUE(game.WaitFor("Window: 540x960, windowed", 30)) << game.output() << Errors();
    ::Window window = server->FindWindow("Forgeland", game, 10);
    ASSERT_NE(window, 0u) << "no mapped window titled Forgeland";

    server->Focus(window);
    game.Pass(3.0);  // the level comes 1.5 s after start, behind the load screen
    server->Key(XK_d, true);  // walk right for a while
    game.Pass(5.0);
    server->Key(XK_d, false);
    game.Pass(0.3);

    server->Focus(0);  // another window takes the keyboard
    ASSERT_TRUE(game.WaitFor("forgeland: paused (the window lost focus)", 10)) << game.output();
    // The panel is on the real screen: its dark blue-grey under the hint text.
    engine::RgbaImage paused = server->SettledPicture(window, game, 10);
    ASSERT_EQ(paused.width, 540);
    glm::u8vec4 panel = paused.At(270, (1920 - 745) / 2);
    EXPECT_LT(panel.r, 90);
    EXPECT_GT(panel.b, panel.r);

    server->Focus(window);
    game.Pass(0.5);
    EXPECT_EQ(game.output().find("forgeland: resumed"), std::string::npos) << "coming back alone continued";
    server->Key(XK_space, true);
    server->Key(XK_space, false);
    EXPECT_TRUE(game.WaitFor("forgeland: resumed", 10)) << game.output();

    EXPECT_EQ(game.Stop(20), 0) << game.output() << Errors();
    auto moved = PlayerPosition(dump);
    ASSERT_TRUE(moved) << "no state dump";
    EXPECT_GT(glm::distance(*moved, *still), 1.0f) << "the character did not walk";
    // The recording holds the walk as the keyboard's stick push, as a replay would.
    auto events = testing_support::ReadJson(record)["events"];
    bool pushedRight = false, pressedD = false;
    for (auto& e : events) {
        if (e.contains("stick") && e["stick"][0].get<float>() == 1.0f && e["stick"][1].get<float>() == 0.0f) pushedRight = true;
        if (e.value("key", "") == "D" && e.value("down", false)) pressedD = true;
    }
    EXPECT_TRUE(pushedRight) << events.dump();
    EXPECT_TRUE(pressedD) << events.dump();
}

// Esc twice asks in the stand-in's quit dialog, which waits for the player: Esc stays, Enter
// quits, and the run ends by itself with the progress saved. The recording of it replays the
// same answers.
TEST_F(RealWindow, EscTwiceAsksAndTheDialogWaitsThenEnterQuits) {
    auto record = dir.path() / "record.json";
    Child game = StartGame({"--window", "540x960", "--seconds", "120", "--record", record.string()});
    ASSERT_TRUE(game.WaitFor("Window: 540x960, windowed", 30)) << game.output() << Errors();
    ::Window window = server->FindWindow("Forgeland", game, 10);
    ASSERT_NE(window, 0u);
    server->Focus(window);
    game.Pass(2.0);  // the first level is shown and saved
    auto press = [&](KeySym key) {
        server->Key(key, true);
        game.Pass(0.1);
        server->Key(key, false);
        game.Pass(0.1);
    };
    // The Quit button's red, at its centre (the window is half the logical canvas). The
    // game moves on under the dialog, so the picture never settles: a few frames on is enough.
    auto quitButtonShown = [&] {
        game.Pass(0.5);
        glm::u8vec4 c = server->Grab(window).At(740 / 2, (1920 - 895) / 2);
        return c.r > 150 && c.g < 90;
    };
    EXPECT_FALSE(quitButtonShown());
    press(XK_Escape);
    press(XK_Escape);
    ASSERT_TRUE(game.WaitFor("ExitApp ... done", 10)) << game.output();
    game.Pass(2.0);  // longer than the stand-in takes to answer by itself
    EXPECT_EQ(game.output().find("ExitCallback"), std::string::npos) << "the stand-in answered for the player";
    EXPECT_TRUE(quitButtonShown());
    press(XK_Escape);
    ASSERT_TRUE(game.WaitFor("ExitCallback onExit ...exitapp False", 10)) << game.output();
    EXPECT_FALSE(quitButtonShown());

    press(XK_Escape);
    press(XK_Escape);
    ASSERT_TRUE(game.WaitFor("ExitApp ... done", 10)) << game.output();
    press(XK_Return);
    EXPECT_EQ(game.Wait(20), 0) << game.output() << Errors();
    EXPECT_NE(game.output().find("ExitCallback onExit ...exitapp True"), std::string::npos) << game.output();
    auto prefs = testing_support::ReadJson(dir.path() / "data" / "prefs.json");
    EXPECT_EQ(nlohmann::json::parse(prefs["p"].get<std::string>())["gameCount"], 1);

    auto replay = testing_support::RunGame({"--headless", "--replay", record.string(), "--seconds", "120",
                                            "--data-dir", (dir.path() / "replayed").string()});
    ASSERT_EQ(replay.exitCode, 0) << replay.err;
    std::vector<std::string> exitLines;
    for (const auto& line : replay.OutLines())
        if (line.rfind("ExitApp", 0) == 0 || line.rfind("ExitCallback", 0) == 0) exitLines.push_back(line);
    EXPECT_EQ(exitLines, (std::vector<std::string>{"ExitApp ...", "ExitApp ... done", "ExitCallback onExit ...exitapp False",
                                                   "ExitApp ...", "ExitApp ... done",
                                                   "ExitCallback onExit ...exitapp True"}))
        << replay.out;
    auto videos = [](const std::string& out) {
        size_t n = 0;
        for (size_t at = out.find("showInterVideoAd ..."); at != std::string::npos; at = out.find("showInterVideoAd ...", at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(videos(replay.out), videos(game.output())) << "the replay did not quit where the player did";
}

TEST_F(RealWindow, TheWindowShowsTheOffscreenPictureLetterboxedAndRemembersItsShape) {
    auto offscreenShot = dir.path() / "offscreen.png";
    auto offscreen = testing_support::RunGame({"--headless", "--scene", "scenes/RenderDemo.json", "--seconds", "1",
                                               "--data-dir", (dir.path() / "headless").string(), "--screenshot",
                                               offscreenShot.string()});
    ASSERT_EQ(offscreen.exitCode, 0) << offscreen.err;
    auto expected = engine::LoadImageFile(offscreenShot);
    ASSERT_TRUE(expected);

    // The window at the offscreen frame's size, so the pictures compare pixel for pixel.
    Child game = StartGame({"--scene", "scenes/RenderDemo.json", "--window", "1080x1920", "--seconds", "60"});
    ASSERT_TRUE(game.WaitFor("Window: 1080x1920, windowed", 30)) << game.output() << Errors();
    ::Window window = server->FindWindow("Forgeland", game, 10);
    ASSERT_NE(window, 0u);
    engine::RgbaImage seen = server->SettledPicture(window, game, 20);
    ASSERT_EQ(seen.width, expected->width);
    ASSERT_EQ(seen.height, expected->height);
    double differing = testing_support::DifferingFraction(seen, *expected, 16, kColourChannels);
    if (differing >= 0.01) engine::WritePng(seen, dir.path() / "window.png");
    EXPECT_LT(differing, 0.01) << "the window's picture differs from the offscreen one";

    // Resized by the player to a wider shape: the portrait picture stays whole, in the
    // middle, between bars. (This X server has no window manager, so the test resizes
    // the window itself; for the same reason fullscreen changes no size here.)
    // (Moved to the corner too: a window partly off the screen cannot be read back.)
    XMoveResizeWindow(server->display(), window, 0, 0, 1200, 1600);
    XFlush(server->display());
    engine::RgbaImage wide;
    for (auto until = After(20); wide.width != 1200 && SteadyClock::now() < until;)
        wide = server->SettledPicture(window, game, 5);
    ASSERT_EQ(wide.width, 1200);
    ASSERT_EQ(wide.height, 1600);
    const int bar = (1200 - 1600 * 9 / 16) / 2;  // a frame of 900 x 1600, bars of 150
    glm::u8vec4 barColour = wide.At(bar / 2, 800);
    for (int y : {10, 800, 1590}) {
        EXPECT_EQ(wide.At(bar / 2, y), barColour) << "left bar at " << y;
        EXPECT_EQ(wide.At(1200 - bar / 2, y), barColour) << "right bar at " << y;
    }
    glm::u8vec4 sky = expected->At(540, 20);
    EXPECT_NE(barColour, sky);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(wide.At(600, 15)[c], sky[c], 16) << "the picture is not in the middle";
    EXPECT_NE(wide.At(bar + 4, 15), barColour) << "the picture does not reach the bar";

    // Resized to a phone's shape, 9:19.5: the frame takes it and fills the window, sky to
    // its top row and picture to its bottom one, no bars.
    XMoveResizeWindow(server->display(), window, 0, 0, 720, 1560);
    XFlush(server->display());
    engine::RgbaImage tall;
    for (auto until = After(20); tall.width != 720 && SteadyClock::now() < until;)
        tall = server->SettledPicture(window, game, 5);
    ASSERT_EQ(tall.width, 720);
    ASSERT_EQ(tall.height, 1560);
    for (int x : {1, 360, 718}) {
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(tall.At(x, 1)[c], sky[c], 16) << "no sky in the top row at x " << x;
        EXPECT_NE(tall.At(x, 1558), barColour) << "a bar at the foot, x " << x;
    }

    server->Key(XK_F11, true);
    server->Key(XK_F11, false);
    EXPECT_TRUE(game.WaitFor("Window: fullscreen", 10)) << game.output() << Errors();
    EXPECT_EQ(game.Stop(20), 0) << Errors();

    // Left in fullscreen: remembered so, with the windowed size to come back to.
    auto prefs = testing_support::ReadJson(dir.path() / "data" / "prefs.json");
    EXPECT_EQ(prefs["fullscreen"], 1);
    EXPECT_EQ(prefs["windowWidth"], 720);
    EXPECT_EQ(prefs["windowHeight"], 1560);
}

#else

TEST(RealWindow, NeedsXTest) {
    GTEST_SKIP() << "built without the X11 and XTEST headers (scripts/setup.sh installs libxtst-dev): "
                    "the game was NOT tested in a real window";
}

#endif

}  // namespace
