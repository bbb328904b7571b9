#include "host/android/JniSupport.h"

#include "engine/base/Log.h"

namespace android_host {
namespace {

JavaVM* g_vm = nullptr;
jclass g_activity = nullptr;
jclass g_engine = nullptr;
jclass g_bridge = nullptr;

jclass findGlobalClass(JNIEnv* env, const char* path) {
    jclass local = env->FindClass(path);
    if (!local) {
        clearPendingException(env);
        eng::logWarning("Host class %s not found", path);
        return nullptr;
    }
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return global;
}

}  // namespace

void rememberVm(JavaVM* vm, JNIEnv* env) {
    g_vm = vm;
    g_activity = findGlobalClass(env, kActivityClass);
    g_engine = findGlobalClass(env, kEngineClass);
    g_bridge = findGlobalClass(env, kBridgeClass);
}

JNIEnv* jniEnv() {
    if (!g_vm) return nullptr;
    // A JNIEnv belongs to one thread, so it is asked for on each call and not kept beside g_vm.
    JNIEnv* env = nullptr;
    if (g_vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) == JNI_OK) return env;
    // A native thread the VM does not know yet (the host calls us on its GL thread, which it
    // has attached; this is only for threads of our own).
    if (g_vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) return env;
    return nullptr;
}

jclass activityClass() { return g_activity; }
jclass engineClass() { return g_engine; }
jclass bridgeClass() { return g_bridge; }

bool clearPendingException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

std::string toString(JNIEnv* env, jstring text) {
    if (!text) return {};
    const char* chars = env->GetStringUTFChars(text, nullptr);
    if (!chars) {
        clearPendingException(env);
        return {};
    }
    // Copied before the release, after which chars may no longer be read.
    std::string out = chars;
    env->ReleaseStringUTFChars(text, chars);
    return out;
}

void registerNative(JNIEnv* env, jclass cls, const char* name, const char* signature, void* function) {
    if (!cls) return;
    const JNINativeMethod method{const_cast<char*>(name), const_cast<char*>(signature), function};
    if (env->RegisterNatives(cls, &method, 1) != JNI_OK) {
        clearPendingException(env);
        eng::logWarning("Host bridge has no native %s%s", name, signature);
    }
}

}  // namespace android_host
