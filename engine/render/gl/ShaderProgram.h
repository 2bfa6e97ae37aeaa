#pragma once
// ShaderProgram: compiles and links a vertex and fragment shader pair (GLSL ES 3.00).
// Needs a current context.
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class ShaderProgram {
public:
    // Returns null after logging the driver's message, prefixed by `name`, on failure.
    static std::unique_ptr<ShaderProgram> Create(std::string_view name, const char* vertexSource,
                                                 const char* fragmentSource);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    void Use() const;
    // -1 when the uniform does not exist or was optimised away; GL ignores writes to -1.
    int Uniform(const char* name) const;

private:
    explicit ShaderProgram(unsigned program) : program_(program) {}
    unsigned program_ = 0;
};

}  // namespace engine
