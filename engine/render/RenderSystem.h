// Runs the renderer once per frame from the loop's PostLateUpdate phase and keeps the render module's
// per-world state in step with the loop (RenderSettings back to defaults on Reset).
#pragma once

#include <memory>

#include "engine/render/IRenderer.h"

namespace engine {

class RenderSystem {
public:
    // Adds the loop hooks once (RegisterRenderTypes calls it).
    static void Install();
    // Replaces the renderer; null goes back to a NullRenderer. The window backend installs its
    // own when it opens.
    static void SetRenderer(std::unique_ptr<IRenderer> renderer);
    static IRenderer& renderer();
};

}  // namespace engine
