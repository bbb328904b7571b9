// The smallest host: no window, no sound, no network. It plays the autoplay of a level from the
// splash to its end on the 1/60 s virtual clock and exits 0 when it is done, 1 when it failed.
// It needs nothing but the host contract (and the autoplay it runs), which is the proof that
// the contract is enough to run the game.
//
//     glimmerdale_null --assets DIR --writable DIR [--autoplay LEVEL] [--seed N] [--trace FILE]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "autoplay/AutoplayRun.h"
#include "engine/platform/Host.h"

namespace {

class NullHost final : public eng::Host {
public:
    NullHost(std::string assets, std::string writable) : m_assets(std::move(assets)), m_writable(std::move(writable)) {}
    std::vector<std::string> assetFolders() const override { return {m_assets}; }
    std::string writableFolder() const override { return m_writable; }

private:
    std::string m_assets, m_writable;
};

// No network: every request fails at once, as with the cable pulled.
class NoNetwork final : public eng::HttpTransport {
public:
    explicit NoNetwork(Done done) : m_done(std::move(done)) {}
    void start(const eng::HttpTransfer& transfer) override {
        eng::HttpOutcome outcome;
        outcome.error = "no network on this host";
        m_done(transfer.id, std::move(outcome));
    }
    void shutdown() override {}

private:
    Done m_done;
};

// An hour of play at most: a run that has not finished by then is stuck.
constexpr long kFrameCap = 60L * 3600;

}  // namespace

namespace eng {
std::unique_ptr<HttpTransport> createHttpTransport(HttpTransport::Done done) {
    return std::make_unique<NoNetwork>(std::move(done));
}
}  // namespace eng

int main(int argc, char** argv) {
    std::string assets, writable, level = "all", trace;
    unsigned long long seed = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--assets") assets = value;
        else if (flag == "--writable") writable = value;
        else if (flag == "--autoplay") level = value;
        else if (flag == "--seed") seed = std::strtoull(value.c_str(), nullptr, 10);
        else if (flag == "--trace") trace = value;
        else {
            std::fprintf(stderr, "glimmerdale_null: unknown option %s\n", flag.c_str());
            return 2;
        }
    }
    if (assets.empty() || writable.empty() || argc % 2 == 0) {
        std::fprintf(stderr,
                     "usage: glimmerdale_null --assets DIR --writable DIR [--autoplay LEVEL] [--seed N] "
                     "[--trace FILE]\n");
        return 2;
    }
    if (writable.back() != '/') writable += '/';

    NullHost host(assets, writable);
    eng::installHost(host);
    if (!trace.empty() && !eng::openHostTrace(trace)) {
        std::fprintf(stderr, "glimmerdale_null: cannot write the trace %s\n", trace.c_str());
        return 2;
    }
    eng::seedHostRandom(seed);
    gameOnLibraryLoad(nullptr);
    gameOnRendererInit(768, 1024);
    if (!startAutoplay(level)) return 2;

    AutoplayState state = AutoplayState::Playing;
    for (long frame = 0; frame < kFrameCap && (state = autoplayTick()) == AutoplayState::Playing; ++frame)
        eng::runHostFrame(1.0f / 60.0f, false);
    eng::closeHostTrace();
    eng::shutdownHost();
    if (state != AutoplayState::Done) {
        std::fprintf(stderr, "glimmerdale_null: the autoplay did not finish; it stopped in %s\n",
                     autoplayWhere().c_str());
        return 1;
    }
    std::printf("glimmerdale_null: %s played to its end\n", level.c_str());
    return 0;
}
