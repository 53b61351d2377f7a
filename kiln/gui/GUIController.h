// The screen service: makes each screen once from its template "GUI/" + class name, keeps it for
// the run under its own persistent object, and opens and closes screens by class or name.
#pragma once

#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "kiln/common/AutoInstantiateSingletonKiln.h"
#include "kiln/gui/BaseGUI.h"

namespace engine {
class ICameraProjector;
class Template;
}  // namespace engine

namespace KilnExtension::GUI {

class GUIController : public AutoInstantiateSingletonKiln<GUIController> {
public:
    bool showLog = false;  // informational lines; errors are always written
    // Given to every screen's canvas as its world camera when the screen is made.
    engine::Ref<engine::ICameraProjector> mainCamera;
    // Folder of the screen templates in the resources folder.
    std::string resourcePath = "GUI/";

    // The live screen under `guiName` when it is a T, else a new copy of the template
    // resourcePath + guiName (its root must carry a T), made under the controller's object and
    // kept. A missing template gives the error line and null.
    template <class T>
    T* GetGUI(const std::string& guiName) {
        return static_cast<T*>(GetGUIErased(guiName, ScreenType::Of<T>()));
    }
    template <class T>
    T* GetGUI() {
        return GetGUI<T>(ScreenName<T>());
    }
    BaseGUI* GetGUI(const std::string& guiName) { return GetGUI<BaseGUI>(guiName); }

    // GetGUI, then Open / Close; null (nothing done) when the template is missing. Close makes a
    // screen that was never made, then closes it.
    template <class T>
    T* Open() {
        T* gui = GetGUI<T>();
        if (gui) gui->Open();
        return gui;
    }
    template <class T>
    T* Close() {
        T* gui = GetGUI<T>();
        if (gui) gui->Close();
        return gui;
    }
    void Open(const std::string& guiName);
    void Close(const std::string& guiName);

    // Close on every live screen, in the order they were made.
    void HideAllGUI();

    // "[GuiController] " + content: informational only with showLog; errors always.
    void LogInfor(std::string_view content) const;
    void LogError(std::string_view content) const;

    // The screen name of a class: its registered name, else its C++ name without namespace.
    template <class T>
    static std::string ScreenName() {
        return ScreenNameOf(typeid(T));
    }
    static std::string ScreenNameOf(const std::type_info& type);

    // The live screens in the order they were made (dead entries included until replaced).
    const std::vector<std::pair<std::string, engine::Ref<BaseGUI>>>& InstantiatedGUIs() const {
        return instantiatedGUIs;
    }

    void Reflect(engine::Reflector& r) override;

private:
    // What GetGUI needs of T without being a template all the way down.
    struct ScreenType {
        const std::type_info* type;
        bool (*isA)(const BaseGUI*);
        template <class T>
        static ScreenType Of() {
            return {&typeid(T), [](const BaseGUI* g) { return engine::IsA<T>(g); }};
        }
    };
    BaseGUI* GetGUIErased(const std::string& guiName, const ScreenType& type);

    std::vector<std::pair<std::string, engine::Ref<BaseGUI>>> instantiatedGUIs;
};

}  // namespace KilnExtension::GUI
