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
#include "engine/net/HttpDelivery.h"

namespace eng {

namespace {

struct Job {
    RefPtr<HttpRequest> request;  // main thread only
    std::string url, tag;
    long connectTimeout = 30, totalTimeout = 60;
    CURL* easy = nullptr;
    std::vector<char> body;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool ok = false;
    long code = 0;
    std::string error;
};

size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    job->body.insert(job->body.end(), data, data + size * count);
    return size * count;
}

void deliver(const std::shared_ptr<std::atomic<bool>>& alive, Job& job) {
    RefPtr<HttpRequest> request = std::move(job.request);
    if (!alive->load() || !request) return;  // the client was shut down: nothing is delivered
    http_detail::deliverResponse(request.get(), job.tag, job.ok, job.code, std::move(job.body), job.error);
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
    std::atomic<long> connectTimeout{30}, totalTimeout{60};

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
                curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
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
                if (result != CURLE_OK) {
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

HttpClient::HttpClient() : m_impl(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() { m_impl->shutdown(); }

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    http_detail::traceRequest(request);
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
