#include "engine/net/HttpClient.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <zlib.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/core/Director.h"

namespace {

using Clock = std::chrono::steady_clock;

// A socket listening on 127.0.0.1 at a free port.
int listenOnLoopback(int backlog, int& port) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // Zeroed, so the port is 0 and the system picks a free one; getsockname below reads back
    // which.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // ASSERT macros need a function returning void, so failures here are recorded and the code
    // carries on.
    EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    EXPECT_EQ(::listen(fd, backlog), 0);
    socklen_t len = sizeof addr;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    port = ntohs(addr.sin_port);
    return fd;
}

// A tiny HTTP server on 127.0.0.1 for the client tests. "/ok" answers 200 with a body,
// "/missing" 404, "/silent" reads the request and never answers.
class TestServer {
public:
    TestServer() {
        m_listen = listenOnLoopback(16, m_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~TestServer() {
        m_stop = true;
        m_thread.join();
        for (auto& [fd, request] : m_clients) ::close(fd);
        ::close(m_listen);
    }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    int silentConnections() const { return m_silent; }

private:
    void serve() {
        while (!m_stop) {
            // Rebuilt each round with the listener at index 0 and the clients from 1 on.
            std::vector<pollfd> fds{{m_listen, POLLIN, 0}};
            for (auto& [fd, request] : m_clients) fds.push_back({fd, POLLIN, 0});
            // Waking every 20 ms without traffic lets the loop notice m_stop.
            if (::poll(fds.data(), fds.size(), 20) <= 0) continue;
            if (fds[0].revents & POLLIN) {
                int fd = ::accept(m_listen, nullptr, nullptr);
                // The new client is not in fds yet, so it is first read in the next round.
                if (fd >= 0) m_clients[fd] = "";
            }
            for (size_t i = 1; i < fds.size(); ++i) {
                if (!(fds[i].revents & (POLLIN | POLLHUP))) continue;
                int fd = fds[i].fd;
                char buf[2048];
                ssize_t n = ::read(fd, buf, sizeof buf);
                // Zero means the client hung up, which is also how a silent connection is dropped.
                if (n <= 0) {
                    ::close(fd);
                    m_clients.erase(fd);
                    continue;
                }
                std::string& request = m_clients[fd];
                // Checked before the new bytes are added, so a request is acted on once, in the
                // round that completes it. If "GET /ok HT" comes first and the rest later, the
                // first round goes on waiting and the second answers. Anything after a complete
                // silent request is ignored.
                bool complete = request.find("\r\n\r\n") != std::string::npos;
                request.append(buf, size_t(n));
                if (complete || request.find("\r\n\r\n") == std::string::npos) continue;
                // rfind with position 0 tests for a prefix without searching the rest of the text.
                if (request.rfind("GET /silent", 0) == 0) {
                    // The socket stays open and unanswered. The counter tells a test that the
                    // request has arrived in full.
                    ++m_silent;
                    continue;
                }
                std::string body, status;
                if (request.rfind("GET /ok", 0) == 0) {
                    status = "200 OK";
                    body = "hello fish";
                } else {
                    status = "404 Not Found";
                    body = "nope";
                }
                // Each connection serves one request, so the reply announces the close that
                // follows it.
                std::string reply = "HTTP/1.1 " + status + "\r\nContent-Length: " + std::to_string(body.size()) +
                                    "\r\nConnection: close\r\n\r\n" + body;
                ssize_t written = ::write(fd, reply.data(), reply.size());
                (void)written;
                ::close(fd);
                // Safe during the loop because it walks fds, a separate list, and not the map.
                m_clients.erase(fd);
            }
        }
    }

    int m_listen = -1;
    int m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_silent{0};
    // Maps each open socket to the request bytes received on it so far.
    std::map<int, std::string> m_clients;
    std::thread m_thread;
};

// A server for the hostile cases: each connection gets its own thread, which reads the request
// and hands the socket to `answer`. Writes give up after a moment, so a client that stops
// reading never holds the server up, and the destructor ends every connection.
class HostileServer {
public:
    using Answer = std::function<void(int fd, const std::atomic<bool>& stop)>;
    explicit HostileServer(Answer answer) : m_answer(std::move(answer)) {
        m_listen = listenOnLoopback(128, m_port);
        m_acceptor = std::thread([this] { acceptLoop(); });
    }
    ~HostileServer() {
        m_stop = true;
        ::shutdown(m_listen, SHUT_RDWR);
        m_acceptor.join();
        for (auto& t : m_connections) t.join();
        ::close(m_listen);
    }
    std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    int requests() const { return m_requests; }
    std::string firstRequest() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_first;
    }
    // Sends it all or gives up; counts what went out.
    static bool sendAll(int fd, const std::string& data, const std::atomic<bool>& stop,
                        std::atomic<long long>* sent = nullptr) {
        size_t off = 0;
        while (off < data.size() && !stop) {
            ssize_t n = ::send(fd, data.data() + off, data.size() - off, MSG_NOSIGNAL);
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) continue;
            if (n <= 0) return false;
            off += size_t(n);
            if (sent) *sent += n;
        }
        return off == data.size();
    }

private:
    void acceptLoop() {
        while (!m_stop) {
            int fd = ::accept(m_listen, nullptr, nullptr);
            // Reached when the destructor shuts the listener down; any other accept error ends the
            // loop too.
            if (fd < 0) return;
            // 100,000 microseconds, so a blocked send or receive returns every tenth of a second
            // and its loop can look at the stop flag.
            timeval tv{0, 100 * 1000};
            ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
            ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
            m_connections.emplace_back([this, fd] {
                std::string request;
                char buf[2048];
                while (!m_stop && request.find("\r\n\r\n") == std::string::npos) {
                    ssize_t n = ::recv(fd, buf, sizeof buf, 0);
                    // A timeout is no reason to leave; a closed connection or a real error is.
                    // errno is meaningful only when n is negative.
                    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) break;
                    if (n > 0) request.append(buf, size_t(n));
                }
                {
                    std::lock_guard<std::mutex> lock(m_mutex);
                    // The request is stored under the same lock that firstRequest() takes, and
                    // only for the first connection to get this far. One that closed before
                    // finishing its header is counted as well.
                    if (m_requests++ == 0) m_first = request;
                }
                if (!m_stop) m_answer(fd, m_stop);
                ::close(fd);
            });
        }
    }

    Answer m_answer;
    int m_listen = -1, m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_requests{0};
    std::mutex m_mutex;
    std::string m_first;
    std::thread m_acceptor;
    std::vector<std::thread> m_connections;
};

// A callback target that records whether it was alive when called and when it died.
class Target : public eng::Ref {
public:
    // The flag belongs to the test and has to outlive this object, since the destructor writes to
    // it.
    explicit Target(bool* destroyed) : m_destroyed(destroyed) {}
    ~Target() override { *m_destroyed = true; }
    bool alive = true;

private:
    bool* m_destroyed;
};

// What a callback saw, copied out so that it can be checked after the response object is gone. A
// delivered value of false means the callback has not run.
struct Result {
    bool delivered = false, ok = false;
    long code = 0;
    std::string body, error, tag;
};

// Captures trace events in memory for the tests to read, and destroys the shared client after each
// test so that no setting or request reaches the next.
class HttpClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::setLogToStderr(false);
        eng::trace::captureToMemory(true);
        eng::trace::clearMemory();
    }
    void TearDown() override {
        // The client goes first and one more frame runs while capture is still on, so whatever
        // they trace ends up in the memory cleared below.
        eng::HttpClient::destroyInstance();
        eng::Director::getInstance().step(1.0f / 60, false);
        eng::trace::captureToMemory(false);
        eng::trace::clearMemory();
        eng::setLogToStderr(true);
    }

    // Sends a GET whose callback copies the response into out, which must therefore outlive the
    // request. The returned pointer lets a test swap the callback after sending; that works
    // because callbacks wait for the next director step on this same thread.
    eng::HttpRequest* get(const std::string& url, const std::string& tag, Result& out, eng::Ref* target = nullptr) {
        eng::HttpRequest* request = eng::HttpRequest::create();
        request->setUrl(url);
        request->setTag(tag);
        request->setResponseCallback(target, [&out](eng::HttpResponse* r) {
            out.delivered = true;
            out.ok = r->isSucceed();
            out.code = r->getResponseCode();
            out.body.assign(r->getResponseData().begin(), r->getResponseData().end());
            out.error = r->getErrorBuffer();
            out.tag = r->getHttpRequest()->getTag();
        });
        eng::HttpClient::getInstance().send(request);
        return request;
    }

    // Runs frames until `done` or the time is up; returns the seconds it took.
    template <typename Done>
    double stepUntil(Done done, double limit = 5) {
        auto start = Clock::now();
        // The condition is tested before each step, so nothing runs if it already holds. A
        // condition that stays false simply runs frames for the whole limit, which some tests use
        // to show that nothing arrives.
        while (!done() && std::chrono::duration<double>(Clock::now() - start).count() < limit) {
            eng::Director::getInstance().step(1.0f / 60, false);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    static std::vector<nlohmann::json> events(const char* kind) {
        std::vector<nlohmann::json> out;
        for (const auto& line : eng::trace::memoryLines()) {
            auto j = nlohmann::json::parse(line);
            if (j["ev"] == kind) {
                // The time and kind are dropped so that the rest can be compared as a whole
                // object, which also catches unexpected fields.
                j.erase("t");
                j.erase("ev");
                out.push_back(j);
            }
        }
        return out;
    }
};

TEST_F(HttpClientTest, DeliversSuccessNotFoundAndRefusedOnTheMainThread) {
    TestServer server;
    // A port nobody listens on: bind one, then close it.
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(probe, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(probe, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(probe);
    // The probe socket is closed but its port number is still in addr, so connecting there is
    // refused.
    std::string refusedUrl = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/ok";

    Result ok, missing, refused;
    auto mainThread = std::this_thread::get_id();
    std::thread::id deliveredOn;
    get(server.url("/ok"), "hit", ok);
    get(server.url("/missing"), "miss", missing);
    eng::HttpRequest* last = get(refusedUrl, "refused", refused);
    auto callback = last->getCallback();
    // Wraps the callback set by get() to note the thread as well, then passes the response on.
    last->setResponseCallback(nullptr, [&, callback](eng::HttpResponse* r) {
        deliveredOn = std::this_thread::get_id();
        callback(r);
    });
    // Holds however fast the server was, because no frame has run since the requests were sent.
    EXPECT_FALSE(ok.delivered) << "responses wait for the main loop";
    stepUntil([&] { return ok.delivered && missing.delivered && refused.delivered; });

    ASSERT_TRUE(ok.delivered && missing.delivered && refused.delivered);
    EXPECT_EQ(deliveredOn, mainThread);
    EXPECT_TRUE(ok.ok);
    EXPECT_EQ(ok.code, 200);
    EXPECT_EQ(ok.body, "hello fish");
    EXPECT_EQ(ok.tag, "hit");
    EXPECT_FALSE(missing.ok);
    // The exchange itself worked, so code and body are there, but a 404 still counts as failure
    // and carries an error text.
    EXPECT_EQ(missing.code, 404);
    EXPECT_EQ(missing.body, "nope");
    EXPECT_FALSE(missing.error.empty());
    EXPECT_FALSE(refused.ok);
    // No HTTP answer was ever received, so there is no status to report.
    EXPECT_EQ(refused.code, 0);
    EXPECT_FALSE(refused.error.empty());

    auto sent = events("http");
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], (nlohmann::json{{"url", server.url("/ok")}, {"tag", "hit"}}));
    auto received = events("http_response");
    ASSERT_EQ(received.size(), 3u);
    // Responses may finish in any order, so they are looked up by tag, whereas the send events
    // above are compared by position.
    std::map<std::string, nlohmann::json> byTag;
    for (auto& r : received) byTag[r["tag"]] = r;
    EXPECT_EQ(byTag["hit"], (nlohmann::json{{"tag", "hit"}, {"ok", true}, {"code", 200}}));
    EXPECT_EQ(byTag["miss"], (nlohmann::json{{"tag", "miss"}, {"ok", false}, {"code", 404}}));
    EXPECT_EQ(byTag["refused"], (nlohmann::json{{"tag", "refused"}, {"ok", false}, {"code", 0}}));
}

TEST_F(HttpClientTest, ServerThatNeverAnswersTimesOut) {
    TestServer server;
    eng::HttpClient::getInstance().setTimeoutForRead(1);
    Result silent;
    get(server.url("/silent"), "silent", silent);
    double took = stepUntil([&] { return silent.delivered; });
    ASSERT_TRUE(silent.delivered);
    EXPECT_FALSE(silent.ok);
    // The first letter is left out so that both "Timed out" and "timed out" match.
    EXPECT_NE(silent.error.find("imed out"), std::string::npos) << silent.error;
    // The lower bound shows that the failure came from the one-second timeout and not from an
    // early error; the upper one leaves room for a slow machine.
    EXPECT_GE(took, 0.8);
    EXPECT_LT(took, 3.0);
}

TEST_F(HttpClientTest, RequestKeepsItsTargetAliveUntilTheResponse) {
    TestServer server;
    bool destroyed = false;
    auto* target = new Target(&destroyed);
    Result result;
    bool targetAliveInCallback = false;
    eng::HttpRequest* request = get(server.url("/ok"), "kept", result, target);
    auto callback = request->getCallback();
    request->setResponseCallback(target, [&, target, callback](eng::HttpResponse* r) {
        // destroyed is tested first, so a target that has already died is not read through the
        // dangling pointer.
        targetAliveInCallback = !destroyed && target->alive;
        callback(r);
    });
    // Gives up the test's own reference; from here on the request is what keeps the target alive.
    target->release();  // the scene lets go of it before the response
    EXPECT_FALSE(destroyed);
    stepUntil([&] { return result.delivered; });
    ASSERT_TRUE(result.delivered);
    EXPECT_TRUE(targetAliveInCallback);
    // The release may come after the callback returns, so one more frame is allowed for it.
    eng::Director::getInstance().step(1.0f / 60, false);
    EXPECT_TRUE(destroyed) << "the target is released once its callback has run";
}

TEST_F(HttpClientTest, ShutdownWithARequestInFlightIsQuickAndDeliversNothing) {
    TestServer server;
    bool destroyed = false;
    auto* target = new Target(&destroyed);
    Result result;
    get(server.url("/silent"), "inflight", result, target);
    target->release();
    // Waits until the server has read the whole request, so the shutdown really meets a transfer
    // in progress and not one still queued.
    stepUntil([&] { return server.silentConnections() > 0; });
    ASSERT_EQ(server.silentConnections(), 1);

    auto start = Clock::now();
    eng::HttpClient::destroyInstance();
    double took = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_LT(took, 1.0);
    // Frames go on for 0.2 seconds, so a response that slipped through the shutdown would show up
    // here.
    stepUntil([] { return false; }, 0.2);
    EXPECT_FALSE(result.delivered);
    EXPECT_TRUE(events("http_response").empty());
    EXPECT_TRUE(destroyed) << "what the request held is released at shutdown";

    // The client comes back for later requests.
    Result after;
    get(server.url("/ok"), "after", after);
    stepUntil([&] { return after.delivered; });
    EXPECT_TRUE(after.ok);
}

// ---- hostile servers

std::string gzipped(const std::string& plain) {
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY), Z_OK);  // 16: gzip wrapper
    // deflateBound gives the largest size the output can need, so a single deflate call with
    // Z_FINISH can complete the stream.
    std::string out(deflateBound(&z, uLong(plain.size())), '\0');
    // zlib takes a non-const input pointer but does not write through it.
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.data()));
    z.avail_in = uInt(plain.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    // Cuts the buffer from the worst case down to the bytes produced.
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

TEST_F(HttpClientTest, BodyPastTheCapIsCutOffAndReportedAsFailed) {
    // A gigabyte, announced or not: the transfer stops at the cap, long before the server is done.
    for (bool announced : {true, false}) {
        SCOPED_TRACE(announced ? "with Content-Length" : "without Content-Length");
        // Declared before the server, whose destructor joins the threads that add to it.
        std::atomic<long long> sent{0};
        HostileServer server([&](int fd, const std::atomic<bool>& stop) {
            std::string head = "HTTP/1.1 200 OK\r\n";
            // The announced length is 1 << 30 bytes. Without a length the body ends where the
            // connection does, so the client can find out the size only by counting.
            head += announced ? "Content-Length: 1073741824\r\n\r\n" : "Connection: close\r\n\r\n";
            if (!HostileServer::sendAll(fd, head, stop)) return;
            const std::string chunk(64 * 1024, 'x');
            for (long long total = 0; total < (1ll << 30) && !stop; total += static_cast<long long>(chunk.size()))
                if (!HostileServer::sendAll(fd, chunk, stop, &sent)) return;
        });
        Result big;
        get(server.url("/big"), "big", big);
        const double took = stepUntil([&] { return big.delivered; });
        ASSERT_TRUE(big.delivered);
        EXPECT_FALSE(big.ok);
        EXPECT_EQ(big.error, "response body larger than 64 KiB");
        // The part received before the cut is not handed over, so a caller cannot mistake it for a
        // whole answer.
        EXPECT_TRUE(big.body.empty());
        EXPECT_LT(took, 2.0);
        // Far above the cap on purpose: socket buffers accept data that the client never reads, so
        // the server can send more than was consumed.
        EXPECT_LT(sent.load(), 64ll << 20) << "the client stopped reading early";
    }
    // Just under the cap is a body like any other.
    const std::string full(eng::HttpClient::kMaxResponseBytes, 'y');
    HostileServer server([&](int fd, const std::atomic<bool>& stop) {
        HostileServer::sendAll(fd, "HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + full, stop);
    });
    Result ok;
    get(server.url("/full"), "full", ok);
    stepUntil([&] { return ok.delivered; });
    EXPECT_TRUE(ok.ok) << ok.error;
    EXPECT_EQ(ok.body.size(), full.size());
}

TEST_F(HttpClientTest, CompressedAnswersAreNotAskedForNorUnpacked) {
    // Ten megabytes of zeros in ten kilobytes: unpacked it would pass the cap.
    const std::string bomb = gzipped(std::string(10 << 20, '\0'));
    ASSERT_LT(bomb.size(), eng::HttpClient::kMaxResponseBytes);
    HostileServer server([&](int fd, const std::atomic<bool>& stop) {
        HostileServer::sendAll(fd,
                               "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
                                   std::to_string(bomb.size()) + "\r\n\r\n" + bomb,
                               stop);
    });
    Result r;
    get(server.url("/bomb"), "bomb", r);
    stepUntil([&] { return r.delivered; });
    ASSERT_TRUE(r.delivered);
    EXPECT_EQ(server.firstRequest().find("Accept-Encoding"), std::string::npos) << server.firstRequest();
    EXPECT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.body, bomb) << "kept as it came";
}

TEST_F(HttpClientTest, ServerThatDripsAByteASecondEndsAtTheCallersTimeout) {
    HostileServer server([](int fd, const std::atomic<bool>& stop) {
        if (!HostileServer::sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n", stop)) return;
        for (int i = 0; i < 100 && !stop; ++i) {
            if (!HostileServer::sendAll(fd, "z", stop)) return;
            // A second is slept in ten slices so that the server's destructor waits for about a
            // tenth of it at most.
            for (int k = 0; k < 10 && !stop; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    });
    // The full body would take some 100 seconds with a byte arriving every second, so the timeout
    // has to limit the whole transfer and not just the gaps between bytes.
    eng::HttpClient::getInstance().setTimeoutForRead(1);
    Result r;
    get(server.url("/drip"), "drip", r);
    const double took = stepUntil([&] { return r.delivered; });
    ASSERT_TRUE(r.delivered);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("imed out"), std::string::npos) << r.error;
    EXPECT_GE(took, 0.8);
    EXPECT_LT(took, 2.5);
}

TEST_F(HttpClientTest, QuittingWithManyRequestsInFlightTakesUnderASecond) {
    // Half the requests go to a server that never answers, half to one that drips; neither lets go.
    HostileServer silent([](int, const std::atomic<bool>& stop) {
        while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    });
    // A byte every 50 ms keeps these transfers active, while the other server's connections sit
    // idle; shutdown must interrupt both kinds.
    HostileServer drip([](int fd, const std::atomic<bool>& stop) {
        HostileServer::sendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\n", stop);
        while (!stop && HostileServer::sendAll(fd, "z", stop))
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });
    constexpr int kEach = 25;
    // Sized in advance because each callback holds a reference to its element, which growing the
    // vector would invalidate.
    std::vector<Result> results(2 * kEach);
    for (int i = 0; i < kEach; ++i) {
        get(silent.url("/s"), "silent", results[size_t(i)]);
        get(drip.url("/d"), "drip", results[size_t(kEach + i)]);
    }
    // Neither server finishes a request, so reaching 50 means that all of them are open at the
    // same time.
    stepUntil([&] { return silent.requests() + drip.requests() == 2 * kEach; });
    ASSERT_EQ(silent.requests() + drip.requests(), 2 * kEach);

    const auto start = Clock::now();
    eng::HttpClient::destroyInstance();
    // One limit for all 50 together: ending them one after another with a wait for each would soon
    // exceed it.
    EXPECT_LT(std::chrono::duration<double>(Clock::now() - start).count(), 1.0);
    stepUntil([] { return false; }, 0.1);
    for (const Result& r : results) EXPECT_FALSE(r.delivered);
}

}  // namespace
