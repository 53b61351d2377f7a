#include "engine/render/RenderSystem.h"

#include "engine/core/Loop.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderSettings.h"

namespace engine {

namespace {
std::unique_ptr<IRenderer>& Current() {
    static std::unique_ptr<IRenderer> renderer = std::make_unique<NullRenderer>();
    return renderer;
}
}  // namespace

void RenderSystem::Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    // After the UI's final layout (order -1000), so canvases are drawn where they will be hit.
    Loop::AddHook(LoopPhase::Render, [] { Current()->RenderFrame(); });
    Loop::AddHook(LoopPhase::Reset, [] { RenderSettings::ResetToDefaults(); });
}

void RenderSystem::SetRenderer(std::unique_ptr<IRenderer> renderer) {
    Current() = renderer ? std::move(renderer) : std::make_unique<NullRenderer>();
}

IRenderer& RenderSystem::renderer() {
    return *Current();
}

}  // namespace engine
