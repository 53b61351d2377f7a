/*
 * Owns the one current renderer and ties it to the loop, with a null renderer in place from first
 * use so that there is something to call.
 */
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
    // Looks the renderer up on each run, so a later SetRenderer takes effect without a new hook.
    Loop::AddHook(FrameOrder::Renderer, [] { Current()->RenderFrame(); });
    Loop::AddHook(FrameOrder::ResetRender, [] { RenderSettings::ResetToDefaults(); });
}

void RenderSystem::SetRenderer(std::unique_ptr<IRenderer> renderer) {
    Current() = renderer ? std::move(renderer) : std::make_unique<NullRenderer>();
}

IRenderer& RenderSystem::renderer() {
    return *Current();
}

}  // namespace engine
