// The parts of the HTTP client every transport shares: requests, responses, the one client
// instance, and the traced delivery of a response on the main thread.
#include "engine/base/Trace.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpDelivery.h"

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


namespace http_detail {

void traceRequest(const HttpRequest* request) {
    trace::event("http", {{"url", request->getUrl()}, {"tag", request->getTag()}});
}

void deliverResponse(HttpRequest* request, const std::string& tag, bool ok, long code, std::vector<char> body,
                     const std::string& error) {
    trace::event("http_response", {{"tag", tag}, {"ok", ok}, {"code", code}});
    HttpResponse* response = HttpResponse::create(request);
    response->setSucceed(ok);
    response->setResponseCode(code);
    response->responseData() = std::move(body);
    response->setErrorBuffer(error);
    std::function<void(HttpResponse*)> callback = request->getCallback();
    if (callback) callback(response);
    request->releaseTarget();  // the target was kept alive until now
}

}  // namespace http_detail
}  // namespace eng
