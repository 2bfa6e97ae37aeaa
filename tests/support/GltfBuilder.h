#pragma once
// GltfBuilder: small glTF files made in a test, a few hundred bytes each, so every loader
// feature and every error has a fixture that shows just that. Build the document with the
// helpers (each returns the new element's index), change `doc` freely to break it, then
// take the bytes as .glb or as .gltf text with its buffer inline or in a file beside it.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace testing_support {

class GltfBuilder {
public:
    using json = nlohmann::json;
    json doc;
    std::vector<std::uint8_t> bin;

    GltfBuilder() { doc = {{"asset", {{"version", "2.0"}}}}; }

    // Raw bytes as a buffer view of buffer 0, 4-aligned.
    int View(const void* data, std::size_t bytes, int stride = 0) {
        while (bin.size() % 4) bin.push_back(0);
        json view = {{"buffer", 0}, {"byteOffset", bin.size()}, {"byteLength", bytes}};
        if (stride) view["byteStride"] = stride;
        const auto* p = static_cast<const std::uint8_t*>(data);
        bin.insert(bin.end(), p, p + bytes);
        return Add("bufferViews", view);
    }
    // An accessor over new data: `type` "SCALAR", "VEC3", ...; `componentType` 5126 float,
    // 5121 unsigned byte, 5123 unsigned short, 5125 unsigned int.
    template <class T>
    int Accessor(const std::vector<T>& values, const char* type, int componentType, bool normalized = false) {
        const int view = View(values.data(), values.size() * sizeof(T));
        const std::size_t width = Width(type);
        json a = {{"bufferView", view}, {"componentType", componentType}, {"count", values.size() / width},
                  {"type", type}};
        if (normalized) a["normalized"] = true;
        return Add("accessors", a);
    }
    int Floats(const std::vector<float>& v, const char* type) { return Accessor(v, type, 5126); }

    int Add(const char* list, json element) {
        if (!doc.contains(list)) doc[list] = json::array();
        doc[list].push_back(std::move(element));
        return int(doc[list].size()) - 1;
    }
    // A node; roots are listed in scene 0.
    int Node(json node, bool root = false) {
        const int index = Add("nodes", std::move(node));
        if (root) {
            if (!doc.contains("scenes")) {
                doc["scenes"] = json::array({json{{"nodes", json::array()}}});
                doc["scene"] = 0;
            }
            doc["scenes"][0]["nodes"].push_back(index);
        }
        return index;
    }

    // The .glb bytes: the JSON chunk, then the binary chunk when there is data.
    std::vector<std::uint8_t> Glb() const {
        json d = WithBuffer(nullptr);
        std::string text = d.dump();
        while (text.size() % 4) text += ' ';
        std::vector<std::uint8_t> data = bin;
        while (data.size() % 4) data.push_back(0);
        std::vector<std::uint8_t> out;
        auto u32 = [&](std::uint32_t v) {
            for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
        };
        const std::uint32_t total = 12 + 8 + std::uint32_t(text.size()) + (data.empty() ? 0 : 8 + std::uint32_t(data.size()));
        u32(0x46546C67);
        u32(2);
        u32(total);
        u32(std::uint32_t(text.size()));
        u32(0x4E4F534A);
        out.insert(out.end(), text.begin(), text.end());
        if (!data.empty()) {
            u32(std::uint32_t(data.size()));
            u32(0x004E4942);
            out.insert(out.end(), data.begin(), data.end());
        }
        return out;
    }
    // .gltf text with the buffer as a base64 data URI, or named `bufferFile` (to write beside it).
    std::string Gltf(const std::string& bufferFile = "") const { return WithBuffer(&bufferFile).dump(); }

    // Writes the model as `file` (.glb or .gltf; a .gltf's buffer goes inline).
    void Write(const std::filesystem::path& file) const {
        std::ofstream out(file, std::ios::binary);
        if (file.extension() == ".glb") {
            auto bytes = Glb();
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        } else {
            out << Gltf();
        }
    }

private:
    static std::size_t Width(const std::string& type) {
        if (type == "SCALAR") return 1;
        if (type == "VEC2") return 2;
        if (type == "VEC3") return 3;
        if (type == "VEC4") return 4;
        if (type == "MAT4") return 16;
        return 1;
    }
    json WithBuffer(const std::string* gltfBufferFile) const {
        json d = doc;
        if (bin.empty() || (d.contains("buffers") && !d["buffers"].empty())) return d;
        json buffer = {{"byteLength", bin.size()}};
        if (gltfBufferFile) buffer["uri"] = gltfBufferFile->empty() ? "data:application/octet-stream;base64," + Base64(bin)
                                                                    : *gltfBufferFile;
        d["buffers"] = json::array({buffer});
        return d;
    }
    static std::string Base64(const std::vector<std::uint8_t>& data) {
        static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        for (std::size_t i = 0; i < data.size(); i += 3) {
            std::uint32_t n = std::uint32_t(data[i]) << 16;
            if (i + 1 < data.size()) n |= std::uint32_t(data[i + 1]) << 8;
            if (i + 2 < data.size()) n |= data[i + 2];
            out += k[(n >> 18) & 63];
            out += k[(n >> 12) & 63];
            out += i + 1 < data.size() ? k[(n >> 6) & 63] : '=';
            out += i + 2 < data.size() ? k[n & 63] : '=';
        }
        return out;
    }
};

}  // namespace testing_support
