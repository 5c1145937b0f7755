#pragma once
// Signals and scoped connections: the one way the runtime calls back into its users.
//
// A listener is registered with `connect` and stays registered while the returned `Connection` lives. Listeners may
// connect and disconnect others (or themselves) while the signal is dispatching, and the signal itself may be
// destroyed by one of its listeners: the listeners still connected finish the dispatch, and nothing dangles.

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

// A subscription. Destroying it, or calling `disconnect`, removes the listener. Move-only.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::function<void()> disconnect) : disconnect_(std::move(disconnect)) {}
    Connection(Connection&& other) noexcept : disconnect_(std::exchange(other.disconnect_, nullptr)) {}
    Connection& operator=(Connection&& other) noexcept {
        if (this != &other) {
            disconnect();
            disconnect_ = std::exchange(other.disconnect_, nullptr);
        }
        return *this;
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    ~Connection() { disconnect(); }

    void disconnect() {
        if (auto fn = std::exchange(disconnect_, nullptr)) fn();
    }
    bool connected() const { return static_cast<bool>(disconnect_); }

private:
    std::function<void()> disconnect_;
};

// The connections a subscriber owns; they all end with it (or with `clear`).
class Connections {
public:
    Connections& operator+=(Connection c) {
        items_.push_back(std::move(c));
        return *this;
    }
    void clear() { items_.clear(); }
    std::size_t size() const { return items_.size(); }

private:
    std::vector<Connection> items_;
};

// Keeps a weak token that delayed calls, tweens and replies can watch: once the holder is destroyed, whatever was
// tied to it is dropped without running. Objects held by shared_ptr may pass a weak_ptr to themselves instead.
class Lifetime {
public:
    std::weak_ptr<const void> token() const { return token_; }

private:
    std::shared_ptr<const char> token_ = std::make_shared<const char>('\0');
};

template <typename... Args>
class Signal {
public:
    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    [[nodiscard]] Connection connect(std::function<void(Args...)> fn) {
        auto slot = std::make_shared<Slot>(Slot{std::move(fn), true});
        state_->slots.push_back(slot);
        std::weak_ptr<Slot> weakSlot = slot;
        std::weak_ptr<State> weakState = state_;
        return Connection([weakSlot, weakState] {
            auto s = weakSlot.lock();
            auto st = weakState.lock();
            if (!s || !st) return;
            s->alive = false;
            st->dead = true;
            st->compact();
        });
    }

    // Calls every listener connected before the dispatch began and still connected when its turn comes.
    void emit(Args... args) {
        auto keep = state_;  // a listener may destroy this signal
        ++keep->depth;
        const std::size_t count = keep->slots.size();
        // Slots are only freed by `compact`, which waits for the outermost dispatch to end, so a reference to the one
        // being called stays good even if its listener disconnects it or connects others.
        for (std::size_t i = 0; i < count && i < keep->slots.size(); ++i) {
            Slot& slot = *keep->slots[i];
            if (slot.alive) slot.fn(args...);
        }
        --keep->depth;
        keep->compact();
    }

    bool empty() const {
        for (const auto& s : state_->slots)
            if (s->alive) return false;
        return true;
    }

private:
    struct Slot {
        std::function<void(Args...)> fn;
        bool alive;
    };
    struct State {
        std::vector<std::shared_ptr<Slot>> slots;
        int depth = 0;
        bool dead = false;
        void compact() {
            if (depth > 0 || !dead) return;
            std::erase_if(slots, [](const auto& s) { return !s->alive; });
            dead = false;
        }
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace platform
