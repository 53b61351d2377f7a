/*
 * Finds or makes screens by name and passes open and close calls on to them. Requests for a screen
 * meet in GetGUIErased, which looks in the list of made screens first, then loads the template,
 * copies it under this object and records the copy. The list holds references, so a destroyed
 * screen leaves a dead entry that the next successful request for its name fills again.
 */
#include "kiln/gui/GUIController.h"

#include <memory>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Reflector.h"
#include "engine/assets/Resources.h"
#include "engine/assets/Template.h"
#include "engine/assets/TypeRegistry.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ICameraProjector.h"

namespace KilnExtension::GUI {

std::string GUIController::ScreenNameOf(const std::type_info& type) {
    std::string registered = engine::TypeRegistry::NameOfType(type);
    return registered.empty() ? Detail::SimpleTypeName(type) : registered;
}

// The name serves as both list key and template name: with the default resourcePath, "ShopGUI"
// loads "GUI/ShopGUI".
BaseGUI* GUIController::GetGUIErased(const std::string& guiName, const ScreenType& type) {
    auto entry = instantiatedGUIs.begin();
    for (; entry != instantiatedGUIs.end(); ++entry)
        if (entry->first == guiName) break;
    if (entry != instantiatedGUIs.end()) {
        BaseGUI* live = entry->second.get();
        // A dead entry, or a screen of another class, falls through to the template below.
        if (live && type.isA(live)) return live;
    }

    // A template whose root is not the requested class counts as missing, without making a copy
    // only to throw it away (the class must be registered to be checked before copying).
    const std::string path = resourcePath + guiName;
    std::shared_ptr<engine::Template> original =
        engine::Resources::Exists(path) ? engine::Resources::LoadTemplate(path) : nullptr;
    // An unregistered class gives an empty name here; its check then waits until the copy exists
    // and isA can test it.
    const std::string className = engine::TypeRegistry::NameOfType(*type.type);
    if (original && !className.empty() && !original->RootHas(className)) original = nullptr;

    BaseGUI* gui = nullptr;
    if (original) {
        LogInfor("Instantiated GUI: " + guiName);
        engine::GameObject* copy = engine::Instantiate(original, transform(), false);
        gui = copy ? copy->GetComponent<BaseGUI>() : nullptr;
        if (gui && !type.isA(gui)) gui = nullptr;
        // A copy that does not carry the requested class is never listed, so it is destroyed here
        // instead of staying under the controller.
        if (copy && !gui) engine::Object::Destroy(copy);
    }
    if (!gui) {
        LogError("Cant find " + guiName + ". Please check path and prefab name to instantiate this GUI.");
        return nullptr;
    }

    gui->gameObject()->SetName(guiName);
    // The camera is handed over only here, so a later change of mainCamera does not reach screens
    // already made.
    if (engine::Canvas* canvas = gui->MainCanvas()) canvas->SetWorldCamera(mainCamera.get());
    // Looked up again: the copy's wake-up may have made other screens meanwhile.
    for (auto& e : instantiatedGUIs) {
        if (e.first == guiName) {
            // Replacing in place keeps one entry per name, which the lookup above relies on
            // because it stops at the first match.
            e.second = gui;
            return gui;
        }
    }
    instantiatedGUIs.emplace_back(guiName, gui);
    return gui;
}

void GUIController::Open(const std::string& guiName) {
    if (BaseGUI* gui = GetGUI(guiName)) gui->Open();
}

void GUIController::Close(const std::string& guiName) {
    if (BaseGUI* gui = GetGUI(guiName)) gui->Close();
}

void GUIController::HideAllGUI() {
    // Closing may run callbacks that make or open other screens.
    std::vector<engine::Ref<BaseGUI>> live;
    // Works on a copy because adding a screen to the list during the loop could reallocate it and
    // break the iteration. Screens made meanwhile are not in the copy and are not closed by this
    // call, and one destroyed meanwhile is skipped.
    live.reserve(instantiatedGUIs.size());
    for (const auto& entry : instantiatedGUIs) live.push_back(entry.second);
    for (const engine::Ref<BaseGUI>& gui : live)
        if (gui) gui->Close();
}

void GUIController::LogInfor(std::string_view content) const {
    if (showLog) engine::Debug::Log(std::string("[GuiController] ").append(content));
}

void GUIController::LogError(std::string_view content) const {
    engine::Debug::LogError(std::string("[GuiController] ").append(content));
}

void GUIController::Reflect(engine::Reflector& r) {
    AutoInstantiateSingletonKiln<GUIController>::Reflect(r);
    r.Field("showLog", showLog);
    r.Field("mainCamera", mainCamera);
    r.Field("resourcePath", resourcePath);
}

}  // namespace KilnExtension::GUI
