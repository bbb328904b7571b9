// Screen-view reports: the URL, the unsent report without an account, and the three ways a
// response comes back from a server on 127.0.0.1.
#include <gmock/gmock.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <chrono>
#include <thread>

#include "AppFixture.h"
#include "app/GoogleAnalytics.h"
#include "app/Globals.h"
#include "engine/core/Director.h"
#include "engine/net/HttpClient.h"

using nlohmann::json;

namespace {

// Answers each connection with one canned HTTP response and remembers the request lines.
class TinyServer {
public:
    // Port 0 lets the system pick a free port, which getsockname then reads back, so parallel runs
    // do not collide. The socket already listens before the thread starts, so a client can connect
    // as soon as the constructor returns.
    explicit TinyServer(std::string response) : m_response(std::move(response)) {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        socklen_t len = sizeof addr;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        listen(m_fd, 4);
        // Started in the body, not in the initialiser list, because the flag, mutex and request
        // list that serve() uses are declared after the thread or beside it and must exist first.
        m_thread = std::thread([this] { serve(); });
    }
    // The order matters: the flag is set first, shutdown then wakes a thread blocked in accept,
    // and join comes last so that the members outlive the thread using them.
    ~TinyServer() {
        m_stop = true;
        shutdown(m_fd, SHUT_RDWR);
        close(m_fd);
        m_thread.join();
    }
    int port() const { return m_port; }
    // Returns a copy made under the lock, since the server thread may be appending. An empty
    // string means that no request has arrived.
    std::string firstRequestLine() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests.empty() ? "" : m_requests.front();
    }

private:
    void serve() {
        while (!m_stop) {
            int client = accept(m_fd, nullptr, nullptr);
            if (client < 0) return;
            std::string request;
            char buf[4096];
            // A request can arrive in pieces, so the blank line ending the headers is searched for
            // in everything gathered so far. A client that hangs up early ends the loop too, and
            // what came is still recorded.
            while (request.find("\r\n\r\n") == std::string::npos) {
                ssize_t n = recv(client, buf, sizeof buf, 0);
                if (n <= 0) break;
                request.append(buf, static_cast<size_t>(n));
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                // Recorded before the answer is sent, so a test that has seen the response can
                // rely on finding the request line.
                m_requests.push_back(request.substr(0, request.find("\r\n")));
            }
            // MSG_NOSIGNAL turns a client that has already gone into an error result; otherwise
            // SIGPIPE would end the whole test process.
            send(client, m_response.data(), m_response.size(), MSG_NOSIGNAL);
            close(client);
        }
    }
    std::string m_response;
    int m_fd = -1, m_port = 0;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
    std::mutex m_mutex;
    std::vector<std::string> m_requests;
};

// The length is counted from the body, so the client knows where it ends, and the close header
// matches the server closing the connection after one answer.
std::string httpResponse(int code, const std::string& reason, const std::string& body) {
    return "HTTP/1.1 " + std::to_string(code) + " " + reason + "\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

class AnalyticsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The settings are one shared object that tests change in place. The copy is put back in
        // TearDown so that an endpoint or account does not leak into the next test.
        m_saved = analyticsSettings();
        My_ScreenSize = eng::Size(768, 1024);
        m_scene = runPlainScene();
    }
    void TearDown() override {
        analyticsSettings() = m_saved;
        AppTest::TearDown();
    }
    // Steps frames until the response has been logged (or five seconds of wall time pass).
    bool waitForResponse() {
        // Wall time, because the exchange goes over a real socket while step() only advances
        // simulated frames. The short sleep lets the network progress between frames. True means
        // that an answer was handled, including an error status or a refused connection.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline) {
            step(1);
            if (logged("POST test1 completed")) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }
    GoogleAnalytics* addSender(eng::Node* parent) {
        GoogleAnalytics* sender = GoogleAnalytics::create();
        parent->addChild(sender);
        return sender;
    }
    AnalyticsSettings m_saved;
    eng::Scene* m_scene = nullptr;
};

}  // namespace

TEST_F(AnalyticsTest, UrlHasEveryParameterInOrder) {
    analyticsSettings().endpoint = "http://collect.example/collect";
    // The id shows up twice in the expected URL: as tid, and at the end of cid after the
    // application name.
    analyticsSettings().trackingId = "UA-1-2";
    analyticsSettings().appId = "com.glimmerdale.spa";
    // The size reported is the design size, whatever the device's screen.
    eng::Director::getInstance().setFrameSize(1080, 1920);
    EXPECT_EQ(GoogleAnalytics::buildUrl("GLMD__Face_Spa"),
              "http://collect.example/collect?v=1&ul=en-us&t=appview&sr=768x1024&an=Glimmerdale"
              "&a=448166238&tid=UA-1-2&aid=com.glimmerdale.spa&cid=GlimmerdaleUA-1-2&_u=.sB&av=1.0.0"
              "&_v=ma1b3&cd=GLMD__Face_Spa&qt=2500&z=185");
}

TEST_F(AnalyticsTest, WithoutATrackingIdTheReportIsTracedButNotSent) {
    // A working server stands ready, so a report sent by mistake would be received and noticed.
    TinyServer server(httpResponse(200, "OK", "ok"));
    analyticsSettings().endpoint = "http://127.0.0.1:" + std::to_string(server.port()) + "/collect";
    analyticsSettings().trackingId = "";
    addSender(m_scene)->call_google_analytics("GLMD_level_screen");
    const auto http = events("http");
    ASSERT_EQ(http.size(), 1u);
    EXPECT_EQ(http[0]["url"], GoogleAnalytics::buildUrl("GLMD_level_screen"));
    EXPECT_EQ(http[0]["tag"], "POST test1");
    // Both clocks get time to run, simulated frames and real milliseconds, before the absence of a
    // request counts as proof.
    step(30);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(server.firstRequestLine(), "");
    EXPECT_FALSE(logged("POST test1 completed"));
}

TEST_F(AnalyticsTest, SuccessfulResponseIsLoggedAsWorded) {
    TinyServer server(httpResponse(200, "OK", "thanks"));
    analyticsSettings().endpoint = "http://127.0.0.1:" + std::to_string(server.port()) + "/collect";
    analyticsSettings().trackingId = "UA-TEST-1";
    addSender(m_scene)->call_google_analytics("GLMD__Face_Spa");
    ASSERT_TRUE(waitForResponse());
    const auto http = events("http");
    ASSERT_EQ(http.size(), 1u);
    EXPECT_EQ(http[0]["url"], GoogleAnalytics::buildUrl("GLMD__Face_Spa"));
    EXPECT_EQ(http[0]["tag"], "POST test1");
    // The server sees the path without scheme and host, so the request line is checked by its
    // beginning and its tail. The method is GET even though the tag says POST.
    EXPECT_THAT(server.firstRequestLine(), testing::StartsWith("GET /collect?v=1&ul=en-us&t=appview&sr=768x1024"));
    EXPECT_THAT(server.firstRequestLine(), testing::HasSubstr("&cd=GLMD__Face_Spa&qt=2500&z=185 HTTP/1.1"));
    EXPECT_TRUE(logged("response code: 200"));
    EXPECT_TRUE(logged("response code: HTTP Status Code: 200, tag = POST test1"));
    EXPECT_TRUE(logged("Success. Thank You"));
    EXPECT_FALSE(logged("response failed"));
}

TEST_F(AnalyticsTest, LongAnswerIsDumpedShortenedInOneLine) {
    TinyServer server(httpResponse(200, "OK", std::string(60000, 'a')));
    analyticsSettings().endpoint = "http://127.0.0.1:" + std::to_string(server.port()) + "/collect";
    analyticsSettings().trackingId = "UA-TEST-1";
    addSender(m_scene)->call_google_analytics("GLMD_level_screen");
    // Capturing starts after the call and is ended before the assertion, so a timeout cannot leave
    // stdout redirected. The comparison is exact: the first 1024 of 60000 characters, then the
    // full size, and nothing else printed meanwhile.
    testing::internal::CaptureStdout();
    const bool answered = waitForResponse();
    const std::string out = testing::internal::GetCapturedStdout();
    ASSERT_TRUE(answered);
    EXPECT_EQ(out, "Http Test, dump data: " + std::string(1024, 'a') + "... (60000 bytes)\n");
}

TEST_F(AnalyticsTest, ErrorStatusIsLoggedWithoutThanks) {
    TinyServer server(httpResponse(500, "Internal Server Error", "no"));
    analyticsSettings().endpoint = "http://127.0.0.1:" + std::to_string(server.port()) + "/collect";
    analyticsSettings().trackingId = "UA-TEST-1";
    addSender(m_scene)->call_google_analytics("GLMD_handSpa");
    // A 500 still counts as a completed exchange; only the thanks must be missing.
    ASSERT_TRUE(waitForResponse());
    EXPECT_TRUE(logged("response code: 500"));
    EXPECT_TRUE(logged("response code: HTTP Status Code: 500, tag = POST test1"));
    EXPECT_FALSE(logged("Success. Thank You"));
}

TEST_F(AnalyticsTest, RefusedConnectionIsLoggedAndTheSceneWasReplacedMeanwhile) {
    int port = 0;
    {
        // Borrowing a port from a server that is destroyed at once gives an address on this
        // machine where a connection is refused quickly.
        TinyServer closed(httpResponse(200, "OK", ""));
        port = closed.port();
    }  // nothing listens there any more
    analyticsSettings().endpoint = "http://127.0.0.1:" + std::to_string(port) + "/collect";
    analyticsSettings().trackingId = "UA-TEST-1";
    addSender(m_scene)->call_google_analytics("GLMD_UnderArm_");
    // the scene that sent goes away before the answer comes
    eng::Scene* next = eng::Scene::create();
    // The sender is a child of the old scene and goes with it, so handling the answer must not
    // depend on the sender still existing.
    eng::Director::getInstance().replaceScene(next);
    step(2);
    ASSERT_EQ(eng::Director::getInstance().getRunningScene(), next);
    ASSERT_TRUE(waitForResponse());
    EXPECT_TRUE(logged("response failed"));
    bool errorText = false;
    // rfind with position 0 tests for a prefix. Only the prefix is compared, as the error wording
    // after it comes from the network layer.
    for (const std::string& line : logLines()) errorText |= line.rfind("error buffer: ", 0) == 0;
    EXPECT_TRUE(errorText);
}
