// Registration of the analytics logger with the engine's type registry.
#pragma once

namespace API::LogEvent {

// Registers "FirebaseLogger". Safe to call more than once.
void RegisterLogEventTypes();

}  // namespace API::LogEvent
