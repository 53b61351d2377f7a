/*
 * Gives the tutorial module's classes their names in the type registry and holds the field lists
 * of its plain data classes. The registry strings and the field strings are separate from the C++
 * identifiers, so renaming a class or member in code does not change them.
 */
#include "kiln/tutorial/RegisterKilnTutorialTypes.h"

#include "engine/assets/Reflector.h"
#include "engine/assets/TypeRegistry.h"
#include "kiln/tutorial/ClickTutorial.h"
#include "kiln/tutorial/ListClickTutorialData.h"
#include "kiln/tutorial/Speech.h"
#include "kiln/tutorial/TakeScreenShot.h"
#include "kiln/tutorial/TutorialHoleController.h"

namespace KilnExtension {

void ClickTutorialData::Reflect(engine::Reflector& r) {
    r.Field("AnchoredPosition", AnchoredPosition);
    r.Field("AnchorMin", AnchorMin);
    r.Field("AnchorMax", AnchorMax);
    r.Field("SizeDelta", SizeDelta);
}

void ListClickTutorialData::Reflect(engine::Reflector& r) {
    engine::ScriptableObject::Reflect(r);
    // ClickTutorialData has its own Reflect but no registry name: the steps are held by value
    // inside this list.
    r.Field("Steps", Steps);
}

void TakeScreenShot::Reflect(engine::Reflector& r) {
    Singleton<TakeScreenShot>::Reflect(r);
    r.Field("path", path);
}

void RegisterKilnTutorialTypes() {
    engine::TypeRegistry::Register<ClickTutorial>("ClickTutorial");
    engine::TypeRegistry::Register<TutorialHoleController>("TutorialHoleController");
    engine::TypeRegistry::Register<Speech>("Speech");
    engine::TypeRegistry::Register<ListClickTutorialData>("ListClickTutorialData");
    engine::TypeRegistry::Register<TakeScreenShot>("TakeScreenShot");
}

}  // namespace KilnExtension
