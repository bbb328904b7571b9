// What the Android library's files share: the VM, the host's classes (looked up once, when the
// library is loaded, and kept as global references), and the habits every JNI call here keeps
// (a pending exception is cleared and reported; local references are deleted before returning).
#pragma once
#include <jni.h>

#include <memory>
#include <string>

namespace android_host {

inline constexpr const char* kActivityClass = "com/glimmerdale/spa/HostActivity";
inline constexpr const char* kEngineClass = "com/glimmerdale/spa/EngineActivity";
inline constexpr const char* kBridgeClass = "com/glimmerdale/spa/Bridge";

// Called from JNI_OnLoad: keeps the VM and looks the three classes up (a missing one is logged).
void rememberVm(JavaVM* vm, JNIEnv* env);
// The calling thread's environment (attaching a thread of our own), or null without a VM.
JNIEnv* jniEnv();
jclass activityClass();
jclass engineClass();
jclass bridgeClass();

// Clears a pending exception; true if there was one.
bool clearPendingException(JNIEnv* env);
// A Java string as UTF-8 (empty for null).
std::string toString(JNIEnv* env, jstring text);
// Registers one native on `cls`; a host class without that method is logged, not fatal.
void registerNative(JNIEnv* env, jclass cls, const char* name, const char* signature, void* function);

}  // namespace android_host

namespace android_host {
// Registers the host's answer to an HTTP request (AndroidHttp.cpp).
void registerHttpNatives(JNIEnv* env);
}  // namespace android_host

namespace eng {
class AudioEngine;
}
namespace android_host {
// The sound backend that asks the host to play (AndroidAudio.cpp).
std::unique_ptr<eng::AudioEngine> createHostAudio();
}  // namespace android_host
