/*
 * Checks the value type that carries arguments between C++ and Java: which kind a C++ value turns
 * into, how it is described as text, and how ArgAt reads one back by position and type. JavaObject
 * is compared by reference.
 */
#include "engine/java/JavaValue.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/java/JavaProxy.h"

namespace engine::java {
namespace {

TEST(JavaValue, DescribesEachKindAndConvertsLiteralsToTheirJavaKind) {
    auto proxy = std::make_shared<JavaProxy>("com.example.Listener");
    // The int only supplies a pointer to hold; its value is not used, and the description comes
    // from the class name.
    JavaObject object(std::make_shared<int>(0), "com.example.Thing");
    struct Case {
        JavaValue value;
        std::string text;
    };
    // A string literal must become a Java string, not a boolean (pointer-to-bool conversion).
    const Case cases[] = {
        {nullptr, "null"},
        {true, "true"},
        {-7, "-7"},
        {2.5, "2.5"},
        {"coins", "\"coins\""},
        {std::string(), "\"\""},
        {object, "com.example.Thing"},
        {JavaObject(), "null"},
        {proxy, "proxy com.example.Listener"},
        {std::shared_ptr<JavaProxy>(), "null"},
    };
    for (const auto& c : cases) EXPECT_EQ(Describe(c.value), c.text);
    EXPECT_TRUE(std::holds_alternative<std::string>(JavaValue("coins")));
    // An int literal stays a Java int now that doubles are values too.
    EXPECT_TRUE(std::holds_alternative<std::int32_t>(JavaValue(5)));
    // Arguments are joined with a comma and a space, each described as above, and an empty list
    // gives empty text.
    EXPECT_EQ(DescribeArgs({object, "x", 3}), "com.example.Thing, \"x\", 3");
    EXPECT_EQ(DescribeArgs({}), "");
}

TEST(JavaValue, ArgAtReadsOnlyAnArgumentOfTheAskedKind) {
    const std::vector<JavaValue> args = {std::string("s"), true};
    // Must pass before the next line reads through the pointer.
    ASSERT_NE(ArgAt<std::string>(args, 0), nullptr);
    EXPECT_EQ(*ArgAt<std::string>(args, 0), "s");
    EXPECT_EQ(ArgAt<bool>(args, 0), nullptr);  // wrong kind
    ASSERT_NE(ArgAt<bool>(args, 1), nullptr);
    EXPECT_TRUE(*ArgAt<bool>(args, 1));
    EXPECT_EQ(ArgAt<bool>(args, 2), nullptr);  // past the end
}

TEST(JavaObject, CopiesOfOneReferenceAreEqualAndDefaultIsNull) {
    JavaObject a(std::make_shared<int>(0), "com.example.Thing");
    JavaObject copy = a;
    // Same content and class name but a separate allocation, so it must not equal the first.
    JavaObject other(std::make_shared<int>(0), "com.example.Thing");
    EXPECT_TRUE(a == copy);
    EXPECT_FALSE(a == other);
    EXPECT_TRUE(JavaObject().IsNull());
    EXPECT_FALSE(a.IsNull());
}

}  // namespace
}  // namespace engine::java
