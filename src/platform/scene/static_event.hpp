#pragma once
// Static events: multicast hooks without result. Subscribing appends a (target, method) pair,
// raising calls every pair in subscription order (walking a copy, so changes made by a handler
// apply from the next raise), removal takes out the most recent equal pair, and raising with no
// subscribers does nothing. A pair whose target component is gone is skipped. An error a handler
// raises goes on to whoever raised the event, as for any call.

#include <algorithm>
#include <vector>

#include "platform/scene/component.hpp"
#include "platform/scene/object_ref.hpp"

namespace platform {

template <class... Args>
class StaticEvent {
public:
    template <auto Method, class T>
    void subscribe(T& target) {
        entries_.push_back(Entry{handleOf(target), &thunk<T, Method>});
    }

    template <auto Method, class T>
    void unsubscribe(T& target) {
        const Entry e{handleOf(target), &thunk<T, Method>};
        auto it = std::find(entries_.rbegin(), entries_.rend(), e);
        if (it != entries_.rend()) entries_.erase(std::next(it).base());
    }

    void raise(Args... args) const {
        if (entries_.empty()) return;
        const std::vector<Entry> copy = entries_;
        for (const Entry& e : copy)
            if (Component* c = resolveComponent(e.target)) e.call(*c, args...);
    }

    [[nodiscard]] bool empty() const { return entries_.empty(); }
    [[nodiscard]] std::size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }

private:
    struct Entry {
        ComponentHandle target;
        void (*call)(Component&, Args...);
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    template <class T, auto Method>
    static void thunk(Component& c, Args... args) {
        (static_cast<T&>(c).*Method)(args...);
    }

    std::vector<Entry> entries_;
};

}  // namespace platform
