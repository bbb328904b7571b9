#include "host/web/WebHost.h"

#include <emscripten/emscripten.h>

#include <memory>

#include "app/demoClass.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/Host.h"
#include "app/QuietHostCalls.h"
#include "host/web/WebAudio.h"

namespace {

// The page copies the writable folder to IndexedDB (soon after, a burst of saves at once).
EM_JS(void, page_storage_committed, (), {
    if (Module.gdStorageCommitted) Module.gdStorageCommitted();
});
// The page offers a file of the writable folder as a download (the web's share sheet).
EM_JS(void, page_offer_download, (const char* path, const char* name), {
    if (Module.gdOfferDownload) Module.gdOfferDownload(UTF8ToString(path), UTF8ToString(name));
});

// Whether the page has a content group in the file system; it starts fetching it if not. A page
// without the question (or one that fails to answer) has everything.
EM_JS(int, page_content_ready, (const char* group, int needed), {
    if (!Module.gdContentReady) return 1;
    try {
        return Module.gdContentReady(UTF8ToString(group), !!needed) ? 1 : 0;
    } catch (e) {
        console.warn('glimmerdale: content question failed: ' + e);
        return 1;
    }
});

class WebHost final : public eng::Host {
public:
    std::vector<std::string> assetFolders() const override { return {"/assets/"}; }
    std::string writableFolder() const override { return "/persistent/"; }
    std::unique_ptr<eng::AudioEngine> createAudio() override { return createWebAudio(); }
    void storageCommitted() override { page_storage_committed(); }
    bool contentReady(const std::string& group, bool needed) override {
        return page_content_ready(group.c_str(), needed ? 1 : 0) != 0;
    }
};

class WebHostBridge final : public HostBridge {
public:
    bool call(const std::string& hostClass, const std::string& method, const std::optional<std::string>& arg) override {
        (void)hostClass;
        if (method == "getInstance") {
            // Back on the first screens: a phone leaves the game; a page stays where it is.
            eng::log("Host: Back on the first screens; the page stays open");
        } else if (method == "SaveImageAndroidJNI") {
            const std::string file = arg.value_or("");
            const std::string path = eng::FileUtils::instance().writablePathFor(file);
            eng::log("Host: share sheet for %s", path.c_str());
            page_offer_download(path.c_str(), file.c_str());
            // Offered at once; answered on the next frame, the way a phone answers.
            eng::Director::getInstance().performInMainThread([] { hostCallback_saveShareCallback(); });
        } else {
            return answerQuietHostCall(method, arg);
        }
        return true;
    }
};

}  // namespace

void installWebHost() {
    static WebHost host;
    eng::installHost(host);
}

void installWebBridge() { setHostBridge(std::make_unique<WebHostBridge>()); }
