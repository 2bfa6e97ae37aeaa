/*
 * Turns WAV bytes into clips. Load and LoadAsset read a whole file into memory; Load hands the
 * bytes to FromWavBytes, while LoadAsset builds its clip itself so that failures go to its error
 * string. Both paths run ParseWav first, and a clip is created only after it succeeds, so a clip's
 * sample rate and channel count lie in the accepted ranges. The samples are not decoded here.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

#include "engine/log/Log.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr std::uint16_t kFormatPcm = 1;
constexpr std::uint16_t kFormatFloat = 3;
constexpr std::uint16_t kFormatExtensible = 0xFFFE;

// WAV fields are little-endian; assembling them byte by byte works with any host byte order and
// alignment. Bytes 44 AC give 0xAC44, which is 44100.
std::uint16_t U16(const std::uint8_t* p) { return std::uint16_t(p[0] | (p[1] << 8)); }
std::uint32_t U32(const std::uint8_t* p) {
    // Widened before shifting, because a top byte of 128 or more shifted by 24 would not fit an
    // int.
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

struct WavInfo {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    std::size_t frameCount = 0;
};

// Walks the RIFF chunks for "fmt " and "data". Returns the reason on failure.
std::optional<std::string> ParseWav(const std::vector<std::uint8_t>& b, WavInfo& info) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return "not a RIFF/WAVE file";
    bool haveFormat = false;
    std::uint16_t format = 0, blockAlign = 0;
    std::size_t pos = 12;
    // Eight bytes must remain for the chunk id and size, which also keeps b.size() - body from
    // wrapping below zero.
    while (pos + 8 <= b.size()) {
        const std::uint8_t* chunk = b.data() + pos;
        std::size_t size = U32(chunk + 4);
        std::size_t body = pos + 8;
        // A writer that never came back to fix the sizes leaves them too large: take what is there.
        std::size_t available = std::min(size, b.size() - body);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (available < 16) return "its format chunk is too short";
            format = U16(chunk + 8);
            info.channels = U16(chunk + 10);
            // A rate above the int range turns negative here and is refused by the range check in
            // the data branch.
            info.sampleRate = int(U32(chunk + 12));
            blockAlign = U16(chunk + 20);
            info.bitsPerSample = U16(chunk + 22);
            if (format == kFormatExtensible) {
                // The real format code sits at bytes 24 and 25 of the chunk body, hence at least
                // 26 bytes.
                if (available < 26) return "its extensible format chunk is too short";
                format = U16(chunk + 32);
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            // The checks below use the format fields, and the walk ends at the first data chunk,
            // so the format must already be known.
            if (!haveFormat) return "its data comes before its format";
            if (format != kFormatPcm && format != kFormatFloat)
                return "its sample format " + std::to_string(format) + " is neither PCM nor float";
            if (info.channels < 1 || info.channels > 8) return "it has " + std::to_string(info.channels) + " channels";
            if (info.sampleRate < 1000 || info.sampleRate > 384000)
                return "its sample rate " + std::to_string(info.sampleRate) + " Hz is out of range";
            int bits = info.bitsPerSample;
            bool bitsOk = format == kFormatFloat ? (bits == 32 || bits == 64)
                                                 : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
            if (!bitsOk) return "it has " + std::to_string(bits) + "-bit samples";
            // With channels and bits already checked, a match also means blockAlign is not zero
            // for the division below. Stereo 16-bit needs 2 * 16 / 8 = 4.
            if (blockAlign != info.channels * bits / 8) return "its block size does not match its samples";
            // A trailing partial frame is not counted: 10 bytes at 4 per frame give 2.
            info.frameCount = available / blockAlign;
            return std::nullopt;
        }
        // Advances by the declared size, not the available one, so an oversized chunk ends the
        // walk. A 5-byte chunk body takes up 6.
        pos = body + size + (size & 1);  // chunks are padded to an even size
    }
    return haveFormat ? "it has no data chunk" : "it has no format chunk";
}

}  // namespace

AudioClipPtr AudioClip::Load(const fs::path& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        Log::Warning("Audio: no sound file at " + path.string());
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::Error("Audio: cannot read " + path.string() + ": " + std::strerror(errno));
        return nullptr;
    }
    std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    return FromWavBytes(path.string(), std::move(bytes));
}

AudioClipPtr AudioClip::FromWavBytes(std::string name, std::vector<std::uint8_t> bytes) {
    WavInfo info;
    if (auto reason = ParseWav(bytes, info)) {
        Log::Error("Audio: " + name + " is not a usable WAV file: " + *reason);
        return nullptr;
    }
    // The constructor is private, which std::make_shared could not reach.
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = std::move(name);
    clip->bytes_ = std::move(bytes);
    clip->sampleRate_ = info.sampleRate;
    clip->channels_ = info.channels;
    clip->bitsPerSample_ = info.bitsPerSample;
    clip->frameCount_ = info.frameCount;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::LoadAsset(const fs::path& file, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot read " + file.string() + ": " + std::strerror(errno);
        return nullptr;
    }
    std::vector<std::uint8_t> bytes(std::istreambuf_iterator<char>(in), {});
    WavInfo info;
    if (auto reason = ParseWav(bytes, info)) {
        error = file.string() + " is not a usable WAV file: " + *reason;
        return nullptr;
    }
    std::shared_ptr<AudioClip> clip(new AudioClip());
    clip->name_ = file.string();
    clip->bytes_ = std::move(bytes);
    clip->sampleRate_ = info.sampleRate;
    clip->channels_ = info.channels;
    clip->bitsPerSample_ = info.bitsPerSample;
    clip->frameCount_ = info.frameCount;
    return clip;
}

}  // namespace engine
