// Mip levels made on the CPU: the same pixels as the GL's own mipmap generation, which the
// renderer no longer calls because on the software rasteriser it compiles a shader the first
// time and made the first frame slow.
#include "engine/render/gl/TextureCache.h"

#include <algorithm>
#include <vector>

#include <glad/gles2.h>
#include <gtest/gtest.h>

#include "engine/render/gl/OffscreenGl.h"
#include "support/ImageDiff.h"

namespace engine {
namespace {

using testing::OffscreenGlTest;
using testing_support::DifferingFraction;

// A picture with edges and gradients in every channel, so a wrong tap or weight shows.
RgbaImage Pattern(int w, int h) {
    RgbaImage image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.Set(x, y, {std::uint8_t((x * 37 + y * 11) % 256), std::uint8_t(((x ^ y) & 1) ? 255 : 0),
                             std::uint8_t(y * 255 / std::max(1, h - 1)), std::uint8_t(255 - (x * 200 / std::max(1, w)))});
    return image;
}

TEST(NextMipLevel, HalvesEachSideAndAveragesWhereTheSideIsEven) {
    struct Case {
        int w, h, expectW, expectH;
    };
    const Case cases[] = {{2, 2, 1, 1}, {8, 4, 4, 2}, {7, 3, 3, 1}, {1, 5, 1, 2}, {5, 1, 2, 1}, {1, 1, 1, 1}};
    for (const Case& c : cases) {
        RgbaImage image = Pattern(c.w, c.h);
        RgbaImage next = NextMipLevel(image);
        EXPECT_EQ(next.width, c.expectW) << c.w << "x" << c.h;
        EXPECT_EQ(next.height, c.expectH) << c.w << "x" << c.h;
        if (c.w % 2 || c.h % 2) continue;
        // Even sides: every pixel is the rounded mean of the 2 x 2 block it covers.
        for (int y = 0; y < next.height; ++y)
            for (int x = 0; x < next.width; ++x)
                for (int ch = 0; ch < 4; ++ch) {
                    int sum = image.At(2 * x, 2 * y)[ch] + image.At(2 * x + 1, 2 * y)[ch] + image.At(2 * x, 2 * y + 1)[ch] +
                              image.At(2 * x + 1, 2 * y + 1)[ch];
                    EXPECT_NEAR(next.At(x, y)[ch], sum / 4.0, 0.5) << c.w << "x" << c.h << " at " << x << "," << y;
                }
    }
}

// Reads one level of the bound texture through a framebuffer.
RgbaImage ReadLevel(unsigned texture, int level, int w, int h) {
    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, level);
    RgbaImage out(w, h);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    return out;
}

TEST_F(OffscreenGlTest, UploadedLevelsMatchTheGlsOwnMipmaps) {
    window->MakeCurrent();
    for (auto [w, h] : {std::pair{16, 16}, std::pair{96, 89}, std::pair{13, 6}}) {
        RgbaImage image = Pattern(w, h);
        unsigned ours = UploadTexture(image);
        // The GL's own: the same base level, flipped as UploadTexture flips it.
        RgbaImage flipped = image;
        flipped.FlipRows();
        GLuint theirs = 0;
        glGenTextures(1, &theirs);
        glBindTexture(GL_TEXTURE_2D, theirs);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.pixels.data());
        glGenerateMipmap(GL_TEXTURE_2D);
        int level = 0;
        for (int lw = w, lh = h;; lw = std::max(1, lw / 2), lh = std::max(1, lh / 2), ++level) {
            RgbaImage a = ReadLevel(ours, level, lw, lh), b = ReadLevel(theirs, level, lw, lh);
            // The GL filters in fixed point and each level is made from the rounded one above,
            // so two steps of rounding apart at most, in every channel of every pixel.
            EXPECT_EQ(DifferingFraction(a, b, 2), 0.0) << w << "x" << h << " level " << level << " (" << lw << "x" << lh << ")";
            if (lw == 1 && lh == 1) break;
        }
        EXPECT_GT(level, 2) << "the whole chain, down to 1 x 1, was compared";
        glDeleteTextures(1, &ours);
        glDeleteTextures(1, &theirs);
    }
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
}  // namespace engine
