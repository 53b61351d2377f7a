// Named parameterless events: callbacks registered under a name run when the name is raised.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace KilnExtension::Animation {

class Observer {
public:
    using Callback = std::function<void()>;

    // Adds the callback under the name (creating the entry). Callbacks cannot be compared, so the
    // returned id (> 0) is what UnregisterEvent takes to remove this one again.
    int RegisterEvent(const std::string& eventName, Callback callback);
    // Removes the callback with the id, if the name exists.
    void UnregisterEvent(const std::string& eventName, int callbackId);
    // Runs the callbacks under the name, in registration order; nothing for an unknown name.
    // Callbacks may register or unregister while this runs: the list is copied first.
    void PatchEvent(const std::string& eventName);
    void ClearEvents() { events.clear(); }

    int Count(const std::string& eventName) const;

private:
    struct Entry {
        int id;
        Callback callback;
    };
    std::map<std::string, std::vector<Entry>> events;
    int nextId = 1;
};

}  // namespace KilnExtension::Animation
