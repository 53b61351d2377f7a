// Multicast callbacks: the static notifications between game systems and the engine's own
// events. Subscribing or unsubscribing while the event is being raised is safe.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

using ListenerId = std::uint64_t;  // 0 is never a valid id

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Listeners are called in subscription order. A listener added during Invoke is first called
    // by the next Invoke; one removed during Invoke is not called again, even later in the same one.
    ListenerId Subscribe(Handler handler) {
        if (!handler) return 0;
        ListenerId id = ++lastId;
        listeners.push_back({id, std::make_shared<Handler>(std::move(handler))});
        return id;
    }
    ListenerId operator+=(Handler handler) { return Subscribe(std::move(handler)); }

    // Returns false when no listener has this id.
    bool Unsubscribe(ListenerId id) {
        for (auto& l : listeners) {
            if (l.id == id && l.handler) {
                l.handler.reset();
                ++removed;
                Compact();
                return true;
            }
        }
        return false;
    }
    bool operator-=(ListenerId id) { return Unsubscribe(id); }

    // A listener that throws stops this Invoke; the exception reaches the caller and the event
    // stays usable.
    void Invoke(Args... args) {
        InvokeScope scope{*this};
        const std::size_t n = listeners.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (!listeners[i].handler) continue;
            // Keep the handler alive even if it unsubscribes itself or clears the event.
            std::shared_ptr<Handler> h = listeners[i].handler;
            (*h)(args...);
        }
    }
    void operator()(Args... args) { Invoke(args...); }

    bool HasListeners() const { return ListenerCount() > 0; }
    std::size_t ListenerCount() const { return listeners.size() - removed; }

    void Clear() {
        for (auto& l : listeners)
            if (l.handler) {
                l.handler.reset();
                ++removed;
            }
        Compact();
    }

private:
    struct Listener {
        ListenerId id;
        std::shared_ptr<Handler> handler;
    };

    struct InvokeScope {
        Event& event;
        explicit InvokeScope(Event& e) : event(e) { ++event.invoking; }
        ~InvokeScope() {
            --event.invoking;
            event.Compact();
        }
    };

    void Compact() {
        if (invoking > 0 || removed == 0) return;
        std::erase_if(listeners, [](const Listener& l) { return !l.handler; });
        removed = 0;
    }

    std::vector<Listener> listeners;
    ListenerId lastId = 0;
    std::size_t removed = 0;
    int invoking = 0;
};

}  // namespace engine
