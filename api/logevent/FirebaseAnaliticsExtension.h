// Analytics event names as the analytics service takes them.
#pragma once

#include <string>

namespace API::LogEvent {

class FirebaseAnaliticsExtension {
public:
    // Every run of characters other than ASCII letters and digits becomes one "_", then the
    // whole is lower-cased: "Show Map!" -> "show_map_".
    static std::string ToFireBaseEvent(const std::string& eventName);
};

}  // namespace API::LogEvent
