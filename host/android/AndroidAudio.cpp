// Sound through the host: the Android host owns the audio output (SoundPool for effects,
// MediaPlayer for the music). The engine's host sound backend keeps the ids, the lengths and
// "is it still playing", so the game sees the same ids and timings as in a headless run; every
// call it passes on is made here on the bridge class as a static method, with the file's name
// and its full path, and the host only has to make the sound.
//
// Host methods (all static void on the bridge class; a missing one is skipped):
//   soundPlayEffect(String file, String path, int id, boolean loop, float level)
//   soundStopEffect(int id)   soundPauseEffect(int id)   soundResumeEffect(int id)
//   soundStopAll()   soundPauseAll()   soundResumeAll()   soundEffectsVolume(float volume)
//   musicPlay(String file, String path, boolean loop)
//   musicStop()   musicPause()   musicResume()   musicVolume(float volume)
// `level` is the effect's own level in the mix, which the host multiplies by the effects volume;
// the music's volume is its level in the mix as it should be heard.
#include <map>

#include "engine/audio/HostSound.h"
#include "engine/base/Log.h"
#include "host/android/JniSupport.h"

namespace android_host {
namespace {

// Looks a static method of the bridge class up once; null (remembered) when the host lacks it.
jmethodID bridgeMethod(JNIEnv* env, const char* name, const char* signature) {
    static std::map<std::string, jmethodID> cache;
    const std::string key = std::string(name) + signature;
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    jmethodID id = nullptr;
    if (bridgeClass()) {
        id = env->GetStaticMethodID(bridgeClass(), name, signature);
        if (!id) {
            clearPendingException(env);
            eng::logWarning("Host bridge has no %s%s: that sound call is skipped", name, signature);
        }
    }
    cache[key] = id;
    return id;
}

template <typename... Args>
void callHost(const char* name, const char* signature, Args... args) {
    JNIEnv* env = jniEnv();
    if (!env) return;
    jmethodID id = bridgeMethod(env, name, signature);
    if (!id) return;
    env->CallStaticVoidMethod(bridgeClass(), id, args...);
    if (clearPendingException(env)) eng::logWarning("Host sound method %s threw; ignored", name);
}

// Calls name(String file, String path, rest...) with two fresh local strings.
template <typename... Args>
void callHostWithFile(const char* name, const char* signature, const std::string& file, const std::string& path,
                      Args... rest) {
    JNIEnv* env = jniEnv();
    if (!env) return;
    jstring jfile = env->NewStringUTF(file.c_str());
    jstring jpath = jfile ? env->NewStringUTF(path.c_str()) : nullptr;
    if (jfile && jpath) callHost(name, signature, jfile, jpath, rest...);
    else clearPendingException(env);
    if (jfile) env->DeleteLocalRef(jfile);
    if (jpath) env->DeleteLocalRef(jpath);
}

jboolean jbool(bool v) { return jboolean(v ? JNI_TRUE : JNI_FALSE); }

class BridgeSound final : public eng::HostSound {
public:
    void playEffect(uint32_t id, const std::string& file, const std::string& path, bool loop, float level) override {
        callHostWithFile("soundPlayEffect", "(Ljava/lang/String;Ljava/lang/String;IZF)V", file, path, jint(id),
                         jbool(loop), jfloat(level));
    }
    void effect(Call call, uint32_t id) override {
        callHost(call == Call::Stop    ? "soundStopEffect"
                 : call == Call::Pause ? "soundPauseEffect"
                                       : "soundResumeEffect",
                 "(I)V", jint(id));
    }
    void allEffects(Call call) override {
        callHost(call == Call::Stop ? "soundStopAll" : call == Call::Pause ? "soundPauseAll" : "soundResumeAll", "()V");
    }
    void effectsVolume(float volume) override { callHost("soundEffectsVolume", "(F)V", jfloat(volume)); }
    void preloadEffect(const std::string&, const std::string&) override {}  // SoundPool loads on first play
    void playMusic(const std::string& file, const std::string& path, bool loop) override {
        callHostWithFile("musicPlay", "(Ljava/lang/String;Ljava/lang/String;Z)V", file, path, jbool(loop));
    }
    void music(Call call) override {
        callHost(call == Call::Stop ? "musicStop" : call == Call::Pause ? "musicPause" : "musicResume", "()V");
    }
    void musicVolume(float volume) override { callHost("musicVolume", "(F)V", jfloat(volume)); }
};

}  // namespace

std::unique_ptr<eng::AudioEngine> createHostAudio() {
    return eng::createHostSoundBackend(std::make_unique<BridgeSound>());
}

}  // namespace android_host
