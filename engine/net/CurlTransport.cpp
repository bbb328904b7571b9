// The desktop's HTTP transport: one worker thread drives a curl multi handle and hands each
// finished transfer's outcome to the client, which moves it to the main thread.
#include <curl/curl.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

#include "engine/net/HttpClient.h"
#include "engine/platform/HttpTransport.h"

namespace eng {
namespace {

// The heap address of a job must stay fixed while its transfer runs, because curl keeps raw
// pointers to the job and its error buffer. Handing the unique_ptr from queue to map moves only
// the ownership.
struct Job {
    HttpTransfer transfer;
    CURL* easy = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    bool tooLarge = false;
    HttpOutcome outcome;
};

// Returning less than was handed over makes curl end the transfer: a body past the cap stops
// arriving at the cap, however long the server would go on.
size_t collect(char* data, size_t size, size_t count, void* user) {
    auto* job = static_cast<Job*>(user);
    std::vector<char>& body = job->outcome.body;
    const size_t n = size * count;
    // The body never grows past the cap, so this subtraction cannot wrap. With 60000 of 65536
    // bytes held, a chunk of 5536 still fits, while one of 6000 is refused whole.
    if (n > HttpClient::kMaxResponseBytes - body.size()) {
        job->tooLarge = true;
        return 0;
    }
    body.insert(body.end(), data, data + n);
    return n;
}

class CurlTransport final : public HttpTransport {
public:
    explicit CurlTransport(Done done) : m_done(std::move(done)) {}
    ~CurlTransport() override { shutdown(); }

    void start(const HttpTransfer& transfer) override {
        // m_multi is read here without the lock, so start() and shutdown() belong on the same
        // thread.
        if (!m_multi) launch();
        auto job = std::make_unique<Job>();
        job->transfer = transfer;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_incoming.push_back(std::move(job));
        }
        // A wakeup sent while the worker is not polling makes its next poll return at once, so a
        // job queued just after the swap does not wait out the poll.
        curl_multi_wakeup(m_multi);
    }

    void shutdown() override {
        if (!m_multi) return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        curl_multi_wakeup(m_multi);
        // The worker uses the multi handle until it exits, so the join has to come before the
        // cleanup.
        if (m_worker.joinable()) m_worker.join();
        curl_multi_cleanup(m_multi);
        // Null marks the transport as stopped, which makes the destructor's call harmless after an
        // explicit shutdown().
        m_multi = nullptr;
        m_incoming.clear();
    }

private:
    void launch() {
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        // The handle is set before the thread starts, since run() reads it without locking.
        m_multi = curl_multi_init();
        m_worker = std::thread([this] { run(); });
    }

    // Runs on the worker thread with the mutex released, so the callback may take its time without
    // blocking start().
    void finish(std::unique_ptr<Job> job) { m_done(job->transfer.id, std::move(job->outcome)); }

    void run() {
        std::map<CURL*, std::unique_ptr<Job>> active;
        for (;;) {
            std::vector<std::unique_ptr<Job>> fresh;
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                if (m_stop) break;
                fresh.swap(m_incoming);
            }
            for (auto& job : fresh) {
                CURL* easy = curl_easy_init();
                if (!easy) {
                    job->outcome.error = "cannot start a transfer";
                    finish(std::move(job));
                    continue;
                }
                job->easy = easy;
                curl_easy_setopt(easy, CURLOPT_URL, job->transfer.url.c_str());
                curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
                curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);    // timeouts also bound name look-ups
                curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);  // shutting down never waits for a look-up
                curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, job->transfer.connectTimeout);
                curl_easy_setopt(easy, CURLOPT_TIMEOUT, job->transfer.totalTimeout);
                curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
                curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
                curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
                curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
                // No CURLOPT_ACCEPT_ENCODING: nothing compressed is asked for, and what comes
                // compressed anyway is kept as it came (a small body cannot unpack to gigabytes).
                curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(HttpClient::kMaxResponseBytes));
                curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collect);
                curl_easy_setopt(easy, CURLOPT_WRITEDATA, job.get());
                curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, job->errorBuffer);
                curl_multi_add_handle(m_multi, easy);
                active[easy] = std::move(job);
            }
            int running = 0;
            curl_multi_perform(m_multi, &running);
            int queued = 0;
            while (CURLMsg* msg = curl_multi_info_read(m_multi, &queued)) {
                if (msg->msg != CURLMSG_DONE) continue;
                auto it = active.find(msg->easy_handle);
                if (it == active.end()) continue;
                std::unique_ptr<Job> job = std::move(it->second);
                active.erase(it);
                const CURLcode result = msg->data.result;
                HttpOutcome& out = job->outcome;
                curl_easy_getinfo(job->easy, CURLINFO_RESPONSE_CODE, &out.code);
                if (job->tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
                    out.error =
                        "response body larger than " + std::to_string(HttpClient::kMaxResponseBytes / 1024) + " KiB";
                    out.body.clear();
                } else if (result != CURLE_OK) {
                    out.error = job->errorBuffer[0] ? job->errorBuffer : curl_easy_strerror(result);
                } else if (out.code < 200 || out.code > 299) {
                    out.error = "HTTP status " + std::to_string(out.code);
                } else {
                    out.ok = true;
                }
                curl_multi_remove_handle(m_multi, job->easy);
                curl_easy_cleanup(job->easy);
                job->easy = nullptr;
                finish(std::move(job));
            }
            curl_multi_poll(m_multi, nullptr, 0, 1000, nullptr);
        }
        // Shut down: abandon the transfers in flight; their outcomes never come.
        for (auto& [easy, job] : active) {
            curl_multi_remove_handle(m_multi, easy);
            curl_easy_cleanup(easy);
        }
    }

    Done m_done;
    // Guards m_incoming and m_stop, which both threads use; the map of active jobs is local to the
    // worker and needs no lock.
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Job>> m_incoming;
    bool m_stop = false;
    CURLM* m_multi = nullptr;
    std::thread m_worker;
};

}  // namespace

std::unique_ptr<HttpTransport> createHttpTransport(HttpTransport::Done done) {
    return std::make_unique<CurlTransport>(std::move(done));
}

}  // namespace eng
