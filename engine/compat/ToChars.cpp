#include "engine/compat/ToChars.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace engine::compat {
namespace {

float ReadBack(const char* text, float) { return std::strtof(text, nullptr); }
double ReadBack(const char* text, double) { return std::strtod(text, nullptr); }

// Whether digits d0 d1 d2 ... times 10^(exponent - digits + 1) reads back as `value`.
template <class T>
bool ReadsBack(const std::string& digits, int exponent, T value) {
    std::string text = digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(exponent);
    return ReadBack(text.c_str(), T{}) == value;
}

// Adds one in the last digit, carrying; "99" becomes "10" one decade up.
void AddOneUlp(std::string& digits, int& exponent) {
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
    digits.pop_back();
    ++exponent;
}

template <class T>
std::to_chars_result Shortest(char* first, char* last, T value) {
    std::string out;
    if (std::signbit(value)) out += '-';
    if (std::isnan(value)) {
        out += "nan";
    } else if (std::isinf(value)) {
        out += "inf";
    } else if (value == 0) {
        out += '0';
    } else {
        // The fewest significant digits that read back exactly. printf rounds correctly, so
        // each length's first try is its closest decimal; at a power of two the gap below
        // is half the gap above, and the closest may miss where its neighbour above reads
        // back: that one is then the answer, as the standard's shortest form asks.
        constexpr int kMaxDigits = sizeof(T) == 4 ? 9 : 17;
        const T magnitude = std::fabs(value);
        std::string digits;
        int exponent = 0;
        for (int count = 1; count <= kMaxDigits; ++count) {
            char sci[40];
            std::snprintf(sci, sizeof sci, "%.*e", count - 1, static_cast<double>(magnitude));
            // sci is "d.ddde[+-]xx": the digits without the point, and the decimal exponent.
            const char* e = std::strchr(sci, 'e');
            digits.assign(1, sci[0]);
            if (sci[1] == '.') digits.append(static_cast<const char*>(sci) + 2, e);
            exponent = std::atoi(e + 1);
            if (ReadsBack(digits, exponent, magnitude)) break;
            std::string up = digits;
            int upExponent = exponent;
            AddOneUlp(up, upExponent);
            if (ReadsBack(up, upExponent, magnitude)) {
                digits = up;
                exponent = upExponent;
                break;
            }
        }

        std::string scientific(1, digits[0]);
        if (digits.size() > 1) scientific += "." + digits.substr(1);
        scientific += exponent < 0 ? "e-" : "e+";
        const std::string expDigits = std::to_string(std::abs(exponent));
        if (expDigits.size() < 2) scientific += '0';
        scientific += expDigits;

        std::string plain;
        const int n = static_cast<int>(digits.size());
        if (exponent < 0) {
            plain = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
        } else if (n <= exponent + 1) {
            // A whole number is written exactly, not padded with zeros: as long, and read
            // back the same, but the text the standard library writes.
            char whole[320];
            std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(std::fabs(value)));
            plain = whole;
        } else {
            plain = digits.substr(0, static_cast<size_t>(exponent + 1)) + "." +
                    digits.substr(static_cast<size_t>(exponent + 1));
        }
        out += plain.size() <= scientific.size() ? plain : scientific;
    }
    if (static_cast<std::ptrdiff_t>(out.size()) > last - first) return {last, std::errc::value_too_large};
    std::memcpy(first, out.data(), out.size());
    return {first + out.size(), std::errc()};
}

}  // namespace

std::to_chars_result ShortestChars(char* first, char* last, float value) { return Shortest(first, last, value); }
std::to_chars_result ShortestChars(char* first, char* last, double value) { return Shortest(first, last, value); }

}  // namespace engine::compat
