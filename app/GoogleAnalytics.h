// Screen-view reports: one HTTP GET per screen view, built in a fixed parameter order. The
// sender is a layer the scene adds to itself; it is the response's callback target.
#pragma once
#include <string>

#include "engine/net/HttpClient.h"
#include "engine/scene/Layer.h"

struct AnalyticsSettings {
    std::string endpoint;  // the collect URL
    std::string appName = "Glimmerdale";
    std::string trackingId;  // empty: requests are built and traced, not sent
    std::string appId;
    std::string appVersion = "1.0.0";
};
AnalyticsSettings& analyticsSettings();  // build-time defaults; the desktop host may override

class GoogleAnalytics : public eng::Layer {
public:
    static GoogleAnalytics* create();
    bool init() override;
    virtual void createActor() {}
    void call_google_analytics(const char* screenName);
    static std::string buildUrl(const std::string& screenName);
    void onHttpRequestCompleted(eng::Ref* sender, eng::HttpResponse* response);

protected:
    GoogleAnalytics() = default;
};
