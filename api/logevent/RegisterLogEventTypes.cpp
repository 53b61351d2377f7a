/*
 * Puts FirebaseLogger into the engine's type registry so it can be found by name.
 */
#include "api/logevent/RegisterLogEventTypes.h"

#include "api/logevent/FirebaseLogger.h"
#include "engine/assets/TypeRegistry.h"

namespace API::LogEvent {

void RegisterLogEventTypes() {
    engine::TypeRegistry::Register<FirebaseLogger>("FirebaseLogger");
}

}  // namespace API::LogEvent
