#include "app/QuietHostCalls.h"

#include "engine/base/Log.h"

bool answerQuietHostCall(const std::string& method, const std::optional<std::string>& arg) {
    if (method == "showMore") {
        eng::log("Host: more-games button shown");
    } else if (method == "hideMore") {
        eng::log("Host: more-games button hidden");
    } else if (method == "mainScreenTrue") {
        eng::log("Host: home-screen promotion shown");
    } else if (method == "mainScreenFalse") {
        eng::log("Host: home-screen promotion hidden");
    } else if (method == "showInterstitialAd") {
        eng::log("Host: full-screen ad");
    } else if (method == "call_multilang") {
        eng::log("Host: language %s", arg.value_or("").c_str());
    } else {
        return false;
    }
    return true;
}
