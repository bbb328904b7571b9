// The page's HTTP transport: each GET goes to the browser's fetch (emscripten's fetch API),
// which answers on the main thread. The browser bounds a request by its own rules as well; the
// client's total timeout is kept as fetch's timeout, and a body over the client's limit is
// reported as failed.
#include <emscripten/fetch.h>

#include <cstring>
#include <memory>

#include "engine/net/HttpClient.h"
#include "engine/platform/HttpTransport.h"

namespace {

struct Shared {
    eng::HttpTransport::Done done;
    bool abandoned = false;
};

struct InFlight {
    uint64_t id;
    std::shared_ptr<Shared> shared;
};

void finished(emscripten_fetch_t* fetch) {
    std::unique_ptr<InFlight> flight(static_cast<InFlight*>(fetch->userData));
    eng::HttpOutcome outcome;
    outcome.code = fetch->status;
    if (fetch->numBytes > uint64_t(eng::HttpClient::kMaxResponseBytes)) {
        outcome.error = "the answer is larger than the game takes";
    } else {
        outcome.ok = outcome.code >= 200 && outcome.code < 300;
        outcome.body.assign(fetch->data, fetch->data + fetch->numBytes);
        if (!outcome.ok) outcome.error = outcome.code == 0 ? "no answer from the server" : fetch->statusText;
    }
    emscripten_fetch_close(fetch);
    if (!flight->shared->abandoned) flight->shared->done(flight->id, std::move(outcome));
}

class FetchTransport final : public eng::HttpTransport {
public:
    explicit FetchTransport(Done done) : m_shared(std::make_shared<Shared>(Shared{std::move(done)})) {}
    ~FetchTransport() override { shutdown(); }

    void start(const eng::HttpTransfer& transfer) override {
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs = static_cast<unsigned long>(transfer.totalTimeout > 0 ? transfer.totalTimeout : 60) * 1000;
        attr.onsuccess = finished;
        attr.onerror = finished;
        attr.userData = new InFlight{transfer.id, m_shared};
        emscripten_fetch(&attr, transfer.url.c_str());
    }

    // Fetches still in flight finish in the browser; their answers are dropped.
    void shutdown() override { m_shared->abandoned = true; }

private:
    std::shared_ptr<Shared> m_shared;
};

}  // namespace

std::unique_ptr<eng::HttpTransport> eng::createHttpTransport(HttpTransport::Done done) {
    return std::make_unique<FetchTransport>(std::move(done));
}
