// The headless renderer: draws nothing and counts the frames it was asked to draw.
#pragma once

#include <cstdint>

#include "engine/render/IRenderer.h"

namespace engine {

class NullRenderer final : public IRenderer {
public:
    void RenderFrame() override { ++frames; }
    const char* name() const override { return "null"; }
    std::int64_t framesRendered() const { return frames; }

private:
    std::int64_t frames = 0;
};

}  // namespace engine
