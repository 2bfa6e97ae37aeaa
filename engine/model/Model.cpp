/*
 * Turns the bytes of a .gltf or .glb file into an engine Model, or into a list of errors.
 * LoadFile, Check and LoadAsset all end in FromBytes, which refuses oversized or deeply nested
 * input, has tinygltf parse the rest through file callbacks bound to the model's folder, and hands
 * the parsed result to ModelReader. The reader takes meshes, skins, nodes and clips in that order,
 * because nodes are checked against the meshes and skins already built. Errors gather in one
 * shared list, so a single load can report several, and a model comes back only if none were
 * added.
 */
#include "engine/model/Model.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string_view>
#include <tuple>

#include <tiny_gltf.h>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "engine/assets/AssetDatabase.h"
#include "engine/io/JsonParse.h"

namespace engine {
namespace {

// Builds the place names used in errors: Index("accessors", 3) gives "accessors[3]". A caller that
// passes ".primitives" and puts the result after a mesh's name gets "meshes[0].primitives[2]".
std::string Index(const char* list, size_t i) { return std::string(list) + "[" + std::to_string(i) + "]"; }

// glTF colours are linear; the renderer shades the values scene files give as they are, so
// a model's colours are turned into that space once, here: "#3a6fd8" on a model and on a
// MeshRenderer then look the same.
float LinearToShade(float c) {
    // Factors and vertex colours may lie above 1 or below 0. The clamp keeps the result within
    // 0..1, so that the conversion to a byte in ToBytes cannot go out of range.
    c = std::clamp(c, 0.0f, 1.0f);
    // The sRGB curve: a straight line near black, a power above it. Linear 0.5 becomes about
    // 0.7354, which ToBytes stores as 188.
    return c <= 0.0031308f ? c * 12.92f : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}
// Alpha is coverage and not a colour, so it is clamped but does not go through the curve: an alpha
// of 0.2 is stored as 51, while a red of 0.2 would come out brighter.
glm::u8vec4 ToBytes(glm::vec4 linear) {
    glm::vec4 shade(LinearToShade(linear.r), LinearToShade(linear.g), LinearToShade(linear.b),
                    std::clamp(linear.a, 0.0f, 1.0f));
    return glm::u8vec4(glm::round(shade * 255.0f));
}

// Reads what a glTF file's buffers hold through its accessors, checking every bound first.
struct Accessor {
    const unsigned char* data = nullptr;  // null: all zeros (an accessor with no buffer view)
    // Bytes from the start of one element to the start of the next. It is larger than the element
    // itself when attributes are interleaved in one buffer view.
    size_t stride = 0;
    // Float and Uint do not compare `i` with this; callers must keep i < count.
    // ModelReader::Access has checked the buffer for exactly this many elements.
    size_t count = 0;
    int componentType = 0;
    int components = 0;
    bool normalized = false;

    // Component `c` of element `i` as a float; normalized integers map to 0..1 or -1..1.
    float Float(size_t i, int c) const {
        if (!data) return 0.0f;
        const unsigned char* p = data + i * stride;
        switch (componentType) {
            case TINYGLTF_COMPONENT_TYPE_FLOAT: return Read<float>(p, c);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return Scale(Read<uint8_t>(p, c), 255.0f);
            // Signed bytes reach one step further down than up: a normalized -128 gives -128 / 127
            // = -1.008, so the result is held at -1. Shorts below have the same case at -32768.
            case TINYGLTF_COMPONENT_TYPE_BYTE: return std::max(Scale(Read<int8_t>(p, c), 127.0f), -1.0f);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return Scale(Read<uint16_t>(p, c), 65535.0f);
            case TINYGLTF_COMPONENT_TYPE_SHORT: return std::max(Scale(Read<int16_t>(p, c), 32767.0f), -1.0f);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: return float(Read<uint32_t>(p, c));
        }
        return 0.0f;
    }
    // Component `c` of element `i` of an integer accessor.
    uint32_t Uint(size_t i, int c) const {
        if (!data) return 0;
        const unsigned char* p = data + i * stride;
        switch (componentType) {
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return Read<uint8_t>(p, c);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return Read<uint16_t>(p, c);
            case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: return Read<uint32_t>(p, c);
        }
        return 0;
    }

private:
    // The components of one element lie side by side, so component `c` starts c * sizeof(T) bytes
    // in. The bytes are taken as they stand, which relies on the host being little-endian like
    // glTF data.
    template <class T>
    static T Read(const unsigned char* p, int c) {
        T v;
        std::memcpy(&v, p + size_t(c) * sizeof(T), sizeof(T));  // glTF data need not be aligned
        return v;
    }
    // An unsigned byte of 128 reads as 0.502 when normalized and as 128 when not.
    float Scale(float v, float max) const { return normalized ? v / max : v; }
};

const char* TypeName(int type) {
    switch (type) {
        case TINYGLTF_TYPE_SCALAR: return "SCALAR";
        case TINYGLTF_TYPE_VEC2: return "VEC2";
        case TINYGLTF_TYPE_VEC3: return "VEC3";
        case TINYGLTF_TYPE_VEC4: return "VEC4";
        case TINYGLTF_TYPE_MAT2: return "MAT2";
        case TINYGLTF_TYPE_MAT3: return "MAT3";
        case TINYGLTF_TYPE_MAT4: return "MAT4";
    }
    return "an unknown type";
}

const char* ComponentName(int componentType) {
    switch (componentType) {
        case TINYGLTF_COMPONENT_TYPE_BYTE: return "byte";
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE: return "unsigned byte";
        case TINYGLTF_COMPONENT_TYPE_SHORT: return "short";
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT: return "unsigned short";
        case TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT: return "unsigned int";
        case TINYGLTF_COMPONENT_TYPE_FLOAT: return "float";
    }
    return "an unknown component type";
}

// What one use of an accessor accepts: its types and component types, and whether integer
// components must be normalized (colours, weights) or must not be (indices, joints).
struct AccessorUse {
    std::vector<int> types;
    std::vector<int> componentTypes;
    // Float accessors pass whatever this says; Access applies it to integer components alone. Any
    // is what a use gets when it names no third value, as the float-only uses do.
    enum class Ints { Any, Normalized, Plain } ints = Ints::Any;
};

const int kFloat = TINYGLTF_COMPONENT_TYPE_FLOAT;
const int kUbyte = TINYGLTF_COMPONENT_TYPE_UNSIGNED_BYTE;
const int kUshort = TINYGLTF_COMPONENT_TYPE_UNSIGNED_SHORT;
const int kUint = TINYGLTF_COMPONENT_TYPE_UNSIGNED_INT;
const int kByte = TINYGLTF_COMPONENT_TYPE_BYTE;
const int kShort = TINYGLTF_COMPONENT_TYPE_SHORT;

}  // namespace

// Turns a parsed glTF file into a Model, collecting every error with its place in the file.
class ModelReader {
public:
    // Keeps references to the parsed file and to the error list, so both must outlive the reader.
    // The label is copied and goes into each error the reader adds.
    ModelReader(const tinygltf::Model& g, std::string label, LoadErrors& errors)
        : g_(g), label_(std::move(label)), errors_(errors) {}

    std::shared_ptr<Model> Read() {
        // The caller's list may already hold errors from elsewhere. Comparing with the size at the
        // start makes only this reader's own errors refuse the model.
        const size_t before = errors_.size();
        for (const std::string& extension : g_.extensionsRequired)
            Error("extensionsRequired", "the file requires the extension " + extension + ", which is not supported");
        // Stops before anything is read: data that depends on an unsupported extension would only
        // give follow-on errors that hide the real cause.
        if (errors_.size() > before) return nullptr;
        // The steps below fill this one model and go on after an error, so that one load reports
        // problems from meshes, skins, nodes and clips together. ReadNodes looks into meshes_,
        // maxJoint_ and skins_, so it must come after ReadMeshes and ReadSkins.
        model_ = std::make_shared<Model>();
        ReadMeshes();
        ReadSkins();
        ReadNodes();
        ReadClips();
        if (errors_.size() > before) return nullptr;
        return model_;
    }

private:
    void Error(const std::string& field, const std::string& message) {
        errors_.push_back(LoadError{label_, "", "", field, message});
    }

    // The accessor at `index` for the use at `where`; false after one error.
    bool Access(int index, const std::string& where, const AccessorUse& use, Accessor& out) {
        // The index comes straight from the file. The sign is tested before the cast, since -1 as
        // a size_t would be a huge number.
        if (index < 0 || size_t(index) >= g_.accessors.size()) {
            Error(where, "names accessor " + std::to_string(index) + ", which does not exist");
            return false;
        }
        const tinygltf::Accessor& a = g_.accessors[size_t(index)];
        const std::string at = Index("accessors", size_t(index));
        if (a.sparse.isSparse) {
            Error(at, "sparse accessors are not supported");
            return false;
        }
        // The type test comes before the component count is worked out further down, so
        // GetNumComponentsInType is only asked about types that the use has listed.
        if (std::find(use.types.begin(), use.types.end(), a.type) == use.types.end()) {
            std::string want;
            for (int t : use.types) want += std::string(want.empty() ? "" : " or ") + TypeName(t);
            Error(at, std::string("is ") + TypeName(a.type) + " where " + where + " needs " + want);
            return false;
        }
        // Integer values are meaningless to a use that expects the other kind: a plain byte 255 as
        // a weight would be 255 and not 1, and a normalized joint number would be a fraction. Both
        // are refused here, so later code need not ask.
        const bool integer = a.componentType != kFloat;
        if (std::find(use.componentTypes.begin(), use.componentTypes.end(), a.componentType) ==
                use.componentTypes.end() ||
            (integer && use.ints == AccessorUse::Ints::Normalized && !a.normalized) ||
            (integer && use.ints == AccessorUse::Ints::Plain && a.normalized)) {
            Error(at, std::string("holds ") + (a.normalized ? "normalized " : "") + ComponentName(a.componentType) +
                          " values, which " + where + " cannot use");
            return false;
        }
        // Later code counts on at least one element: a mesh has vertices to take bounds from, and
        // a channel's times.back() exists.
        if (a.count == 0) {
            Error(at, "holds no elements");
            return false;
        }
        // From here `out` is filled step by step, and `data` is set only after the last bounds
        // check. A caller that gets false must not read from it.
        out = Accessor{};
        out.count = a.count;
        out.componentType = a.componentType;
        out.components = tinygltf::GetNumComponentsInType(uint32_t(a.type));
        out.normalized = a.normalized;
        const size_t element = size_t(tinygltf::GetComponentSizeInBytes(uint32_t(a.componentType))) *
                               size_t(out.components);
        if (a.bufferView < 0) return true;  // no data: zeros, as glTF says
        if (size_t(a.bufferView) >= g_.bufferViews.size()) {
            Error(at, "names buffer view " + std::to_string(a.bufferView) + ", which does not exist");
            return false;
        }
        const tinygltf::BufferView& v = g_.bufferViews[size_t(a.bufferView)];
        const std::string viewAt = Index("bufferViews", size_t(a.bufferView));
        if (v.buffer < 0 || size_t(v.buffer) >= g_.buffers.size()) {
            Error(viewAt, "names buffer " + std::to_string(v.buffer) + ", which does not exist");
            return false;
        }
        const tinygltf::Buffer& b = g_.buffers[size_t(v.buffer)];
        // Written as a subtraction, with the offset tested first, because byteOffset + byteLength
        // could wrap around for huge values in the file.
        if (b.data.size() < v.byteOffset || b.data.size() - v.byteOffset < v.byteLength) {
            Error(viewAt, "reaches past the end of buffer " + std::to_string(v.buffer) + " (" +
                              std::to_string(b.data.size()) + " bytes" +
                              (b.data.empty() ? ": the buffer is missing" : "") + ")");
            return false;
        }
        // A stride of 0 means tightly packed, so the element size is used: 12 bytes for a VEC3 of
        // floats. Being at least one element, the stride is also never 0 in the division below.
        out.stride = v.byteStride ? v.byteStride : element;
        if (out.stride < element) {
            Error(viewAt, "has a byte stride of " + std::to_string(v.byteStride) + ", less than one element of " +
                              at + " (" + std::to_string(element) + " bytes)");
            return false;
        }
        // The last element's end, computed so that no huge count can wrap around.
        const size_t room = v.byteLength;
        // The last element needs only its own bytes and not a whole stride. With 36 bytes of room,
        // offset 0, and element and stride both 12, (36 - 12) / 12 = 2 strides fit after the first
        // element: count 3 passes and count 4 does not. The first two tests keep the subtractions
        // from wrapping.
        if (a.byteOffset > room || (room - a.byteOffset) < element ||
            (a.count - 1) > (room - a.byteOffset - element) / out.stride) {
            Error(at, "reaches past the end of buffer view " + std::to_string(a.bufferView) + " (" +
                          std::to_string(a.count) + " elements from byte " + std::to_string(a.byteOffset) + ", " +
                          std::to_string(room) + " bytes in the view)");
            return false;
        }
        out.data = b.data.data() + v.byteOffset + a.byteOffset;
        // Infinities and NaN are refused once here, so positions, normals, weights, matrices and
        // key values can be used without further tests. Integer components cannot hold either.
        if (a.componentType == kFloat)
            for (size_t i = 0; i < out.count; ++i)
                for (int c = 0; c < out.components; ++c)
                    if (!std::isfinite(out.Float(i, c))) {
                        Error(at, "element " + std::to_string(i) + " is not a finite number");
                        return false;
                    }
        return true;
    }

    // ---- meshes ----

    struct MaterialLook {
        // The material's factor, kept linear because ReadMesh multiplies it with vertex colours
        // before ToBytes applies the curve.
        glm::vec4 colour{1.0f};  // linear
        int texture = -1;        // into the mesh's textures, once added
        int image = -1;          // the file's image
        bool doubleSided = false;
        // These stay true when a texture names no sampler, since repeating is glTF's default.
        bool repeatS = true, repeatT = true;
    };

    // Fills `look` from one material: its base colour, sidedness, and the image and wrapping of
    // its base colour texture. On false one error has been added and `look` may be half filled.
    // The result names an image of the file; ReadMesh turns that into a texture of the mesh.
    bool Material(int index, const std::string& where, MaterialLook& look) {
        look = MaterialLook{};
        if (index < 0) return true;  // glTF's default material: white, one-sided
        if (size_t(index) >= g_.materials.size()) {
            Error(where, "names material " + std::to_string(index) + ", which does not exist");
            return false;
        }
        const tinygltf::Material& m = g_.materials[size_t(index)];
        const std::string at = Index("materials", size_t(index));
        const auto& f = m.pbrMetallicRoughness.baseColorFactor;
        if (f.size() == 4) look.colour = glm::vec4(float(f[0]), float(f[1]), float(f[2]), float(f[3]));
        look.doubleSided = m.doubleSided;
        const tinygltf::TextureInfo& t = m.pbrMetallicRoughness.baseColorTexture;
        // No texture is a normal case: the look keeps image -1 and the factor alone gives the
        // colour.
        if (t.index < 0) return true;
        if (size_t(t.index) >= g_.textures.size()) {
            Error(at + ".pbrMetallicRoughness.baseColorTexture", "names texture " + std::to_string(t.index) +
                                                                     ", which does not exist");
            return false;
        }
        // A mesh vertex has one uv, which ReadMesh fills from TEXCOORD_0, so a texture that uses
        // another set would be drawn with the wrong coordinates.
        if (t.texCoord != 0) {
            Error(at + ".pbrMetallicRoughness.baseColorTexture",
                  "uses TEXCOORD_" + std::to_string(t.texCoord) + "; only TEXCOORD_0 is supported");
            return false;
        }
        const tinygltf::Texture& texture = g_.textures[size_t(t.index)];
        const std::string textureAt = Index("textures", size_t(t.index));
        if (texture.source < 0 || size_t(texture.source) >= g_.images.size()) {
            Error(textureAt, "has no image (an image in an extension is not supported)");
            return false;
        }
        const tinygltf::Image& image = g_.images[size_t(texture.source)];
        if (image.image.empty() || image.width <= 0 || image.height <= 0) {
            Error(Index("images", size_t(texture.source)), "could not be read");
            return false;
        }
        // MeshTexture is given the pixels as four bytes each, so the layout must match exactly: a
        // 2 x 2 image has to hold 16 bytes. A size that disagrees with the width and height would
        // make later reads run past the pixels.
        if (image.bits != 8 || image.component != 4 ||
            image.image.size() != size_t(image.width) * size_t(image.height) * 4) {
            Error(Index("images", size_t(texture.source)), "has " + std::to_string(image.bits) +
                                                               "-bit channels; only 8-bit images are supported");
            return false;
        }
        look.image = texture.source;
        if (texture.sampler >= 0 && size_t(texture.sampler) < g_.samplers.size()) {
            const tinygltf::Sampler& s = g_.samplers[size_t(texture.sampler)];
            // Anything but clamping counts as repeating, mirrored repeat included.
            look.repeatS = s.wrapS != TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE;
            look.repeatT = s.wrapT != TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE;
        }
        return true;
    }

    void ReadMeshes() {
        // Starts each mesh at -1, which stays for a mesh without joints. ReadMesh raises the entry
        // vertex by vertex, and ReadNodes compares it with the size of the skin.
        maxJoint_.assign(g_.meshes.size(), -1);
        for (size_t m = 0; m < g_.meshes.size(); ++m) {
            // An entry is added even for a broken mesh, so that a mesh number in the file is also
            // the index into meshes_ and maxJoint_.
            model_->meshes_.push_back(ReadMesh(m));  // null when broken: the model is refused
        }
    }

    // Reads the primitives one after another into shared vertex and index arrays, sorting
    // triangles by how they are drawn, then lays each group out as one Part. It stops at the first
    // primitive that cannot be used and returns null with at least one error added. Material
    // colours are baked into the vertices, so primitives that differ only in colour still share a
    // part.
    std::shared_ptr<MeshData> ReadMesh(size_t meshIndex) {
        const tinygltf::Mesh& gm = g_.meshes[meshIndex];
        const std::string meshAt = Index("meshes", meshIndex);
        if (gm.primitives.empty()) {
            Error(meshAt, "has no primitives");
            return nullptr;
        }
        auto mesh = std::make_shared<MeshData>();
        // Triangles by what they are drawn with, merged over the primitives.
        struct Key {
            int image;
            bool doubleSided;
            bool repeatS, repeatT;
            bool operator<(const Key& o) const {
                return std::tie(image, doubleSided, repeatS, repeatT) < std::tie(o.image, o.doubleSided, o.repeatS, o.repeatT);
            }
        };
        // The map finds the group of a key, while partOrder remembers when each key was first met.
        // Walking partOrder at the end keeps the parts in the order of the file, where the map
        // alone would sort them by image number.
        std::map<Key, std::vector<uint32_t>> parts;
        std::vector<Key> partOrder;
        int skinnedPrimitives = 0;
        for (size_t p = 0; p < gm.primitives.size(); ++p) {
            const tinygltf::Primitive& prim = gm.primitives[p];
            const std::string at = meshAt + Index(".primitives", p);
            // tinygltf leaves the mode at -1 when a primitive names none, and glTF's default is
            // triangles.
            if (prim.mode != -1 && prim.mode != TINYGLTF_MODE_TRIANGLES) {
                Error(at + ".mode", "draws points, lines or strips (mode " + std::to_string(prim.mode) +
                                        "); only triangles are supported");
                return nullptr;
            }
            if (!prim.targets.empty()) {
                Error(at + ".targets", "morph targets are not supported");
                return nullptr;
            }
            // Gives the accessor number of a named attribute, or -1 if the primitive has none.
            auto attribute = [&](const char* name) {
                auto it = prim.attributes.find(name);
                return it == prim.attributes.end() ? -1 : it->second;
            };
            for (const char* extra : {"JOINTS_1", "WEIGHTS_1"})
                if (attribute(extra) >= 0) {
                    Error(at + ".attributes." + extra, "more than " + std::to_string(kMaxVertexWeights) +
                                                           " joint weights a vertex; at most " +
                                                           std::to_string(kMaxVertexWeights) + " are supported");
                    return nullptr;
                }
            Accessor position, normal, colour, uv, joints, weights;
            const std::string attrs = at + ".attributes.";
            if (attribute("POSITION") < 0) {
                Error(attrs + "POSITION", "is missing: a primitive needs positions");
                return nullptr;
            }
            // Positions set the vertex count that the other attributes, and the indices, are
            // checked against.
            if (!Access(attribute("POSITION"), attrs + "POSITION", {{TINYGLTF_TYPE_VEC3}, {kFloat}}, position))
                return nullptr;
            const size_t count = position.count;
            // Reads an attribute that may be absent: 0 when it is, 1 when `out` is ready, and -1
            // when an error has been added. The element count must match the positions, since the
            // vertex loop reads all attributes with the same `i`.
            auto optional = [&](const char* name, const AccessorUse& use, Accessor& out) -> int {
                const int index = attribute(name);
                if (index < 0) return 0;
                if (!Access(index, attrs + name, use, out)) return -1;
                if (out.count != count) {
                    Error(attrs + name, "has " + std::to_string(out.count) + " elements for " + std::to_string(count) +
                                            " positions");
                    return -1;
                }
                return 1;
            };
            const int hasNormal = optional("NORMAL", {{TINYGLTF_TYPE_VEC3}, {kFloat}}, normal);
            const int hasColour = optional("COLOR_0",
                                           {{TINYGLTF_TYPE_VEC3, TINYGLTF_TYPE_VEC4},
                                            {kFloat, kUbyte, kUshort}, AccessorUse::Ints::Normalized},
                                           colour);
            const int hasUv = optional("TEXCOORD_0", {{TINYGLTF_TYPE_VEC2}, {kFloat, kUbyte, kUshort},
                                                      AccessorUse::Ints::Normalized},
                                       uv);
            const int hasJoints =
                optional("JOINTS_0", {{TINYGLTF_TYPE_VEC4}, {kUbyte, kUshort}, AccessorUse::Ints::Plain}, joints);
            const int hasWeights = optional("WEIGHTS_0", {{TINYGLTF_TYPE_VEC4}, {kFloat, kUbyte, kUshort},
                                                          AccessorUse::Ints::Normalized},
                                            weights);
            // Tested only after all five reads, so one load reports each unusable attribute of
            // this primitive. From here on the flags are 0 or 1 and serve as booleans.
            if (hasNormal < 0 || hasColour < 0 || hasUv < 0 || hasJoints < 0 || hasWeights < 0) return nullptr;
            if (hasJoints != hasWeights) {
                Error(attrs + (hasJoints ? "WEIGHTS_0" : "JOINTS_0"), "is missing: JOINTS_0 and WEIGHTS_0 go together");
                return nullptr;
            }
            // Adds 1 for a primitive with joints. After the loop the total must be 0 or the number
            // of primitives, because `skinned` is one flag for the whole mesh.
            skinnedPrimitives += hasJoints;
            MaterialLook look;
            if (!Material(prim.material, at + ".material", look)) return nullptr;
            if (look.image >= 0 && !hasUv) {
                Error(attrs + "TEXCOORD_0", "is missing: the primitive's material has a texture");
                return nullptr;
            }

            // Holds vertex numbers counted from this primitive's own first vertex; the mesh's
            // numbering comes in only when they are added to a part.
            std::vector<uint32_t> indices;
            if (prim.indices >= 0) {
                Accessor ix;
                if (!Access(prim.indices, at + ".indices", {{TINYGLTF_TYPE_SCALAR}, {kUbyte, kUshort, kUint},
                                                            AccessorUse::Ints::Plain},
                            ix))
                    return nullptr;
                indices.resize(ix.count);
                for (size_t i = 0; i < ix.count; ++i) {
                    indices[i] = ix.Uint(i, 0);
                    // An index past the positions would read outside the vertex array in the flat
                    // shading step, or point into another primitive's vertices once `base` is
                    // added.
                    if (indices[i] >= count) {
                        Error(at + ".indices", "index " + std::to_string(indices[i]) + " (element " +
                                                   std::to_string(i) + ") is past the " + std::to_string(count) +
                                                   " vertices");
                        return nullptr;
                    }
                }
            } else {
                // Without indices the vertices are used in order, three to a triangle: six
                // positions give 0, 1, 2 and 3, 4, 5.
                indices.resize(count);
                for (size_t i = 0; i < count; ++i) indices[i] = uint32_t(i);
            }
            if (indices.size() % 3 != 0) {
                Error(at + (prim.indices >= 0 ? ".indices" : ".attributes.POSITION"),
                      "holds " + std::to_string(indices.size()) + " vertices of triangles, not a multiple of 3");
                return nullptr;
            }

            // Where this primitive's vertices begin in the mesh. The mesh's indices are 32 bits
            // wide, so the sum is tested before anything is copied.
            const size_t base = mesh->vertices.size();
            if (base + count > std::numeric_limits<uint32_t>::max()) {
                Error(meshAt, "has more vertices than one mesh may hold");
                return nullptr;
            }
            for (size_t i = 0; i < count; ++i) {
                MeshData::Vertex v;
                v.position = {position.Float(i, 0), position.Float(i, 1), position.Float(i, 2)};
                if (hasNormal) {
                    glm::vec3 n(normal.Float(i, 0), normal.Float(i, 1), normal.Float(i, 2));
                    // Normalizing a zero vector would divide by zero and give NaN, so a normal
                    // without length becomes straight up.
                    v.normal = glm::length(n) > 1e-12f ? glm::normalize(n) : glm::vec3(0, 1, 0);
                }
                // Factor and vertex colour are multiplied while both are linear: 0.5 * 0.5 = 0.25
                // is then stored as 137. Multiplying the curved values would give a different
                // shade. A VEC3 colour has no alpha and counts as opaque.
                glm::vec4 c = look.colour;
                if (hasColour)
                    c *= glm::vec4(colour.Float(i, 0), colour.Float(i, 1), colour.Float(i, 2),
                                   colour.components == 4 ? colour.Float(i, 3) : 1.0f);
                v.colour = ToBytes(c);
                if (hasUv) v.uv = {uv.Float(i, 0), uv.Float(i, 1)};
                if (hasJoints) {
                    glm::vec4 w(weights.Float(i, 0), weights.Float(i, 1), weights.Float(i, 2), weights.Float(i, 3));
                    const float sum = w.x + w.y + w.z + w.w;
                    // Written as a negated test so that a sum that is not a number fails as well.
                    // Requiring a real sum also guards the division below.
                    if (!(sum > 1e-6f) || glm::any(glm::lessThan(w, glm::vec4(0.0f)))) {
                        Error(attrs + "WEIGHTS_0", "vertex " + std::to_string(i) +
                                                       " has no joint weight (its weights must be positive and sum to 1)");
                        return nullptr;
                    }
                    // Scales the weights to sum to 1, as values stored in bytes or shorts are
                    // often slightly off: 0.5, 0.5, 0.5, 0.5 becomes 0.25 each.
                    v.weights = w / sum;
                    for (int k = 0; k < kMaxVertexWeights; ++k) {
                        // A slot without weight is given joint 0, whatever the file holds there.
                        // Such a leftover number can then neither cause an error nor raise
                        // maxJoint_ and make ReadNodes refuse a skin that fits.
                        const uint32_t joint = v.weights[k] > 0.0f ? joints.Uint(i, k) : 0;
                        if (joint >= uint32_t(kMaxSkinJoints)) {
                            Error(attrs + "JOINTS_0", "vertex " + std::to_string(i) + " follows joint " +
                                                          std::to_string(joint) + "; a skin has at most " +
                                                          std::to_string(kMaxSkinJoints) + " joints");
                            return nullptr;
                        }
                        // The joint is kept in one byte, so kMaxSkinJoints must not grow past 256
                        // unless the vertex field grows with it.
                        v.joints[k] = uint8_t(joint);
                        maxJoint_[meshIndex] = std::max(maxJoint_[meshIndex], int(joint));
                    }
                }
                mesh->vertices.push_back(v);
            }
            // Appends three new vertices per triangle behind the primitive's shared ones, then
            // removes the shared ones and moves the numbers down. With base 10, 4 shared vertices
            // and 2 triangles, the corners land at 14..19 and are noted as 4..9. Erasing 10..13
            // moves them to 10..15, and subtracting 4 gives 0..5, which `base` turns into 10..15
            // again.
            if (!hasNormal) {
                // glTF asks for flat shading: each triangle gets its own corners.
                std::vector<uint32_t> flat;
                for (size_t t = 0; t < indices.size(); t += 3) {
                    // Copies and not references: push_back below may move the vertex array, which
                    // would leave references into it dangling.
                    MeshData::Vertex corner[3] = {mesh->vertices[base + indices[t]], mesh->vertices[base + indices[t + 1]],
                                                  mesh->vertices[base + indices[t + 2]]};
                    glm::vec3 n = glm::cross(corner[1].position - corner[0].position, corner[2].position - corner[0].position);
                    // A triangle with no area has no direction of its own, so it takes straight
                    // up, as a zero normal does above.
                    n = glm::length(n) > 1e-12f ? glm::normalize(n) : glm::vec3(0, 1, 0);
                    for (MeshData::Vertex& c : corner) {
                        c.normal = n;
                        // Taken before the push, so it is the number the new vertex is about to
                        // get.
                        flat.push_back(uint32_t(mesh->vertices.size() - base));
                        mesh->vertices.push_back(c);
                    }
                }
                mesh->vertices.erase(mesh->vertices.begin() + long(base), mesh->vertices.begin() + long(base + count));
                for (uint32_t& i : flat) i -= uint32_t(count);
                indices = std::move(flat);
            }
            // Wrapping means nothing without an image, so it is set to false there, and untextured
            // primitives are told apart by sidedness alone.
            const Key key{look.image, look.doubleSided, look.image >= 0 && look.repeatS, look.image >= 0 && look.repeatT};
            auto [it, added] = parts.try_emplace(key);
            if (added) partOrder.push_back(key);
            // Turns the primitive's numbering into the mesh's: index 2 of a primitive that starts
            // at vertex 10 becomes 12.
            for (uint32_t i : indices) it->second.push_back(uint32_t(base) + i);
        }
        if (skinnedPrimitives != 0 && skinnedPrimitives != int(gm.primitives.size())) {
            Error(meshAt, "mixes skinned primitives (with JOINTS_0) and unskinned ones");
            return nullptr;
        }
        mesh->skinned = skinnedPrimitives > 0;
        std::map<int, int> textureOf;  // the file's image -> the mesh's texture
        for (const Key& key : partOrder) {
            MeshData::Part part;
            // The parts lie end to end in one index array. If the first part has 6 indices, it
            // covers 0..5 and the second starts at 6. This must be read before the part's own
            // indices are inserted below.
            part.firstIndex = uint32_t(mesh->indices.size());
            part.indexCount = uint32_t(parts[key].size());
            part.doubleSided = key.doubleSided;
            if (key.image >= 0) {
                auto [t, added] = textureOf.try_emplace(key.image, int(mesh->textures.size()));
                if (added) {
                    const tinygltf::Image& image = g_.images[size_t(key.image)];
                    mesh->textures.push_back(MeshTexture{image.width, image.height, image.image, key.repeatS, key.repeatT});
                }
                part.texture = t->second;
            }
            mesh->indices.insert(mesh->indices.end(), parts[key].begin(), parts[key].end());
            mesh->parts.push_back(part);
        }
        // Starts inside out, so the first vertex sets both corners. There is always one, since
        // Access refuses empty accessors and a mesh without primitives was turned away above. The
        // box covers the vertices as stored, before any skin moves them.
        mesh->boundsMin = glm::vec3(std::numeric_limits<float>::max());
        mesh->boundsMax = glm::vec3(std::numeric_limits<float>::lowest());
        for (const MeshData::Vertex& v : mesh->vertices) {
            mesh->boundsMin = glm::min(mesh->boundsMin, v.position);
            mesh->boundsMax = glm::max(mesh->boundsMax, v.position);
        }
        return mesh;
    }

    // ---- skins ----

    void ReadSkins() {
        // Each skin is added to skins_ even when it has errors, so a skin number in the file stays
        // a valid index when ReadNodes looks it up. The errors already added make Read refuse the
        // model.
        for (size_t s = 0; s < g_.skins.size(); ++s) {
            const tinygltf::Skin& gs = g_.skins[s];
            const std::string at = Index("skins", s);
            ModelSkin skin;
            skin.name = gs.name;
            if (gs.joints.empty()) Error(at + ".joints", "lists no joints");
            if (gs.joints.size() > size_t(kMaxSkinJoints))
                Error(at + ".joints", "has " + std::to_string(gs.joints.size()) + " joints; at most " +
                                          std::to_string(kMaxSkinJoints) + " are supported");
            for (size_t j = 0; j < gs.joints.size(); ++j) {
                const int node = gs.joints[j];
                if (node < 0 || size_t(node) >= g_.nodes.size()) {
                    Error(at + ".joints", "joint " + std::to_string(j) + " names node " + std::to_string(node) +
                                              ", which does not exist");
                    break;
                }
                // A linear search is enough, as skins are short.
                if (std::find(skin.joints.begin(), skin.joints.end(), node) != skin.joints.end()) {
                    Error(at + ".joints", "lists node " + std::to_string(node) + " twice");
                    break;
                }
                skin.joints.push_back(node);
            }
            // One matrix per joint, the identity unless the file gives others; without
            // inverseBindMatrices these stand as they are.
            skin.inverseBind.assign(gs.joints.size(), glm::mat4(1.0f));
            if (gs.inverseBindMatrices >= 0) {
                Accessor ibm;
                if (Access(gs.inverseBindMatrices, at + ".inverseBindMatrices", {{TINYGLTF_TYPE_MAT4}, {kFloat}}, ibm)) {
                    // More matrices than joints are accepted and the extra ones ignored; with
                    // fewer, the loop below would read past the accessor.
                    if (ibm.count < gs.joints.size()) {
                        Error(at + ".inverseBindMatrices", "holds " + std::to_string(ibm.count) + " matrices for " +
                                                               std::to_string(gs.joints.size()) + " joints");
                    } else {
                        // glTF and glm both store matrices column by column, so the 16 numbers are
                        // copied straight across without transposing.
                        for (size_t j = 0; j < gs.joints.size(); ++j)
                            for (int c = 0; c < 16; ++c) glm::value_ptr(skin.inverseBind[j])[c] = ibm.Float(j, c);
                    }
                }
            }
            model_->skins_.push_back(std::move(skin));
        }
    }

    // ---- nodes ----

    void ReadNodes() {
        const size_t n = g_.nodes.size();
        // All nodes exist before the first is read, because a node writes itself as parent into
        // its children, which may come later in the file.
        model_->nodes_.resize(n);
        for (size_t i = 0; i < n; ++i) {
            const tinygltf::Node& gn = g_.nodes[i];
            ModelNode& node = model_->nodes_[i];
            const std::string at = Index("nodes", i);
            // A nameless node is called after its number, such as "Node3", so that NodePath has
            // something to show. The made-up name takes part in the check for equal names below.
            node.name = gn.name.empty() ? "Node" + std::to_string(i) : gn.name;
            if (node.name.find('/') != std::string::npos)
                Error(at + ".name", "\"" + node.name + "\" has a \"/\", which paths of child names cannot reach");
            // A node gives its placement either as one matrix or as separate parts. The matrix is
            // split up, so the rest of the engine sees translation, rotation and scale in both
            // cases. Parts that the file leaves out keep the defaults of ModelNode.
            if (gn.matrix.size() == 16) {
                glm::mat4 m;
                for (int c = 0; c < 16; ++c) glm::value_ptr(m)[c] = float(gn.matrix[size_t(c)]);
                glm::vec3 skew;
                glm::vec4 perspective;
                if (!glm::decompose(m, node.scale, node.rotation, node.translation, skew, perspective))
                    Error(at + ".matrix", "is not a placement (translation, rotation and scale)");
                node.rotation = glm::normalize(node.rotation);
            } else {
                if (gn.translation.size() == 3)
                    node.translation = {float(gn.translation[0]), float(gn.translation[1]), float(gn.translation[2])};
                if (gn.scale.size() == 3) node.scale = {float(gn.scale[0]), float(gn.scale[1]), float(gn.scale[2])};
                if (gn.rotation.size() == 4) {
                    // glTF stores a quaternion as x, y, z, w, while this constructor takes w
                    // first: [0, 0, 0, 1] in the file becomes the identity.
                    glm::quat q(float(gn.rotation[3]), float(gn.rotation[0]), float(gn.rotation[1]), float(gn.rotation[2]));
                    if (!(glm::length(q) > 1e-6f)) Error(at + ".rotation", "is not a rotation (a zero quaternion)");
                    else node.rotation = glm::normalize(q);
                }
            }
            if (gn.mesh >= 0) {
                if (size_t(gn.mesh) >= g_.meshes.size()) {
                    Error(at + ".mesh", "names mesh " + std::to_string(gn.mesh) + ", which does not exist");
                } else {
                    node.mesh = gn.mesh;
                }
            }
            // The order of these tests matters: each one makes the next lookup valid. The mesh
            // must exist and be non-null before its `skinned` flag is read, and the skin number
            // must be in range before skins_ is indexed.
            if (gn.skin >= 0) {
                if (size_t(gn.skin) >= g_.skins.size()) {
                    Error(at + ".skin", "names skin " + std::to_string(gn.skin) + ", which does not exist");
                } else if (node.mesh < 0) {
                    Error(at + ".skin", "a skin without a mesh");
                } else if (!model_->meshes_[size_t(node.mesh)]) {
                    // the mesh's own error says it
                } else if (!model_->meshes_[size_t(node.mesh)]->skinned) {
                    Error(at + ".skin", "mesh " + std::to_string(node.mesh) + " has no JOINTS_0 / WEIGHTS_0 to skin");
                } else if (maxJoint_[size_t(node.mesh)] >= int(model_->skins_[size_t(gn.skin)].joints.size())) {
                    Error(at + ".skin", "mesh " + std::to_string(node.mesh) + " follows joint " +
                                            std::to_string(maxJoint_[size_t(node.mesh)]) + " but skin " +
                                            std::to_string(gn.skin) + " has " +
                                            std::to_string(model_->skins_[size_t(gn.skin)].joints.size()) + " joints");
                } else {
                    node.skin = gn.skin;
                }
            }
            for (int child : gn.children) {
                if (child < 0 || size_t(child) >= n) {
                    Error(at + ".children", "names node " + std::to_string(child) + ", which does not exist");
                    continue;
                }
                // A parent that is already set means that another node, or an earlier entry in
                // this same list, has claimed the child. Refusing it keeps a single way up from
                // each node, which NodePath and the loop check below rely on.
                if (model_->nodes_[size_t(child)].parent >= 0 || size_t(child) == i) {
                    Error(at + ".children", "node " + std::to_string(child) + " has more than one parent");
                    continue;
                }
                model_->nodes_[size_t(child)].parent = int(i);
                node.children.push_back(child);
            }
        }
        // A loop of parents has no root: walk up from each node with a bound.
        for (size_t i = 0; i < n; ++i) {
            size_t steps = 0;
            for (int p = model_->nodes_[i].parent; p >= 0 && steps <= n; p = model_->nodes_[size_t(p)].parent) ++steps;
            if (steps > n) {
                Error(Index("nodes", i), "is its own ancestor");
                // One report is enough, as the other nodes of the loop would give the same error.
                // Roots are not gathered either, and Read refuses the model, so NodePath never
                // walks such a loop.
                return;
            }
        }
        // Paths of child names must lead to one node each.
        auto uniqueNames = [&](const std::vector<int>& siblings, const std::string& where) {
            std::set<std::string> seen;
            for (int s : siblings)
                if (!seen.insert(model_->nodes_[size_t(s)].name).second)
                    Error(where, "two nodes named \"" + model_->nodes_[size_t(s)].name +
                                     "\" side by side: a path of child names must find one node");
        };
        for (size_t i = 0; i < n; ++i) uniqueNames(model_->nodes_[i].children, Index("nodes", i) + ".children");

        // A file that names no default scene uses its first one.
        const int sceneIndex = g_.defaultScene >= 0 ? g_.defaultScene : 0;
        if (!g_.scenes.empty()) {
            if (size_t(sceneIndex) >= g_.scenes.size()) {
                Error("scene", "names scene " + std::to_string(sceneIndex) + ", which does not exist");
                return;
            }
            const std::string at = Index("scenes", size_t(sceneIndex)) + ".nodes";
            // Only the chosen scene gives roots. Nodes that belong to other scenes stay in nodes_,
            // so node numbers still match the file, but no root leads to them.
            for (int r : g_.scenes[size_t(sceneIndex)].nodes) {
                if (r < 0 || size_t(r) >= n) Error(at, "names node " + std::to_string(r) + ", which does not exist");
                else if (model_->nodes_[size_t(r)].parent >= 0) Error(at, "node " + std::to_string(r) + " has a parent");
                else model_->roots_.push_back(r);
            }
            uniqueNames(model_->roots_, at);
        } else {
            // A file without scenes has no list of roots, so each node without a parent becomes
            // one.
            for (size_t i = 0; i < n; ++i)
                if (model_->nodes_[i].parent < 0) model_->roots_.push_back(int(i));
            uniqueNames(model_->roots_, "nodes");
        }
    }

    // ---- clips ----

    void ReadClips() {
        // Clip names must be unique because FindClip returns the first match, which would leave a
        // second clip of the same name out of reach.
        std::set<std::string> names;
        for (size_t a = 0; a < g_.animations.size(); ++a) {
            const tinygltf::Animation& ga = g_.animations[a];
            const std::string at = Index("animations", a);
            ModelClip clip;
            clip.name = ga.name.empty() ? "Clip" + std::to_string(a) : ga.name;
            if (!names.insert(clip.name).second) {
                Error(at + ".name", "a second clip named \"" + clip.name + "\"");
                continue;
            }
            // Pairs of node and property already driven by this clip; two channels for one pair
            // would leave it open which of them counts.
            std::set<std::pair<int, int>> targets;
            // Says whether all channels so far could be used. It goes false at the start of each
            // channel and true again only at its end, so a `break` anywhere between ends the loop
            // and drops the clip.
            bool ok = true;
            for (size_t c = 0; c < ga.channels.size() && ok; ++c) {
                const tinygltf::AnimationChannel& gc = ga.channels[c];
                const std::string cat = at + Index(".channels", c);
                // Must come before `ok` is cleared: skipping a channel is no failure, and the clip
                // is still kept.
                if (gc.target_node < 0) continue;  // animates something an extension names: nothing here
                ClipChannel channel;
                ok = false;
                if (size_t(gc.target_node) >= g_.nodes.size()) {
                    Error(cat + ".target.node", "names node " + std::to_string(gc.target_node) + ", which does not exist");
                    break;
                }
                channel.node = gc.target_node;
                if (gc.target_path == "translation") channel.property = ClipProperty::Translation;
                else if (gc.target_path == "rotation") channel.property = ClipProperty::Rotation;
                else if (gc.target_path == "scale") channel.property = ClipProperty::Scale;
                else if (gc.target_path == "weights") {
                    Error(cat + ".target.path", "animates morph target weights, which are not supported");
                    break;
                } else {
                    Error(cat + ".target.path", "unknown path \"" + gc.target_path + "\"");
                    break;
                }
                if (!targets.insert({channel.node, int(channel.property)}).second) {
                    Error(cat, "a second channel for node " + std::to_string(channel.node) + " " + gc.target_path);
                    break;
                }
                if (gc.sampler < 0 || size_t(gc.sampler) >= ga.samplers.size()) {
                    Error(cat + ".sampler", "names sampler " + std::to_string(gc.sampler) + ", which does not exist");
                    break;
                }
                const tinygltf::AnimationSampler& gs = ga.samplers[size_t(gc.sampler)];
                const std::string sat = at + Index(".samplers", size_t(gc.sampler));
                if (gs.interpolation == "LINEAR") channel.interpolation = ClipInterpolation::Linear;
                else if (gs.interpolation == "STEP") channel.interpolation = ClipInterpolation::Step;
                else {
                    Error(sat + ".interpolation", "\"" + gs.interpolation +
                                                      "\" interpolation is not supported (use LINEAR or STEP)");
                    break;
                }
                Accessor input, output;
                if (!Access(gs.input, sat + ".input", {{TINYGLTF_TYPE_SCALAR}, {kFloat}}, input)) break;
                const bool rotation = channel.property == ClipProperty::Rotation;
                // Rotations may be stored as normalized integers to save room; translation and
                // scale are accepted as floats only.
                const AccessorUse outputUse =
                    rotation ? AccessorUse{{TINYGLTF_TYPE_VEC4}, {kFloat, kByte, kUbyte, kShort, kUshort},
                                           AccessorUse::Ints::Normalized}
                             : AccessorUse{{TINYGLTF_TYPE_VEC3}, {kFloat}};
                if (!Access(gs.output, sat + ".output", outputUse, output)) break;
                // LINEAR and STEP both have exactly one value per key time, so the counts must
                // agree before the loop below reads the two side by side.
                if (output.count != input.count) {
                    Error(sat + ".output", "holds " + std::to_string(output.count) + " values for " +
                                               std::to_string(input.count) + " key times");
                    break;
                }
                channel.times.resize(input.count);
                channel.values.resize(input.count);
                bool keysOk = true;
                for (size_t k = 0; k < input.count && keysOk; ++k) {
                    channel.times[k] = input.Float(k, 0);
                    // Equal times are allowed and give a jump: keys at 0, 1, 1, 2 pass, while 0,
                    // 1, 0.5 is refused at key 2. The times that pass are in ascending order.
                    if (channel.times[k] < 0 || (k > 0 && channel.times[k] < channel.times[k - 1])) {
                        Error(sat + ".input", "key times must start at 0 or later and never go back (key " +
                                                  std::to_string(k) + ")");
                        keysOk = false;
                    }
                    // All properties share one vec4 form. Translation and scale leave w at 0, and
                    // their output has only three components to read.
                    glm::vec4 v(output.Float(k, 0), output.Float(k, 1), output.Float(k, 2),
                                rotation ? output.Float(k, 3) : 0.0f);
                    if (rotation) {
                        const float length = glm::length(v);
                        if (!(length > 1e-6f)) {
                            Error(sat + ".output", "key " + std::to_string(k) + " is not a rotation (a zero quaternion)");
                            keysOk = false;
                        } else {
                            // Integer storage leaves a quaternion slightly off unit length, so
                            // each key is brought back to length 1 here.
                            v /= length;
                        }
                    }
                    channel.values[k] = v;
                }
                if (!keysOk) break;
                // A clip is as long as its latest key in any channel: channels that end at 1.5 and
                // 2 give a length of 2. The last key is a channel's latest, because the times
                // never go back.
                clip.length = std::max(clip.length, channel.times.back());
                clip.channels.push_back(std::move(channel));
                ok = true;
            }
            if (ok) model_->clips_.push_back(std::move(clip));
        }
    }

    const tinygltf::Model& g_;
    std::string label_;
    LoadErrors& errors_;
    // Created by Read after the extension check; the Read... steps may be called only once it
    // exists.
    std::shared_ptr<Model> model_;
    std::vector<int> maxJoint_;  // per mesh: the highest joint its vertices follow, or -1
};

namespace {

// A .gltf's buffers and images are read only from its own folder and below: a uri that
// climbs out ("../../secrets") finds nothing, as asset paths do.
struct Folder {
    std::filesystem::path root;
};

// The callbacks use this to turn a file name from the library into a path under the model's
// folder, or into nothing. `user` is the Folder that FromBytes registers.
std::optional<std::filesystem::path> Inside(const std::string& file, void* user) {
    const auto& root = static_cast<Folder*>(user)->root;
    if (root.empty()) return std::nullopt;  // bytes with no folder: nothing beside them
    std::error_code ec;
    const auto canonicalRoot = std::filesystem::weakly_canonical(root, ec);
    const auto path = std::filesystem::weakly_canonical(std::filesystem::path(file), ec);
    if (ec) return std::nullopt;
    // Compares whole path components, not characters. For the root /m/a, the file /m/ab/x.bin
    // differs at "ab" and is turned away, though the text "/m/a" is a prefix of it. The file lies
    // inside only if the root's components run out first.
    auto [r, p] = std::mismatch(canonicalRoot.begin(), canonicalRoot.end(), path.begin(), path.end());
    if (r != canonicalRoot.end()) return std::nullopt;
    return path;
}

// The error code form of is_regular_file is used so that a failing lookup answers false and does
// not throw through the library.
bool FileExists(const std::string& file, void* user) {
    auto path = Inside(file, user);
    std::error_code ec;
    return path && std::filesystem::is_regular_file(*path, ec);
}

// Returns the name as it came, so "~" or variables in a uri are not expanded.
std::string ExpandFilePath(const std::string& file, void*) { return file; }

bool ReadWholeFile(std::vector<unsigned char>* out, std::string* err, const std::string& file, void* user) {
    auto path = Inside(file, user);
    std::ifstream in;
    if (path) in.open(*path, std::ios::binary);
    if (!in) {
        if (err) *err = "cannot read " + file;
        return false;
    }
    out->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

// Fills the library's slot for writing with a function that refuses.
bool WriteNothing(std::string* err, const std::string&, const std::vector<unsigned char>&, void*) {
    if (err) *err = "the model loader writes no files";
    return false;
}

// The library's messages, one error each, without its trailing newlines.
void AddLibraryErrors(const std::string& text, const std::string& label, LoadErrors& errors) {
    // Cuts the text at each newline; empty lines give no error. A last line without a newline ends
    // at the end of the text, and start = end + 1 then ends the loop.
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
        if (!line.empty()) errors.push_back(LoadError{label, "", "", "", "not a readable glTF file: " + line});
        start = end + 1;
    }
    // Makes sure a failure without any message still gives one error. It looks at the whole list,
    // so the caller must pass an empty one.
    if (errors.empty()) errors.push_back(LoadError{label, "", "", "", "not a readable glTF file"});
}

// The glTF library recurses once per level of its JSON, so a file nested thousands deep
// would run the stack out: such a file is refused before the library sees it, at the
// limit every other JSON document the engine reads has (kMaxJsonDepth, engine/io).
bool NestsTooDeep(std::string_view text) {
    // Counts open brackets and braces without parsing: {"a":[1]} reaches 2. A depth of exactly
    // kMaxJsonDepth is still accepted.
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\') ++i;
            else if (c == '"') inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxJsonDepth) return true;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return false;
}

// The JSON chunk of a .glb, or all of a .gltf; empty when a .glb's header is broken (the
// library then says what is wrong).
std::string_view JsonText(std::span<const unsigned char> bytes, bool binary) {
    const auto* chars = reinterpret_cast<const char*>(bytes.data());
    if (!binary) return std::string_view(chars, bytes.size());
    // The length of the first chunk sits at byte 12 and its text begins at byte 20, so a shorter
    // file has no text to look at and the subtraction below would wrap.
    if (bytes.size() < 20) return {};
    uint32_t length = 0;
    std::memcpy(&length, bytes.data() + 12, 4);
    if (length > bytes.size() - 20) return {};
    return std::string_view(chars + 20, length);
}

// Goes by the file's extension in any case: "Hero.GLB" is binary, and everything else is read as
// JSON text. tolower is given an unsigned char because a negative value would be undefined.
bool IsBinary(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return ext == ".glb";
}

}  // namespace

std::shared_ptr<Model> Model::FromBytes(std::span<const unsigned char> bytes, bool binary, const std::string& label,
                                        const std::filesystem::path& folder, LoadErrors& errors) {
    // The library takes the size as an unsigned int; a larger file would have its size cut off by
    // the casts below.
    if (bytes.size() > std::numeric_limits<unsigned int>::max()) {
        errors.push_back(LoadError{label, "", "", "", "the file is too large for a model"});
        return nullptr;
    }
    if (NestsTooDeep(JsonText(bytes, binary))) {
        errors.push_back(LoadError{label, "", "", "", "its JSON nests deeper than " + std::to_string(kMaxJsonDepth) +
                                                          " levels"});
        return nullptr;
    }
    // The loader gets a pointer to this, so it must live until parsing has finished.
    Folder root{folder};
    tinygltf::TinyGLTF loader;
    loader.SetFsCallbacks(tinygltf::FsCallbacks{&FileExists, &ExpandFilePath, &ReadWholeFile, &WriteNothing, &root});
    tinygltf::Model parsed;
    std::string err, warn;
    const std::string base = folder.string();
    bool ok = false;
    try {
        ok = binary ? loader.LoadBinaryFromMemory(&parsed, &err, &warn, bytes.data(), unsigned(bytes.size()), base)
                    : loader.LoadASCIIFromString(&parsed, &err, &warn, reinterpret_cast<const char*>(bytes.data()),
                                                 unsigned(bytes.size()), base);
    } catch (const std::exception& e) {  // the JSON library's, on values it cannot hold
        err += e.what();
        ok = false;
    }
    // Any error text refuses the file, even when the library reports success. Warnings are
    // collected but do not count.
    if (!ok || !err.empty()) {
        // A separate list, because AddLibraryErrors adds its fallback message only to an empty
        // one, and `errors` may already hold entries from the caller.
        LoadErrors found;
        AddLibraryErrors(err, label, found);
        errors.insert(errors.end(), found.begin(), found.end());
        return nullptr;
    }
    ModelReader reader(parsed, label, errors);
    return reader.Read();
}

// Buffers and images that the file names are looked up in the folder that holds it, so parent_path
// goes along with the bytes.
std::shared_ptr<Model> Model::LoadFile(const std::filesystem::path& file, LoadErrors& errors) {
    const std::string label = DisplayPath(file);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        errors.push_back(LoadError{label, "", "", "", "cannot read the model file"});
        return nullptr;
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return FromBytes(bytes, IsBinary(file), label, file.parent_path(), errors);
}

// Does a complete load and drops the model, so it finds exactly the errors a real load would. An
// empty list means the file loads.
LoadErrors Model::Check(const std::filesystem::path& file) {
    LoadErrors errors;
    LoadFile(file, errors);
    return errors;
}

// `error` is written only when the load fails, with all errors joined into one text; after a
// success it keeps what it held before.
std::shared_ptr<Model> Model::LoadAsset(const std::filesystem::path& file, std::string& error) {
    LoadErrors errors;
    auto model = LoadFile(file, errors);
    if (!model) error = JoinErrors(errors);
    return model;
}

// Names are compared exactly, case included. The pointer leads into the model's own list, so it is
// good only while the model lives; null means there is no such clip.
const ModelClip* Model::FindClip(const std::string& name) const {
    for (const ModelClip& clip : clips_)
        if (clip.name == name) return &clip;
    return nullptr;
}

// Walks from the node up to its root and puts each name in front: a node Hand under Arm under Body
// gives "Body/Arm/Hand". The root's name is part of the path, and -1 gives an empty one. The walk
// ends because ReadNodes refuses loops of parents.
std::string Model::NodePath(int node) const {
    std::string path;
    for (int n = node; n >= 0; n = nodes_[size_t(n)].parent)
        path = nodes_[size_t(n)].name + (path.empty() ? "" : "/" + path);
    return path;
}

}  // namespace engine
