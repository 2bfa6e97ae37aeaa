// InlineFunction: keeps lambdas that hold a few references inside itself, calls what it
// holds, moves it along and destroys it exactly once, and behaves as std::function does
// when empty.
#include "engine/tasks/InlineFunction.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace {

using engine::InlineFunction;

// Counts the live copies of itself, so a test sees every destruction.
struct Counted {
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    explicit Counted(std::shared_ptr<int> a) : alive(std::move(a)) { ++*alive; }
    Counted(const Counted& o) : alive(o.alive) { ++*alive; }
    Counted(Counted&& o) noexcept : alive(o.alive) { ++*alive; }
    ~Counted() { --*alive; }
};

TEST(InlineFunction, HoldsSmallAndLargeCallablesAndDestroysEachOnce) {
    auto alive = std::make_shared<int>(0);
    {
        // Small: three references' worth, as a tween setter holding Refs is.
        Counted small(alive);
        std::array<char, 40> pad{};
        InlineFunction<int(int)> a = [small, pad](int x) { return x + static_cast<int>(pad.size()); };
        // Past the inline room: on the heap, as std::function would put it.
        std::array<char, 200> big{};
        big[7] = 2;
        InlineFunction<int(int)> b = [small, big](int x) { return x * big[7]; };
        EXPECT_EQ(*alive, 3);
        EXPECT_EQ(a(2), 42);
        EXPECT_EQ(b(21), 42);

        InlineFunction<int(int)> moved = std::move(a);
        EXPECT_FALSE(a);
        EXPECT_EQ(moved(0), 40);
        EXPECT_EQ(*alive, 3) << "a move hands the callable over, no copy left behind";
        b = std::move(moved);
        EXPECT_EQ(*alive, 2) << "assignment destroys what it replaces";
        EXPECT_EQ(b(1), 41);
        b = nullptr;
        EXPECT_EQ(*alive, 1);
    }
    EXPECT_EQ(*alive, 0);
}

TEST(InlineFunction, EmptyOnesReadFalseAndThrowWhenCalledAsStdFunctionDoes) {
    const std::function<void()> none;
    void (*nothing)() = nullptr;
    const InlineFunction<void()> cases[] = {InlineFunction<void()>(), InlineFunction<void()>(nullptr),
                                             InlineFunction<void()>(none), InlineFunction<void()>(nothing)};
    for (const auto& f : cases) {
        EXPECT_FALSE(f);
        EXPECT_THROW(f(), std::bad_function_call);
    }
    std::string out;
    const std::function<void(const std::string&)> given = [&out](const std::string& s) { out += s; };
    InlineFunction<void(const std::string&)> wrapped = given;
    wrapped("made from a std::function");
    EXPECT_EQ(out, "made from a std::function");
}

}  // namespace
