// The HTTP client's engine side: requests are numbered and kept on the main thread, handed to
// the transport as plain data, and their outcomes posted back to the main thread, where the
// response is built and the callback runs.
//
// Threads: engine objects (requests, responses, callback targets) are only retained, released
// and touched on the main thread. A transport sees plain copies and may finish on any thread.
#include "engine/net/HttpClient.h"

#include <atomic>
#include <map>

#include "engine/base/Trace.h"
#include "engine/core/Director.h"
#include "engine/platform/HttpTransport.h"

namespace eng {

HttpRequest* HttpRequest::create() {
    auto* r = new HttpRequest();
    r->autorelease();
    return r;
}

void HttpRequest::setResponseCallback(Ref* target, std::function<void(HttpResponse*)> callback) {
    m_target = target;
    m_callback = std::move(callback);
}

void HttpRequest::releaseTarget() {
    m_target.reset();
    m_callback = nullptr;
}

HttpResponse* HttpResponse::create(HttpRequest* request) {
    auto* r = new HttpResponse();
    r->m_request = request;
    r->autorelease();
    return r;
}

namespace {

// What outlives the client for outcomes still on their way to the main thread.
struct Pending {
    std::atomic<bool> alive{true};
    std::map<uint64_t, RefPtr<HttpRequest>> requests;  // main thread only
};

void deliver(Pending& pending, uint64_t id, HttpOutcome& outcome) {
    if (!pending.alive.load()) return;  // the client was shut down: nothing is delivered
    auto it = pending.requests.find(id);
    if (it == pending.requests.end()) return;
    RefPtr<HttpRequest> request = std::move(it->second);
    pending.requests.erase(it);
    trace::event("http_response", {{"tag", request->getTag()}, {"ok", outcome.ok}, {"code", outcome.code}});
    HttpResponse* response = HttpResponse::create(request.get());
    response->setSucceed(outcome.ok);
    response->setResponseCode(outcome.code);
    response->responseData() = std::move(outcome.body);
    response->setErrorBuffer(outcome.error);
    std::function<void(HttpResponse*)> callback = request->getCallback();
    if (callback) callback(response);
    request->releaseTarget();  // the target was kept alive until now
}

}  // namespace

struct HttpClient::Impl {
    std::shared_ptr<Pending> pending = std::make_shared<Pending>();
    std::unique_ptr<HttpTransport> transport;
    uint64_t nextId = 1;
    std::atomic<long> connectTimeout{kDefaultConnectTimeout}, totalTimeout{kDefaultTotalTimeout};

    HttpTransport& transportNow() {
        if (!transport) {
            std::weak_ptr<Pending> weak = pending;
            transport = createHttpTransport([weak](uint64_t id, HttpOutcome outcome) {
                std::shared_ptr<Pending> p = weak.lock();
                if (!p || !p->alive.load()) return;
                Director::getInstance().performInMainThread(
                    [p, id, outcome = std::move(outcome)]() mutable { deliver(*p, id, outcome); });
            });
        }
        return *transport;
    }

    void shutdown() {
        pending->alive.store(false);
        if (transport) transport->shutdown();
        transport.reset();
        // Requests not delivered are released here, on the main thread.
        pending->requests.clear();
    }
};

namespace {
std::unique_ptr<HttpClient>& instanceSlot() {
    static std::unique_ptr<HttpClient> client;
    return client;
}
}  // namespace

HttpClient& HttpClient::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new HttpClient());
    return *slot;
}

void HttpClient::destroyInstance() { instanceSlot().reset(); }

HttpClient::HttpClient() : m_impl(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() { m_impl->shutdown(); }

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    trace::event("http", {{"url", request->getUrl()}, {"tag", request->getTag()}});
    HttpTransfer transfer;
    transfer.id = m_impl->nextId++;
    transfer.url = request->getUrl();
    transfer.tag = request->getTag();
    transfer.connectTimeout = m_impl->connectTimeout.load();
    transfer.totalTimeout = m_impl->totalTimeout.load();
    m_impl->pending->requests[transfer.id] = request;
    m_impl->transportNow().start(transfer);
}

void HttpClient::setTimeoutForRead(int seconds) { m_impl->totalTimeout = seconds > 0 ? seconds : 1; }

}  // namespace eng
