// Which OpenGL the window leaves for SDL's software renderer: one that rasterises on the CPU, by
// the renderer string it reports.
#include <gtest/gtest.h>

#include "app/frontend.h"

namespace sk::app {
namespace {

TEST(RendererChoice, AnOpenGlThatDrawsOnTheCpuIsKnownByItsName) {
    const struct {
        const char* gl_renderer;
        bool on_the_cpu;
    } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"llvmpipe (LLVM 11.0.1, 128 bits)", true},
        {"softpipe", true},
        {"Google SwiftShader", true},
        {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero) (0x0000C0DE)), SwiftShader driver)",
         true},
        {"Software Rasterizer", true},
        {"LLVMPIPE (LLVM 15.0.6, 256 bits)", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"AMD Radeon RX 6600 (navi23, LLVM 15.0.7, DRM 3.49, 6.1.0-13-amd64)", false}, // LLVM, on a GPU
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"Mali-G78", false},
        {"Adreno (TM) 640", false},
        {"Apple M1", false},
        {"virgl (Intel(R) UHD Graphics 630)", false},
        {"", false}, // not OpenGL, or it gave no name
    };
    for (const auto& c : cases)
        EXPECT_EQ(is_software_rasteriser(c.gl_renderer), c.on_the_cpu) << c.gl_renderer;
}

} // namespace
} // namespace sk::app
