// Registration of the game's input components with the engine's type registry.
#pragma once

// Registers InputManager, InputButton, ControlPositionJoyStick, CustomDynamicJoystick,
// FixedJoystick, FixedTouchField, InputGroup, JoystickArea, GetInput and UITouchPanel by class
// name, and the engine's Joystick with them. Safe to call more than once.
void RegisterGameInputTypes();
