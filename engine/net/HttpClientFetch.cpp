// The HTTP client in the browser: each GET goes to the browser's fetch (emscripten's fetch
// API), which calls back on the main thread; the response is delivered at the start of the
// next frame, as the desktop's worker thread delivers it. Built for wasm only, in place of the
// libcurl transport. The browser bounds a request by its own rules; the read timeout is kept
// as fetch's timeout.
#include <emscripten/fetch.h>

#include <atomic>
#include <cstring>
#include <memory>

#include "engine/core/Director.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpDelivery.h"

namespace eng {

struct HttpClient::Impl {
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    std::atomic<long> connectTimeout{30}, totalTimeout{60};
};

namespace {

struct Pending {
    RefPtr<HttpRequest> request;
    std::string tag;
    std::shared_ptr<bool> alive;
};

void finished(emscripten_fetch_t* fetch) {
    std::unique_ptr<Pending> pending(static_cast<Pending*>(fetch->userData));
    const long code = fetch->status;
    const bool ok = code >= 200 && code < 300;
    std::vector<char> body(fetch->data, fetch->data + fetch->numBytes);
    std::string error = ok ? "" : (code == 0 ? "the request did not reach the server" : fetch->statusText);
    emscripten_fetch_close(fetch);
    auto shared = std::shared_ptr<Pending>(pending.release());
    Director::getInstance().performInMainThread([shared, ok, code, body = std::move(body), error]() mutable {
        if (!*shared->alive || !shared->request) return;  // the client was shut down
        RefPtr<HttpRequest> request = std::move(shared->request);
        http_detail::deliverResponse(request.get(), shared->tag, ok, code, std::move(body), error);
    });
}

}  // namespace

HttpClient::HttpClient() : m_impl(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() { *m_impl->alive = false; }

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    http_detail::traceRequest(request);
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<unsigned long>(m_impl->totalTimeout.load()) * 1000;
    attr.onsuccess = finished;
    attr.onerror = finished;
    attr.userData = new Pending{request, request->getTag(), m_impl->alive};
    emscripten_fetch(&attr, request->getUrl().c_str());
}

void HttpClient::setTimeoutForConnect(int seconds) { m_impl->connectTimeout = seconds > 0 ? seconds : 1; }
void HttpClient::setTimeoutForRead(int seconds) { m_impl->totalTimeout = seconds > 0 ? seconds : 1; }

}  // namespace eng
