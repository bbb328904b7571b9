// Asynchronous HTTP GET over the transport this program was linked with (HttpTransport.h:
// libcurl on the desktop, the host's network on Android); responses are delivered on the main
// thread (through the director's posted-function queue). A request keeps its callback target
// alive until its response is delivered. Shutting down with requests in flight returns within
// a second and delivers nothing.
//
// Bounds, whatever the server does: a body is at most kMaxResponseBytes (a longer one is cut off
// and reported as failed), compressed answers are neither asked for nor unpacked, a connection
// takes at most 5 s and a whole request 15 s unless the caller sets other times.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace eng {

class HttpResponse;

class HttpRequest : public Ref {
public:
    enum class Type { GET };
    static HttpRequest* create();
    void setUrl(const std::string& url) { m_url = url; }
    const std::string& getUrl() const { return m_url; }
    void setRequestType(Type type) { m_type = type; }
    Type getRequestType() const { return m_type; }
    void setTag(const std::string& tag) { m_tag = tag; }
    const std::string& getTag() const { return m_tag; }
    // `target` is retained by the request until the callback has run.
    void setResponseCallback(Ref* target, std::function<void(HttpResponse*)> callback);
    Ref* getTarget() const { return m_target.get(); }
    // Lets go of the target and the callback (the client calls it once the callback has run).
    void releaseTarget();
    const std::function<void(HttpResponse*)>& getCallback() const { return m_callback; }

protected:
    HttpRequest() = default;
    std::string m_url, m_tag;
    Type m_type = Type::GET;
    RefPtr<Ref> m_target;
    std::function<void(HttpResponse*)> m_callback;
};

class HttpResponse : public Ref {
public:
    static HttpResponse* create(HttpRequest* request);
    HttpRequest* getHttpRequest() const { return m_request.get(); }
    bool isSucceed() const { return m_succeed; }
    long getResponseCode() const { return m_code; }
    const std::vector<char>& getResponseData() const { return m_data; }
    const std::string& getErrorBuffer() const { return m_error; }
    void setSucceed(bool ok) { m_succeed = ok; }
    void setResponseCode(long code) { m_code = code; }
    std::vector<char>& responseData() { return m_data; }
    void setErrorBuffer(const std::string& error) { m_error = error; }

protected:
    HttpResponse() = default;
    RefPtr<HttpRequest> m_request;
    bool m_succeed = false;
    long m_code = 0;
    std::vector<char> m_data;
    std::string m_error;
};

class HttpClient final {
public:
    // A screen-view answer is a few bytes; 64 KiB is plenty.
    static constexpr size_t kMaxResponseBytes = 64 * 1024;
    static constexpr int kDefaultConnectTimeout = 5, kDefaultTotalTimeout = 15;  // seconds

    static HttpClient& getInstance();
    static void destroyInstance();  // stops the worker (returns within a second)
    void send(HttpRequest* request);
    void setTimeoutForRead(int seconds);  // total time of a request
    ~HttpClient();

private:
    HttpClient();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace eng
