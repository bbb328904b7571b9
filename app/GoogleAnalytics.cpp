// Screen-view reports over the measurement protocol (version 1). The sender is a layer owned by
// the scene that reports; each request keeps it alive until the response has been logged.
#include "app/GoogleAnalytics.h"

#include <algorithm>
#include <cstdio>

#include "app/ScreenFactory.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/core/Director.h"

#ifndef GD_ANALYTICS_ENDPOINT
// A build may define these three macros itself; the guards keep its values.
#define GD_ANALYTICS_ENDPOINT ""
#endif
#ifndef GD_ANALYTICS_TRACKING_ID
#define GD_ANALYTICS_TRACKING_ID ""
#endif
#ifndef GD_ANALYTICS_APP_ID
#define GD_ANALYTICS_APP_ID ""
#endif

namespace {
// Travels with the request and comes back through the response, where it labels the log lines.
constexpr const char* kRequestTag = "POST test1";
constexpr size_t kDumpBytes = 1024;
}

// The settings are filled in on the first call and handed out by reference. buildUrl reads them
// afresh for each report, so a host's change shows in the next URL.
AnalyticsSettings& analyticsSettings() {
    static AnalyticsSettings settings = [] {
        AnalyticsSettings s;
        s.endpoint = GD_ANALYTICS_ENDPOINT;
        s.trackingId = GD_ANALYTICS_TRACKING_ID;
        s.appId = GD_ANALYTICS_APP_ID;
        return s;
    }();
    return settings;
}

// A failed allocation gives null, which initAutoreleased passes on. The layer comes back
// autoreleased, so the caller must add it to a parent or retain it.
GoogleAnalytics* GoogleAnalytics::create() { return initAutoreleased(new (std::nothrow) GoogleAnalytics()); }

bool GoogleAnalytics::init() {
    if (!eng::Layer::init()) return false;
    setTouchEnabled(true);
    // Called from init rather than the constructor, so that a subclass's override is the one that
    // runs.
    createActor();
    return true;
}

std::string GoogleAnalytics::buildUrl(const std::string& screenName) {
    const AnalyticsSettings& s = analyticsSettings();
    const eng::Size win = eng::Director::getInstance().getWinSize();
    std::string url = s.endpoint;
    url += "?v=1&ul=en-us&t=appview&sr=";
    // The casts drop any fraction: a 768 by 1024 window gives sr=768x1024.
    url += std::to_string(static_cast<int>(win.width));
    url += "x";
    url += std::to_string(static_cast<int>(win.height));
    url += "&an=" + s.appName;
    url += "&a=448166238&tid=" + s.trackingId;
    url += "&aid=" + s.appId;
    url += "&cid=" + s.appName + s.trackingId;
    url += "&_u=.sB&av=" + s.appVersion;
    url += "&_v=ma1b3&cd=" + screenName;
    url += "&qt=2500&z=185";
    return url;
}

// A null name is reported as an empty one, because a std::string cannot be built from null.
void GoogleAnalytics::call_google_analytics(const char* screenName) {
    const std::string url = buildUrl(screenName ? screenName : "");
    eng::log("Analytics request: %s", url.c_str());
    if (analyticsSettings().trackingId.empty()) {
        // No analytics account configured: the report is built and recorded, never sent.
        eng::log("Analytics request not sent: no tracking id configured");
        // The trace gets the same URL and tag that a sent request would carry.
        eng::trace::event("http", {{"url", url}, {"tag", kRequestTag}});
        return;
    }
    eng::HttpRequest* request = eng::HttpRequest::create();
    request->setUrl(url);
    request->setRequestType(eng::HttpRequest::Type::GET);
    request->setTag(kRequestTag);
    // The lambda holds only a plain this, so it relies on the layer also being passed as the
    // target, which keeps it alive until the response arrives.
    request->setResponseCallback(this, [this](eng::HttpResponse* response) { onHttpRequestCompleted(this, response); });
    eng::HttpClient::getInstance().send(request);
}

// The tag and status are logged for success and failure alike; the error text follows only on
// failure, the body only on success.
void GoogleAnalytics::onHttpRequestCompleted(eng::Ref*, eng::HttpResponse* response) {
    if (!response) return;
    const eng::HttpRequest* request = response->getHttpRequest();
    const std::string tag = request ? request->getTag() : std::string();
    if (!tag.empty()) eng::log("%s completed", tag.c_str());

    const int statusCode = static_cast<int>(response->getResponseCode());
    // The fixed text and the longest int need fewer than 40 characters. The tag is joined on
    // afterwards as a string, so its length cannot cut the line short.
    char statusLine[64];
    std::snprintf(statusLine, sizeof statusLine, "HTTP Status Code: %d, tag = ", statusCode);
    const std::string statusString = statusLine + tag;
    eng::log("response code: %d", statusCode);
    eng::log("response code: %s", statusString.c_str());
    if (statusCode == 200) eng::log("Success. Thank You");

    if (!response->isSucceed()) {
        eng::log("response failed");
        eng::log("error buffer: %s", response->getErrorBuffer().c_str());
        return;
    }
    // Only a person at the console reads the dump: its start is enough, and it goes out in one
    // write so a long answer never keeps the game thread busy.
    const std::vector<char>& body = response->getResponseData();
    // A body of 5000 bytes shows its first 1024, followed by "... (5000 bytes)"; one of 1024 or
    // fewer is shown whole, without the note.
    const size_t shown = std::min(body.size(), kDumpBytes);
    std::string dump = "Http Test, dump data: ";
    dump.append(body.data(), shown);
    if (shown < body.size()) dump += "... (" + std::to_string(body.size()) + " bytes)";
    dump += '\n';
    // Written by length, since a body may hold zero bytes that would end a %s early.
    std::fwrite(dump.data(), 1, dump.size(), stdout);
    std::fflush(stdout);
}
