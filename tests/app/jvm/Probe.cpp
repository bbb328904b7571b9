// Test-only natives for the JVM test host: set the game library up headless and look inside
// it. Linked against libglimmerdale_jni.so, so it sees that library's one copy of the game.
#include <jni.h>

#include <cstdio>
#include <string>

#include "app/GameApplication.h"
#include "app/Globals.h"
#include "app/demoClass.h"
#include "engine/base/Log.h"
#include "engine/base/Trace.h"
#include "engine/core/Director.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/KeyValueStore.h"

namespace {

// Lets Java test code drive and inspect the game through strings. setUp comes first, because it
// turns on the in-memory trace and opens the store that query reads later. After that, call runs
// demoClass operations by name, setSharing puts the share flag in a known state, and query turns
// globals, scene values, stored keys or log matches into text.
std::string str(JNIEnv* env, jstring s) {
    if (!s) return {};
    const char* chars = env->GetStringUTFChars(s, nullptr);
    // GetStringUTFChars returns null when it fails; the result is then empty and there is nothing
    // to release. Otherwise the text is copied before the buffer goes back to the JVM.
    std::string out = chars ? chars : "";
    if (chars) env->ReleaseStringUTFChars(s, chars);
    return out;
}

std::string num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_glimmerdale_spa_Probe_setUp(JNIEnv* env, jclass, jstring writable, jstring assets) {
    eng::setLogToStderr(false);
    eng::trace::captureToMemory(true);
    eng::FileUtils::instance().setWritablePath(str(env, writable));
    eng::FileUtils::instance().setAssetPaths({str(env, assets)});
    // The file name is appended as it is, so the writable path must end with a separator.
    eng::KeyValueStore::getInstance().open(str(env, writable) + "settings.sqlite");
}

// Runs the operation the given number of times; zero or less does nothing. A fixed argument is
// part of the name after a colon. For My_LanguageCodeIs the number starts at offset 18, the length
// of the prefix, and std::stoi throws if none is there.
JNIEXPORT void JNICALL Java_com_glimmerdale_spa_Probe_call(JNIEnv* env, jclass, jstring operation, jint times) {
    const std::string op = str(env, operation);
    for (int i = 0; i < times; ++i) {
        if (op == "getInstance") demoClass::getInstance();
        else if (op == "ZorviPromotion_ShowMoreButton") demoClass::ZorviPromotion_ShowMoreButton();
        else if (op == "ZorviPromotion_HideMoreButton") demoClass::ZorviPromotion_HideMoreButton();
        else if (op == "ZorviPromotion_ShowHomeScreenPopup:true") demoClass::ZorviPromotion_ShowHomeScreenPopup(true);
        else if (op == "ZorviPromotion_ShowHomeScreenPopup:false") demoClass::ZorviPromotion_ShowHomeScreenPopup(false);
        else if (op == "ShowFullScreenAd") demoClass::ShowFullScreenAd();
        else if (op == "Open_Share_Sheet") demoClass::Open_Share_Sheet();
        else if (op.rfind("My_LanguageCodeIs:", 0) == 0) demoClass::My_LanguageCodeIs(std::stoi(op.substr(18)));
        else std::fprintf(stderr, "probe: unknown operation %s\n", op.c_str());
    }
}

JNIEXPORT void JNICALL Java_com_glimmerdale_spa_Probe_setSharing(JNIEnv*, jclass, jboolean sharing) {
    isSharing = sharing == JNI_TRUE;
}

JNIEXPORT jstring JNICALL Java_com_glimmerdale_spa_Probe_query(JNIEnv* env, jclass, jstring what) {
    const std::string q = str(env, what);
    eng::KeyValueStore& kv = eng::KeyValueStore::getInstance();
    eng::Scene* scene = eng::Director::getInstance().getRunningScene();
    std::string out = "?";
    if (q == "isSharing") out = isSharing ? "true" : "false";
    else if (q == "ScalePixels") out = num(ScalePixels);
    else if (q == "sceneScaleY") out = scene ? num(scene->getScaleY()) : "no scene";
    else if (q == "sceneAnchorY") out = scene ? num(scene->getAnchorPoint().y) : "no scene";
    else if (q.rfind("kvFloat:", 0) == 0) out = num(kv.getFloatForKey(q.substr(8)));
    else if (q.rfind("kvBool:", 0) == 0) out = kv.getBoolForKey(q.substr(7)) ? "true" : "false";
    else if (q.rfind("logged:", 0) == 0) {
        const std::string text = q.substr(7);
        bool logged = false;
        for (const std::string& line : eng::trace::memoryLines())
            logged =
                logged || (line.find("\"ev\":\"log\"") != std::string::npos && line.find(text) != std::string::npos);
        out = std::string(1, logged ? '1' : '0');  // not `= "1"`: GCC 12's -O3 -Wrestrict
    } else if (q == "apps") {
        out = std::to_string(reinterpret_cast<uintptr_t>(gameApplication()));
    }
    return env->NewStringUTF(out.c_str());
}

}  // extern "C"
