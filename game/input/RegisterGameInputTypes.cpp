/*
 * Registers this folder's behaviour types, and the engine's joystick types, with the type registry
 * under fixed names.
 */
#include "game/input/RegisterGameInputTypes.h"

#include "engine/assets/TypeRegistry.h"
#include "engine/ui/joystick/Joystick.h"
#include "game/input/ControlPositionJoyStick.h"
#include "game/input/CustomDynamicJoystick.h"
#include "game/input/FixedJoystick.h"
#include "game/input/FixedTouchField.h"
#include "game/input/GetInput.h"
#include "game/input/InputButton.h"
#include "game/input/InputGroup.h"
#include "game/input/InputManager.h"
#include "game/input/JoystickArea.h"
#include "game/input/UITouchPanel.h"

void RegisterGameInputTypes() {
    // Registers the engine's joystick types ahead of the two game joysticks below, which derive
    // from engine::Joystick.
    engine::RegisterJoystickTypes();
    // The name is a separate string, so renaming a class does not change the name it is registered
    // under. A new behaviour in this folder needs its own line here; plain structs such as
    // InputData and FlyToggle have none.
    engine::TypeRegistry::Register<InputManager>("InputManager");
    engine::TypeRegistry::Register<InputButton>("InputButton");
    engine::TypeRegistry::Register<ControlPositionJoyStick>("ControlPositionJoyStick");
    engine::TypeRegistry::Register<CustomDynamicJoystick>("CustomDynamicJoystick");
    engine::TypeRegistry::Register<FixedJoystick>("FixedJoystick");
    engine::TypeRegistry::Register<FixedTouchField>("FixedTouchField");
    engine::TypeRegistry::Register<InputGroup>("InputGroup");
    engine::TypeRegistry::Register<JoystickArea>("JoystickArea");
    engine::TypeRegistry::Register<GetInput>("GetInput");
    engine::TypeRegistry::Register<UITouchPanel>("UITouchPanel");
}
