#pragma once
// A sound loaded from a PCM WAV file. The clip keeps the file's bytes, so each backend
// decodes it the way its device wants; the header fields are checked at load.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class AudioClip;
// Clips are shared: a scene's sources and a backend's decoded copies refer to one clip.
// An absent clip (nullptr) plays nothing.
using AudioClipPtr = std::shared_ptr<const AudioClip>;

class AudioClip {
public:
    // A missing file gives nullptr and one warning; a file that is not a PCM or float
    // WAV gives nullptr and one error naming the reason.
    static AudioClipPtr Load(const std::filesystem::path& path);
    // The same checks on bytes already in memory; `name` stands for the clip in log lines.
    static AudioClipPtr FromWavBytes(std::string name, std::vector<std::uint8_t> bytes);
    // The AssetDatabase entry point, so scene data can name clips (AssetRef<AudioClip>):
    // the same checks as Load, reported through `error` instead of the log.
    static std::shared_ptr<AudioClip> LoadAsset(const std::filesystem::path& file, std::string& error);

    const std::string& Name() const { return name_; }
    int SampleRate() const { return sampleRate_; }
    int Channels() const { return channels_; }
    int BitsPerSample() const { return bitsPerSample_; }
    std::size_t FrameCount() const { return frameCount_; }
    double Seconds() const { return double(frameCount_) / sampleRate_; }
    // The whole file, header included.
    const std::vector<std::uint8_t>& WavBytes() const { return bytes_; }

private:
    AudioClip() = default;

    std::string name_;
    std::vector<std::uint8_t> bytes_;
    int sampleRate_ = 0;
    int channels_ = 0;
    int bitsPerSample_ = 0;
    std::size_t frameCount_ = 0;
};

}  // namespace engine
