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

namespace {

constexpr const char* kActivityClass = "com/glimmerdale/spa/HostActivity";
constexpr const char* kEngineClass = "com/glimmerdale/spa/EngineActivity";
constexpr const char* kBridgeClass = "com/glimmerdale/spa/Bridge";

JavaVM* g_vm = nullptr;
jclass g_activity = nullptr;
jclass g_engine = nullptr;
jclass g_bridge = nullptr;

JNIEnv* currentEnv() {
    if (!g_vm) return nullptr;
    JNIEnv* env = nullptr;
    if (g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) == JNI_OK) return env;
    // A native thread the VM does not know yet (the host calls us on its GL thread, which it
    // has attached; this is only for threads of our own).
    if (g_vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) return env;
    return nullptr;
}

bool clearPendingException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

jclass findGlobalClass(JNIEnv* env, const char* path) {
    jclass local = env->FindClass(path);
    if (!local) {
        clearPendingException(env);
        eng::log("Host class %s not found", path);
        return nullptr;
    }
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return global;
}

// Signature of each host method the game calls. The promotion and Back-key methods hand back
// the host activity object, which the game does not use.
std::string signatureFor(const std::string& method, bool hasArg) {
    if (hasArg) return "(Ljava/lang/String;)V";
    if (method == "showInterstitialAd") return "()V";
    return std::string("()L") + kActivityClass + ";";
}

class JniHostBridge final : public HostBridge {
public:
    bool call(const std::string& hostClass, const std::string& method,
              const std::optional<std::string>& arg) override {
        JNIEnv* env = currentEnv();
        jclass cls = hostClass == "activity" ? g_activity
                   : hostClass == "engine"   ? g_engine
                   : hostClass == "bridge"   ? g_bridge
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
        if (clearPendingException(env)) eng::log("Host method %s threw; ignored", method.c_str());
        return true;
    }
};

// ---- callbacks from the host (its GL thread)

void JNICALL nativeSaveShareCallback(JNIEnv*, jclass) { hostCallback_saveShareCallback(); }

void JNICALL nativeScaleMyView(JNIEnv* env, jclass, jstring value) {
    std::string text;
    if (value) {
        const char* chars = env->GetStringUTFChars(value, nullptr);
        if (chars) {
            text = chars;
            env->ReleaseStringUTFChars(value, chars);
        } else {
            clearPendingException(env);
        }
    }
    hostCallback_ScaleMyView(text);
}

void JNICALL nativeIsAdColonyAdAvailable(JNIEnv*, jclass) { hostCallback_isAdColonyAdAvailable(); }
void JNICALL nativeAdColonyVideoShown(JNIEnv*, jclass) { hostCallback_AdColonyVideoShown(); }

void registerCallbacks(JNIEnv* env) {
    if (!g_bridge) return;
    const JNINativeMethod methods[] = {
        {const_cast<char*>("saveShareCallback"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(nativeSaveShareCallback)},
        {const_cast<char*>("ScaleMyView"), const_cast<char*>("(Ljava/lang/String;)V"),
         reinterpret_cast<void*>(nativeScaleMyView)},
        {const_cast<char*>("isAdColonyAdAvailable"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(nativeIsAdColonyAdAvailable)},
        {const_cast<char*>("AdColonyVideoShown"), const_cast<char*>("()V"),
         reinterpret_cast<void*>(nativeAdColonyVideoShown)},
    };
    // One at a time, so a host that lacks one callback still gets the others.
    for (const JNINativeMethod& m : methods) {
        if (env->RegisterNatives(g_bridge, &m, 1) != JNI_OK) {
            clearPendingException(env);
            eng::log("Host bridge has no native %s%s", m.name, m.signature);
        }
    }
}

}  // namespace

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    g_vm = vm;
    JNIEnv* env = nullptr;
    if (vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) != JNI_OK || !env) return JNI_VERSION_1_4;
    g_activity = findGlobalClass(env, kActivityClass);
    g_engine = findGlobalClass(env, kEngineClass);
    g_bridge = findGlobalClass(env, kBridgeClass);
    registerCallbacks(env);
    setHostBridge(std::make_unique<JniHostBridge>());
    return gameOnLibraryLoad(vm);
}

// The host's GL surface exists (again): the first call launches the game.
JNIEXPORT void JNICALL Java_com_glimmerdale_spa_Bridge_nativeInit(JNIEnv*, jclass, jint width, jint height) {
    gameOnRendererInit(width, height);
}

// One frame of the engine's main loop, from the host renderer's draw callback.
JNIEXPORT void JNICALL Java_com_glimmerdale_spa_Bridge_nativeRender(JNIEnv*, jclass) {
    eng::Director& director = eng::Director::getInstance();
    director.step(static_cast<float>(director.getAnimationInterval()), true);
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
    const Phase p = phase == 0 ? Phase::Began : phase == 1 ? Phase::Moved : phase == 2 ? Phase::Ended : Phase::Cancelled;
    eng::Director::getInstance().queueTouch(p, id, eng::Vec2(x, y));
}
