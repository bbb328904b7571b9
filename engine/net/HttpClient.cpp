// The HTTP client: one worker thread drives a curl multi handle; finished transfers are posted
// to the main thread, where the response is built and the callback runs.
//
// Threads: engine objects (requests, responses, callback targets) are only retained, released
// and touched on the main thread. The worker sees plain copies (url, timeouts) and fills a plain
// result; the main thread takes the request back out of the finished job before it does
// anything else, so no reference count ever changes on the worker.
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/core/Director.h"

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

struct Job {
    RefPtr<HttpRequest> request;  // main thread only
    std::string url, tag;
    long connectTimeout = HttpClient::kDefaultConnectTimeout, totalTimeout = HttpClient::kDefaultTotalTimeout;
    CURL* easy = nullptr;
    std::vector<char> body;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool ok = false;
    long code = 0;
    std::string error;
};

// Returning less than was handed over makes curl end the transfer: a body past the cap stops
// arriving at the cap, however long the server would go on.
size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    const size_t n = size * count;
    if (n > HttpClient::kMaxResponseBytes - job->body.size()) {
        job->tooLarge = true;
        return 0;
    }
    job->body.insert(job->body.end(), data, data + n);
    return n;
}

void deliver(const std::shared_ptr<std::atomic<bool>>& alive, Job& job) {
    RefPtr<HttpRequest> request = std::move(job.request);
    if (!alive->load() || !request) return;  // the client was shut down: nothing is delivered
    trace::event("http_response", {{"tag", job.tag}, {"ok", job.ok}, {"code", job.code}});
    HttpResponse* response = HttpResponse::create(request.get());
    response->setSucceed(job.ok);
    response->setResponseCode(job.code);
    response->responseData() = std::move(job.body);
    response->setErrorBuffer(job.error);
    std::function<void(HttpResponse*)> callback = request->getCallback();
    if (callback) callback(response);
    request->releaseTarget();  // the target was kept alive until now
}

}  // namespace

struct HttpClient::Impl {
    std::mutex mutex;
    std::vector<std::shared_ptr<Job>> incoming;
    std::vector<std::shared_ptr<Job>> leftovers;  // handed back by the worker at shutdown
    bool stop = false;
    CURLM* multi = nullptr;
    std::thread worker;
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
    std::atomic<long> connectTimeout{kDefaultConnectTimeout}, totalTimeout{kDefaultTotalTimeout};

    void start() {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        multi = curl_multi_init();
        worker = std::thread([this] { run(); });
    }

    void shutdown() {
        alive->store(false);
        if (!multi) return;
        {
            std::lock_guard<std::mutex> lock(mutex);
            stop = true;
        }
        curl_multi_wakeup(multi);
        if (worker.joinable()) worker.join();
        curl_multi_cleanup(multi);
        multi = nullptr;
        // Requests not delivered are released here, on the main thread.
        leftovers.clear();
        incoming.clear();
    }

    void run() {
        std::map<CURL*, std::shared_ptr<Job>> active;
        for (;;) {
            std::vector<std::shared_ptr<Job>> fresh;
            {
                std::lock_guard<std::mutex> lock(mutex);
                if (stop) break;
                fresh.swap(incoming);
            }
            for (auto& job : fresh) {
                CURL* easy = curl_easy_init();
                if (!easy) {
                    job->error = "cannot start a transfer";
                    post(std::move(job));
                    continue;
                }
                job->easy = easy;
                curl_easy_setopt(easy, CURLOPT_URL, job->url.c_str());
                curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
                curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);  // timeouts also bound name look-ups
                curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);  // shutting down never waits for a look-up
                curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, job->connectTimeout);
                curl_easy_setopt(easy, CURLOPT_TIMEOUT, job->totalTimeout);
                curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
                curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
                curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
                curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
                // No CURLOPT_ACCEPT_ENCODING: nothing compressed is asked for, and what comes
                // compressed anyway is kept as it came (a small body cannot unpack to gigabytes).
                curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(kMaxResponseBytes));
                curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
                curl_easy_setopt(easy, CURLOPT_WRITEDATA, job.get());
                curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job->errorBuffer);
                curl_multi_add_handle(multi, easy);
                active[easy] = job;
            }
            int running = 0;
            curl_multi_perform(multi, &running);
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &queued)) {
                if (msg->msg != CURLMSG_DONE) continue;
                auto it = active.find(msg->easy_handle);
                if (it == active.end()) continue;
                std::shared_ptr<Job> job = it->second;
                active.erase(it);
                CURLcode result = msg->data.result;
                curl_easy_getinfo(job->easy, CURLINFO_RESPONSE_CODE, &job->code);
                if (job->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
                    job->error = "response body larger than " + std::to_string(kMaxResponseBytes / 1024) + " KiB";
                    job->body.clear();
                } else if (result != CURLE_OK) {
                    job->error = job->errorBuffer[0] ? job->errorBuffer : curl_easy_strerror(result);
                } else if (job->code < 200 || job->code > 299) {
                    job->error = "HTTP status " + std::to_string(job->code);
                } else {
                    job->ok = true;
                }
                curl_multi_remove_handle(multi, job->easy);
                curl_easy_cleanup(job->easy);
                job->easy = nullptr;
                post(std::move(job));
            }
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        // Shut down: abandon transfers in flight and hand their jobs back to the main thread.
        std::lock_guard<std::mutex> lock(mutex);
        for (auto& [easy, job] : active) {
            curl_multi_remove_handle(multi, easy);
            curl_easy_cleanup(easy);
            job->easy = nullptr;
            leftovers.push_back(std::move(job));
        }
    }

    // The worker keeps no reference to a posted job, so the main thread is the last to hold it.
    void post(std::shared_ptr<Job> job) {
        auto flag = alive;
        Director::getInstance().performInMainThread([flag, job = std::move(job)] { deliver(flag, *job); });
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
    if (!m_impl->multi) m_impl->start();
    auto job = std::make_shared<Job>();
    job->request = request;
    job->url = request->getUrl();
    job->tag = request->getTag();
    job->connectTimeout = m_impl->connectTimeout.load();
    job->totalTimeout = m_impl->totalTimeout.load();
    {
        std::lock_guard<std::mutex> lock(m_impl->mutex);
        m_impl->incoming.push_back(std::move(job));
    }
    curl_multi_wakeup(m_impl->multi);
}

void HttpClient::setTimeoutForConnect(int seconds) { m_impl->connectTimeout = seconds > 0 ? seconds : 1; }
void HttpClient::setTimeoutForRead(int seconds) { m_impl->totalTimeout = seconds > 0 ? seconds : 1; }

}  // namespace eng
