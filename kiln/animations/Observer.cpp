/*
 * Keeps a list of callbacks with their ids under each event name and runs that list when the name
 * is raised.
 */
#include "kiln/animations/Observer.h"

#include <algorithm>
#include <utility>

namespace KilnExtension::Animation {

int Observer::RegisterEvent(const std::string& eventName, Callback callback) {
    // One counter serves all names, so an id is never reused under another name.
    const int id = nextId++;
    events[eventName].push_back({id, std::move(callback)});
    return id;
}

void Observer::UnregisterEvent(const std::string& eventName, int callbackId) {
    auto it = events.find(eventName);
    if (it == events.end()) return;
    auto& list = it->second;
    // Emptied lists stay in the map; Count gives 0 for them as for unknown names.
    list.erase(std::remove_if(list.begin(), list.end(), [&](const Entry& e) { return e.id == callbackId; }),
               list.end());
}

void Observer::PatchEvent(const std::string& eventName) {
    auto it = events.find(eventName);
    if (it == events.end()) return;
    // A callback removed during the run is still called this time, and one added waits for the
    // next raise.
    const std::vector<Entry> callbacks = it->second;
    for (const Entry& e : callbacks)
        if (e.callback) e.callback();
}

int Observer::Count(const std::string& eventName) const {
    auto it = events.find(eventName);
    return it == events.end() ? 0 : static_cast<int>(it->second.size());
}

}  // namespace KilnExtension::Animation
