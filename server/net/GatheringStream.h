#pragma once
// A stream layer under the WebSocket stream that turns the many small writes of a burst into few socket writes.
//
// The WebSocket stream writes one message at a time and waits for each; its owner may instead `put` whole frames of
// its own straight into this layer, which is what lets a burst of frames be gathered at all. A write by the stream
// copies the bytes into the gather buffer too, and completes at once (never inside the call). When no socket write
// is out, the bytes go to the socket straight away, so a lone frame waits for nothing; while one is out, everything
// written meanwhile is gathered and goes in the next socket write, as soon as that one is done. Bytes go out in the
// order they were written, so the WebSocket stream's own pongs and close frames take their place between the frames
// around them.
//
// Over a TCP socket the bytes are first offered to the socket straight from the call, without an asynchronous write:
// at most one frame or so per connection goes out in a turn, so the composed write's own work (its operation objects,
// the executor copies, a completion through the io_context) would cost more than the frame. What comes after that in
// the same turn is gathered, and leaves together on a later turn; whatever the socket cannot take at once goes in an
// asynchronous write as before.
//
// What it holds is bounded: a write that would take the bytes not yet taken by the socket past `limit` fails with
// `no_buffer_space`, and every write after a failure fails too. The first failure is also handed to the error
// handler, so that the owner hears of a peer that stopped reading, or of a lost link, even when nothing else is
// pending. Teardown sends what is gathered first. Reads go straight through.

#include <sys/socket.h>

#include <algorithm>
#include <boost/asio/async_result.hpp>
#include <boost/asio/buffer.hpp>
#include <boost/asio/compose.hpp>
#include <boost/asio/coroutine.hpp>
#include <boost/asio/error.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/core/stream_traits.hpp>
#include <boost/beast/websocket/teardown.hpp>
#include <boost/system/system_category.hpp>
#include <cerrno>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace server::net {

template <class NextLayer>
class GatheringStream {
public:
    using next_layer_type = NextLayer;
    using executor_type = typename NextLayer::executor_type;
    using error_code = boost::beast::error_code;

    template <class... Args>
    explicit GatheringStream(std::size_t limit, Args&&... args)
        : next_(std::forward<Args>(args)...), state_(std::make_shared<State>(next_.get_executor(), limit)) {}
    GatheringStream(GatheringStream&&) = delete;
    ~GatheringStream() { state_->gone = true; }

    executor_type get_executor() noexcept { return next_.get_executor(); }
    NextLayer& next_layer() noexcept { return next_; }
    const NextLayer& next_layer() const noexcept { return next_; }

    // Called once, with the first failure: the limit passed, or the socket refused a flush.
    void onError(std::function<void(error_code)> handler) { state_->onError = std::move(handler); }
    // Bytes written here that the socket has not taken yet.
    std::size_t pendingBytes() const { return state_->gathered.size() + state_->inFlight.size(); }
    // Socket writes started so far.
    std::size_t socketWrites() const { return state_->socketWrites; }

    // Takes whole bytes (a frame) at once, in order with everything written before; answers the failure instead when
    // the stream has failed or the bytes would pass the limit.
    template <class ConstBufferSequence>
    error_code put(const ConstBufferSequence& buffers) {
        State& s = *state_;
        const std::size_t size = boost::asio::buffer_size(buffers);
        error_code ec = s.failed;
        if (!ec && pendingBytes() + size > s.limit) ec = boost::asio::error::no_buffer_space;
        if (ec) {
            State::fail(state_, ec);
            return ec;
        }
        const std::size_t at = s.gathered.size();
        s.gathered.resize(at + size);
        boost::asio::buffer_copy(boost::asio::buffer(s.gathered.data() + at, size), buffers);
        flush();
        return {};
    }

    template <class MutableBufferSequence, class ReadHandler>
    auto async_read_some(const MutableBufferSequence& buffers, ReadHandler&& handler) {
        return next_.async_read_some(buffers, std::forward<ReadHandler>(handler));
    }

    template <class ConstBufferSequence, class WriteHandler>
    auto async_write_some(const ConstBufferSequence& buffers, WriteHandler&& handler) {
        return boost::asio::async_initiate<WriteHandler, void(error_code, std::size_t)>(
            [this](auto completion, const ConstBufferSequence& data) { gather(std::move(completion), data); }, handler,
            buffers);
    }

    // Completes once everything gathered has gone to the socket, or at once when the stream has failed.
    template <class Handler>
    auto async_drain(Handler&& handler) {
        return boost::asio::async_compose<Handler, void(error_code)>(DrainOp{{}, state_}, handler, next_);
    }

private:
    struct State {
        State(executor_type ex, std::size_t cap) : executor(ex), limit(cap), drained(ex) {
            drained.expires_at(boost::asio::steady_timer::time_point::max());
        }
        executor_type executor;
        std::size_t limit;
        std::string gathered;
        std::string inFlight;
        std::size_t socketWrites = 0;
        bool writing = false;
        bool gone = false;
        error_code failed;
        std::function<void(error_code)> onError;
        // Never expires; cancelled whenever a flush ends, to wake whoever waits for the buffer to empty.
        boost::asio::steady_timer drained;

        bool empty() const { return gathered.empty() && !writing; }
        // The owner hears of it on a turn of its own, never inside the write that failed.
        static void fail(const std::shared_ptr<State>& state, error_code ec) {
            if (state->failed) return;
            state->failed = ec;
            state->gathered.clear();
            state->drained.cancel();
            boost::asio::post(state->executor, [state] {
                if (!state->gone && state->onError) state->onError(state->failed);
            });
        }
    };

    struct DrainOp : boost::asio::coroutine {
        std::shared_ptr<State> state;
        template <class Self>
        void operator()(Self& self, error_code = {}) {
            BOOST_ASIO_CORO_REENTER(*this) {
                BOOST_ASIO_CORO_YIELD boost::asio::post(state->executor, std::move(self));
                while (!state->failed && !state->empty())
                    BOOST_ASIO_CORO_YIELD state->drained.async_wait(std::move(self));
                self.complete(state->failed);
            }
        }
    };

    template <class Completion, class ConstBufferSequence>
    void gather(Completion completion, const ConstBufferSequence& buffers) {
        const error_code ec = put(buffers);
        boost::asio::post(state_->executor,
                          [completion = std::move(completion), ec,
                           n = ec ? 0 : boost::asio::buffer_size(buffers)]() mutable { completion(ec, n); });
    }

    static constexpr bool kOverSocket = requires(NextLayer & n) { n.socket().native_handle(); };

    void flush() {
        State& s = *state_;
        if (s.writing || s.failed || s.gathered.empty()) return;
        if constexpr (kOverSocket) {
            if (!sendNow()) return;
        }
        s.inFlight.swap(s.gathered);
        s.writing = true;
        ++s.socketWrites;
        boost::asio::async_write(next_, boost::asio::buffer(s.inFlight),
                                 [this, state = state_](error_code ec, std::size_t) {
                                     state->writing = false;
                                     state->inFlight.clear();
                                     if (ec) {
                                         State::fail(state, ec);
                                         return;
                                     }
                                     state->drained.cancel();
                                     if (!state->gone) flush();
                                 });
    }

    // Offers what is gathered to the socket at once. Answers whether some is left for an asynchronous write; when
    // all went, frames that follow in this turn gather until a turn of their own.
    bool sendNow() {
        State& s = *state_;
        const ssize_t n =
            ::send(next_.socket().native_handle(), s.gathered.data(), s.gathered.size(), MSG_DONTWAIT | MSG_NOSIGNAL);
        ++s.socketWrites;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            State::fail(state_, error_code(errno, boost::system::system_category()));
            return false;
        }
        const auto sent = static_cast<std::size_t>(std::max<ssize_t>(n, 0));
        if (sent < s.gathered.size()) {
            s.gathered.erase(0, sent);
            return true;
        }
        s.gathered.clear();
        s.writing = true;
        boost::asio::post(s.executor, [this, state = state_] {
            state->writing = false;
            state->drained.cancel();
            if (!state->gone) flush();
        });
        return false;
    }

    NextLayer next_;
    std::shared_ptr<State> state_;
};

namespace detail {
template <class NextLayer>
struct GatheringTeardownOp : boost::asio::coroutine {
    boost::beast::role_type role;
    GatheringStream<NextLayer>& stream;
    template <class Self>
    void operator()(Self& self, boost::beast::error_code ec = {}) {
        BOOST_ASIO_CORO_REENTER(*this) {
            BOOST_ASIO_CORO_YIELD stream.async_drain(std::move(self));
            if (ec) return self.complete(ec);
            using boost::beast::websocket::async_teardown;
            BOOST_ASIO_CORO_YIELD async_teardown(role, stream.next_layer(), std::move(self));
            self.complete(ec);
        }
    }
};
}  // namespace detail

// What the WebSocket stream calls to end the link: what is gathered goes out first, then the next layer's own
// teardown runs. (There is no blocking form: the stream is only ever used asynchronously.)
template <class NextLayer, class TeardownHandler>
void async_teardown(boost::beast::role_type role, GatheringStream<NextLayer>& stream, TeardownHandler&& handler) {
    boost::asio::async_compose<TeardownHandler, void(boost::beast::error_code)>(
        detail::GatheringTeardownOp<NextLayer>{{}, role, stream}, handler, stream);
}

}  // namespace server::net
