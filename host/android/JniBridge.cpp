// The Android side of the host bridge: the library-load entry point, the renderer natives the
// host's GL thread calls, the game-to-host calls (static Java methods looked up by name and
// signature) and the four native callbacks registered on the bridge class.
//
// The three host classes are looked up once, when the library is loaded, and kept as global
// references; a class or method the host does not have is skipped with its pending exception
// cleared. Every local reference made here is deleted before returning to the VM.
#include <jni.h>

#include <cstring>
#include <string>

#include "app/GameApplication.h"
#include "app/demoClass.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "host/android/JniSupport.h"

using namespace android_host;

namespace {

// Signature of each host method the game calls. The promotion and Back-key methods hand back
// the host activity object, which the game does not use.
std::string signatureFor(const std::string& method, bool hasArg) {
    if (hasArg) return "(Ljava/lang/String;)V";
    if (method == "showInterstitialAd") return "()V";
    return std::string("()L") + kActivityClass + ";";
}

class JniHostBridge final : public HostBridge {
public:
    bool call(const std::string& hostClass, const std::string& method, const std::optional<std::string>& arg) override {
        JNIEnv* env = jniEnv();
        jclass cls = hostClass == "activity" ? activityClass()
                     : hostClass == "engine" ? engineClass()
                     : hostClass == "bridge" ? bridgeClass()
                                             : nullptr;
        if (!env || !cls) return false;
        const std::string signature = signatureFor(method, arg.has_value());
        jmethodID id = env->GetStaticMethodID(cls, method.c_str(), signature.c_str());
        if (!id) {
            clearPendingException(env);
            return false;
        }
        const bool returnsObject = signature.back() == ';';
        if (arg) {
            jstring text = env->NewStringUTF(arg->c_str());
            if (!text) {
                clearPendingException(env);
                return false;
            }
            env->CallStaticVoidMethod(cls, id, text);
            env->DeleteLocalRef(text);
        } else if (returnsObject) {
            jobject result = env->CallStaticObjectMethod(cls, id);
            if (result) env->DeleteLocalRef(result);
        } else {
            env->CallStaticVoidMethod(cls, id);
        }
        if (clearPendingException(env)) eng::logWarning("Host method %s threw; ignored", method.c_str());
        return true;
    }
};

// ---- callbacks from the host (its GL thread)

void JNICALL nativeSaveShareCallback(JNIEnv*, jclass) { hostCallback_saveShareCallback(); }

void JNICALL nativeScaleMyView(JNIEnv* env, jclass, jstring value) { hostCallback_ScaleMyView(toString(env, value)); }

void JNICALL nativeIsAdColonyAdAvailable(JNIEnv*, jclass) { hostCallback_isAdColonyAdAvailable(); }
void JNICALL nativeAdColonyVideoShown(JNIEnv*, jclass) { hostCallback_AdColonyVideoShown(); }

void registerCallbacks(JNIEnv* env) {
    // One at a time, so a host that lacks one callback still gets the others.
    jclass bridge = bridgeClass();
    registerNative(env, bridge, "saveShareCallback", "()V", reinterpret_cast<void*>(nativeSaveShareCallback));
    registerNative(env, bridge, "ScaleMyView", "(Ljava/lang/String;)V", reinterpret_cast<void*>(nativeScaleMyView));
    registerNative(env, bridge, "isAdColonyAdAvailable", "()V", reinterpret_cast<void*>(nativeIsAdColonyAdAvailable));
    registerNative(env, bridge, "AdColonyVideoShown", "()V", reinterpret_cast<void*>(nativeAdColonyVideoShown));
    registerHttpNatives(env);
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK || !env) return JNI_VERSION_1_4;
    rememberVm(vm, env);
    registerCallbacks(env);
    setHostBridge(std::make_unique<JniHostBridge>());
    return gameOnLibraryLoad(vm);
}

// The system's Back key.
JNIEXPORT void JNICALL Java_com_glimmerdale_spa_Bridge_nativeBackKey(JNIEnv*, jclass) {
    eng::Director::getInstance().queueBackKey();
}

JNIEXPORT void JNICALL Java_com_glimmerdale_spa_Bridge_nativeOnPause(JNIEnv*, jclass) {
    if (GameApplication* app = gameApplication()) app->applicationDidEnterBackground();
}

JNIEXPORT void JNICALL Java_com_glimmerdale_spa_Bridge_nativeOnResume(JNIEnv*, jclass) {
    if (GameApplication* app = gameApplication()) app->applicationWillEnterForeground();
}

}  // extern "C"

extern "C" JNIEXPORT void JNICALL Java_com_glimmerdale_spa_Bridge_nativeTouch(JNIEnv*, jclass, jint phase, jint id,
                                                                              jfloat x, jfloat y) {
    using Phase = eng::Touch::Phase;
    const Phase p = phase == 0   ? Phase::Began
                    : phase == 1 ? Phase::Moved
                    : phase == 2 ? Phase::Ended
                                 : Phase::Cancelled;
    eng::Director::getInstance().queueTouch(p, id, eng::Vec2(x, y));
}
