#pragma once
// Builds small WAV files in memory, so clip tests need no files on disk.
#include <cstdint>
#include <string>
#include <vector>

namespace wavtest {

struct WavLayout {
    std::uint16_t format = 1;  // PCM
    std::uint16_t channels = 1;
    std::uint32_t rate = 22050;
    std::uint16_t bits = 16;
    std::uint32_t frames = 2205;
    // Raw chunk bytes placed between "fmt " and "data" (for example an odd-sized LIST).
    std::vector<std::uint8_t> extraChunk;
};

inline void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
inline void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}
inline void PutTag(std::vector<std::uint8_t>& b, const char* tag) {
    for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(tag[i]));
}

// A quiet square wave: valid audio for a real decoder.
inline std::vector<std::uint8_t> MakeWav(const WavLayout& layout = {}) {
    const std::uint32_t blockAlign = layout.channels * layout.bits / 8;
    const std::uint32_t dataSize = layout.frames * blockAlign;
    std::vector<std::uint8_t> b;
    PutTag(b, "RIFF");
    Put32(b, 0);  // patched below
    PutTag(b, "WAVE");
    PutTag(b, "fmt ");
    Put32(b, 16);
    Put16(b, layout.format);
    Put16(b, layout.channels);
    Put32(b, layout.rate);
    Put32(b, layout.rate * blockAlign);
    Put16(b, blockAlign);
    Put16(b, layout.bits);
    b.insert(b.end(), layout.extraChunk.begin(), layout.extraChunk.end());
    PutTag(b, "data");
    Put32(b, dataSize);
    for (std::uint32_t i = 0; i < dataSize; ++i) b.push_back((i / 64) % 2 ? 0x10 : 0xF0);
    std::uint32_t riffSize = std::uint32_t(b.size() - 8);
    for (int i = 0; i < 4; ++i) b[4 + i] = std::uint8_t(riffSize >> (8 * i));
    return b;
}

// A chunk of odd size, which the format pads with one byte.
inline std::vector<std::uint8_t> OddListChunk() {
    std::vector<std::uint8_t> b;
    PutTag(b, "LIST");
    Put32(b, 5);
    for (char c : std::string("INFOx")) b.push_back(std::uint8_t(c));
    b.push_back(0);  // pad
    return b;
}

}  // namespace wavtest
