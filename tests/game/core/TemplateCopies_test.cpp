// Copies of every shipped template (and of one object holding a component of every
// registered type) are their originals field by field: the same objects, flags and
// components in the same order, every field value equal, and every reference into the
// hierarchy pointing at the copy's own counterpart rather than back into the template.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/EngineTypes.h"
#include "engine/assets/AssetDatabase.h"
#include "engine/assets/Template.h"
#include "engine/core/EventList.h"
#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/loop/Engine.h"
#include "game/registry.h"

namespace {

namespace fs = std::filesystem;

// Every part of a hierarchy (objects and components, depth first) by position, so a
// reference can be written as "part 12" in both the original and its copy.
void NumberParts(const engine::GameObject& o, std::map<const engine::Object*, size_t>& parts) {
    parts.emplace(&o, parts.size());
    for (auto& c : o.components()) parts.emplace(c.get(), parts.size());
    for (auto& child : o.children()) NumberParts(*child, parts);
}

// Writes each field as one line: its name and value, references as a part number (or the
// address of a target outside the hierarchy), lists with their size.
class FieldLines final : public engine::FieldVisitor {
public:
    FieldLines(std::vector<std::string>& out, const std::map<const engine::Object*, size_t>& parts)
        : out_(out), parts_(parts) {}
    void Visit(const char* n, bool& v) override { Line(n) << v; }
    void Visit(const char* n, int& v) override { Line(n) << v; }
    void Visit(const char* n, float& v) override { Line(n) << v; }
    void Visit(const char* n, std::string& v) override { Line(n) << '"' << v << '"'; }
    void Visit(const char* n, glm::vec2& v) override { Line(n) << v.x << ',' << v.y; }
    void Visit(const char* n, glm::vec3& v) override { Line(n) << v.x << ',' << v.y << ',' << v.z; }
    void Visit(const char* n, glm::quat& v) override { Line(n) << v.w << ',' << v.x << ',' << v.y << ',' << v.z; }
    void Visit(const char* n, engine::Color& v) override { Line(n) << v.r << ',' << v.g << ',' << v.b << ',' << v.a; }
    void VisitEnum(const char* n, int& v, const engine::EnumNames*) override { Line(n) << "enum " << v; }
    void Visit(const char* n, engine::RefField& v) override {
        Target(Line(n) << v.TypeName() << ' ', v.IsAlive() ? v.Target() : nullptr);
    }
    void Visit(const char* n, engine::AssetField& v) override { Line(n) << "asset " << v.Path(); }
    void Visit(const char* n, engine::ListField& v) override {
        Line(n) << "list of " << v.Size();
        for (size_t i = 0; i < v.Size(); ++i) v.VisitElement(i, n, *this);
    }
    void Visit(const char* n, engine::RecordField& v) override {
        Line(n) << "record";
        v.VisitFields(*this);
    }
    void Visit(const char* n, engine::EventList& v) override {
        Line(n) << "event of " << v.listeners.size();
        for (auto& l : v.listeners) Target(Line(n) << l.component << '.' << l.operation << ' ', l.target.Get());
    }

private:
    std::ostringstream& Line(const char* name) {
        Flush();
        line_ << name << ": ";
        return line_;
    }
    void Target(std::ostream& s, const engine::Object* target) {
        if (!target) s << "none";
        else if (auto it = parts_.find(target); it != parts_.end()) s << "part " << it->second;
        else s << "outside " << target;
    }

public:
    void Flush() {
        if (!line_.str().empty()) out_.push_back(line_.str());
        line_.str("");
    }

private:
    std::vector<std::string>& out_;
    const std::map<const engine::Object*, size_t>& parts_;
    std::ostringstream line_;
};

void Describe(const engine::GameObject& o, const std::map<const engine::Object*, size_t>& parts,
              std::vector<std::string>& out) {
    out.push_back("object " + o.name() + " tag " + o.tag() + (o.activeSelf() ? "" : " inactive"));
    for (auto& c : o.components()) {
        std::string line = "component " + c->TypeName();
        if (c->IsBehaviour()) line += static_cast<const engine::Behaviour&>(*c).enabled() ? "" : " disabled";
        out.push_back(line);
        FieldLines fields(out, parts);
        c->Fields(fields);
        fields.Flush();
    }
    for (auto& child : o.children()) Describe(*child, parts, out);
}

std::vector<std::string> Describe(const engine::GameObject& root) {
    std::map<const engine::Object*, size_t> parts;
    NumberParts(root, parts);
    std::vector<std::string> out;
    Describe(root, parts, out);
    return out;
}

// The first line where two descriptions differ, for a readable failure.
std::string FirstDifference(const std::vector<std::string>& a, const std::vector<std::string>& b) {
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        if (a[i] != b[i]) return "line " + std::to_string(i) + ": '" + a[i] + "' against '" + b[i] + "'";
    return a.size() == b.size() ? "" : "lengths " + std::to_string(a.size()) + " and " + std::to_string(b.size());
}

class TemplateCopies : public ::testing::Test {
protected:
    TemplateCopies() : savedRoot_(engine::AssetDatabase::Root()) {
        engine::RegisterEngineTypes();
        game::RegisterGameTypes();
        engine::AssetDatabase::SetRoot(FORGELAND_SOURCE_ASSETS);
        eng_.world().CreateScene("Main");
    }
    ~TemplateCopies() override {
        engine::AssetDatabase::Clear();
        engine::AssetDatabase::SetRoot(savedRoot_);
    }

    // A copy from the template's kept plan and a one-off copy both match the original.
    static void ExpectCopiesMatch(const engine::Template& tmpl) {
        const auto original = Describe(tmpl.root());
        ASSERT_GT(original.size(), 1u);
        for (int round = 0; round < 2; ++round) {  // the second copy reuses the plan
            auto planned = tmpl.CloneDetached();
            const auto copy = Describe(*planned);
            EXPECT_EQ(original, copy) << "from the template's plan, copy " << round << ", "
                                      << FirstDifference(original, copy);
        }
        auto oneOff = engine::CloneDetached(tmpl.root());
        const auto copy = Describe(*oneOff);
        EXPECT_EQ(original, copy) << "one-off copy, " << FirstDifference(original, copy);
    }

    engine::Engine eng_;
    fs::path savedRoot_;
};

TEST_F(TemplateCopies, EveryShippedTemplateCopiesFieldByField) {
    const fs::path assets = FORGELAND_SOURCE_ASSETS;
    std::vector<std::string> files;
    for (auto& e : fs::recursive_directory_iterator(assets / "templates"))
        if (e.is_regular_file() && e.path().extension() == ".json")
            files.push_back(fs::relative(e.path(), assets).generic_string());
    for (auto& e : fs::directory_iterator(assets / "levels"))
        if (e.path().filename().string().rfind("Level", 0) == 0 && e.path().extension() == ".json" &&
            e.path().filename() != "Levels.json")
            files.push_back(fs::relative(e.path(), assets).generic_string());
    std::sort(files.begin(), files.end());
    ASSERT_GE(files.size(), 6u + 10u) << "the shipped templates were not found";

    std::map<std::string, int> typesSeen;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        std::string error;
        auto tmpl = engine::AssetDatabase::Load<engine::Template>(file, error);
        ASSERT_TRUE(tmpl) << error;
        ExpectCopiesMatch(*tmpl);
        for (const std::string& line : Describe(tmpl->root()))
            if (line.rfind("component ", 0) == 0) ++typesSeen[line];
    }
    EXPECT_GT(typesSeen.size(), 20u) << "the templates hold fewer component types than expected";
}

// Types no shipped file holds are copied too: one object with a component of each.
TEST_F(TemplateCopies, EveryRegisteredTypeCopiesFieldByField) {
    auto root = std::make_unique<engine::GameObject>("Everything");
    size_t added = 0;
    for (const engine::ComponentType* type : engine::TypeRegistry::Global().Types()) {
        if (!type->create || type->type == typeid(engine::Transform)) continue;
        auto holder = std::make_unique<engine::GameObject>(type->name);
        holder->AttachDetached(type->create());
        root->AdoptDetached(std::move(holder));
        ++added;
    }
    ASSERT_GT(added, 50u);
    engine::Template tmpl(std::move(root));
    ExpectCopiesMatch(tmpl);
}

}  // namespace
