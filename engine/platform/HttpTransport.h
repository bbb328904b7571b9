// How a request travels: libcurl on the desktop, the host's own network stack on Android (a
// host call answered by a native callback), fetch in the browser. Each build links the one
// transport of its host; HttpClient keeps the engine's side (requests, callbacks on the main
// thread, the trace) the same on all of them.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// A request as a transport sees it: plain data, safe to copy to any thread.
struct HttpTransfer {
    uint64_t id = 0;  // the client's number for the request; the outcome carries it back
    std::string url, tag;
    long connectTimeout = 0, totalTimeout = 0;  // seconds, as the client sets them
};

struct HttpOutcome {
    bool ok = false;  // transferred, with a 2xx status
    long code = 0;    // the HTTP status, 0 when no answer came
    std::vector<char> body;
    std::string error;  // why it failed, for the log
};

// A transport keeps the client's bounds: a body over HttpClient::kMaxResponseBytes is cut off
// and reported as failed, and a transfer never outlasts its timeouts.
class HttpTransport {
public:
    // Called once per started transfer, on any thread (the client moves it to the main thread).
    using Done = std::function<void(uint64_t id, HttpOutcome outcome)>;
    virtual ~HttpTransport() = default;
    virtual void start(const HttpTransfer& transfer) = 0;
    // Abandons every transfer in flight (their `done` never comes) and returns within a second.
    virtual void shutdown() = 0;
};

// The transport this program was linked with; `done` receives every outcome.
std::unique_ptr<HttpTransport> createHttpTransport(HttpTransport::Done done);

}  // namespace eng
