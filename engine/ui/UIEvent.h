#pragma once
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// A widget event (a click, a value change): listeners in the order they were added, each
// known by the id AddListener returned. Invoke walks the listeners present when it starts;
// one added meanwhile waits for the next Invoke, one removed meanwhile is skipped. Listeners
// may remove themselves, add others or destroy the widget that raised the event.
template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    int AddListener(Listener listener) {
        auto e = std::make_shared<Entry>();
        e->id = nextId_++;
        e->call = std::move(listener);
        entries_.push_back(std::move(e));
        return entries_.back()->id;
    }
    void RemoveListener(int id) {
        for (auto& e : entries_)
            if (e->id == id) e->removed = true;
        Compact();
    }
    void RemoveAllListeners() {
        for (auto& e : entries_) e->removed = true;
        Compact();
    }
    int ListenerCount() const {
        int n = 0;
        for (const auto& e : entries_) n += !e->removed;
        return n;
    }
    void Invoke(Args... args) {
        ++invoking_;
        const size_t count = entries_.size();
        for (size_t i = 0; i < count && i < entries_.size(); ++i) {
            std::shared_ptr<Entry> e = entries_[i];  // kept alive across the call
            if (!e->removed && e->call) e->call(args...);
        }
        --invoking_;
        Compact();
    }

private:
    struct Entry {
        int id = 0;
        bool removed = false;
        Listener call;
    };
    void Compact() {
        if (invoking_ > 0) return;
        std::erase_if(entries_, [](const auto& e) { return e->removed; });
    }

    std::vector<std::shared_ptr<Entry>> entries_;
    int nextId_ = 1;
    int invoking_ = 0;
};

}  // namespace engine
