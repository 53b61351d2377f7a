// Registration of the checkpoint and trigger components with the engine's type registry.
#pragma once

// Registers PlayerEnterTrigger by class name. Safe to call more than once.
void RegisterGameCheckpointTypes();
