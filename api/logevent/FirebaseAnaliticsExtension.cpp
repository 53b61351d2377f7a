/*
 * Builds the event name in one pass, with inRun remembering that the current run already has its
 * underscore. Existing underscores belong to runs too, so "Go__Back 2" becomes "go_back_2".
 */
#include "api/logevent/FirebaseAnaliticsExtension.h"

namespace API::LogEvent {

std::string FirebaseAnaliticsExtension::ToFireBaseEvent(const std::string& eventName) {
    std::string out;
    out.reserve(eventName.size());
    bool inRun = false;
    for (const char c : eventName) {
        const bool alnum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (alnum) {
            out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
            inRun = false;
        } else if (!inRun) {
            out += '_';
            inRun = true;
        }
    }
    return out;
}

}  // namespace API::LogEvent
