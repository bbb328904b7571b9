// Sound through the host: the Android host owns the audio output (SoundPool for effects,
// MediaPlayer for the music). Every call is made on the bridge class as a static method with
// the file's name and its full path; the ids, the lengths and "is it still playing" come from
// the engine's recording backend, so the game sees the same ids and timings as in a headless
// run, and the host only has to make the sound.
//
// Host methods (all static void on the bridge class; a missing one is skipped):
//   soundPlayEffect(String file, String path, int id, boolean loop)
//   soundStopEffect(int id)   soundPauseEffect(int id)   soundResumeEffect(int id)
//   soundStopAll()   soundPauseAll()   soundResumeAll()   soundEffectsVolume(float volume)
//   musicPlay(String file, String path, boolean loop)
//   musicStop()   musicPause()   musicResume()   musicVolume(float volume)
#include <map>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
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
            eng::log("Host bridge has no %s%s: that sound call is skipped", name, signature);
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
    if (clearPendingException(env)) eng::log("Host sound method %s threw; ignored", name);
}

// Calls name(String file, String path, rest...) with two fresh local strings.
template <typename... Args>
void callHostWithFile(const char* name, const char* signature, const std::string& file, Args... rest) {
    JNIEnv* env = jniEnv();
    if (!env) return;
    const std::string path = eng::FileUtils::instance().fullPathForFilename(file);
    jstring jfile = env->NewStringUTF(file.c_str());
    jstring jpath = jfile ? env->NewStringUTF(path.c_str()) : nullptr;
    if (jfile && jpath) callHost(name, signature, jfile, jpath, rest...);
    else clearPendingException(env);
    if (jfile) env->DeleteLocalRef(jfile);
    if (jpath) env->DeleteLocalRef(jpath);
}

class HostAudio final : public eng::AudioEngine {
public:
    uint32_t playEffect(const std::string& file, bool loop) override {
        const uint32_t id = m_clock->playEffect(file, loop);
        callHostWithFile("soundPlayEffect", "(Ljava/lang/String;Ljava/lang/String;IZ)V", file, jint(id),
                         jboolean(loop ? JNI_TRUE : JNI_FALSE));
        return id;
    }
    void stopEffect(uint32_t id) override {
        m_clock->stopEffect(id);
        callHost("soundStopEffect", "(I)V", jint(id));
    }
    void pauseEffect(uint32_t id) override {
        m_clock->pauseEffect(id);
        callHost("soundPauseEffect", "(I)V", jint(id));
    }
    void resumeEffect(uint32_t id) override {
        m_clock->resumeEffect(id);
        callHost("soundResumeEffect", "(I)V", jint(id));
    }
    void stopAllEffects() override {
        m_clock->stopAllEffects();
        callHost("soundStopAll", "()V");
    }
    void pauseAllEffects() override {
        m_clock->pauseAllEffects();
        callHost("soundPauseAll", "()V");
    }
    void resumeAllEffects() override {
        m_clock->resumeAllEffects();
        callHost("soundResumeAll", "()V");
    }
    bool isEffectPlaying(uint32_t id) const override { return m_clock->isEffectPlaying(id); }
    void setEffectsVolume(float volume) override {
        m_clock->setEffectsVolume(volume);
        callHost("soundEffectsVolume", "(F)V", jfloat(m_clock->getEffectsVolume()));
    }
    float getEffectsVolume() const override { return m_clock->getEffectsVolume(); }
    void preloadEffect(const std::string& file) override { m_clock->preloadEffect(file); }
    void unloadEffect(const std::string& file) override { m_clock->unloadEffect(file); }

    void playBackgroundMusic(const std::string& file, bool loop) override {
        m_clock->playBackgroundMusic(file, loop);
        callHostWithFile("musicPlay", "(Ljava/lang/String;Ljava/lang/String;Z)V", file,
                         jboolean(loop ? JNI_TRUE : JNI_FALSE));
    }
    void stopBackgroundMusic() override {
        m_clock->stopBackgroundMusic();
        callHost("musicStop", "()V");
    }
    void pauseBackgroundMusic() override {
        m_clock->pauseBackgroundMusic();
        callHost("musicPause", "()V");
    }
    void resumeBackgroundMusic() override {
        m_clock->resumeBackgroundMusic();
        callHost("musicResume", "()V");
    }
    bool isBackgroundMusicPlaying() const override { return m_clock->isBackgroundMusicPlaying(); }
    void setBackgroundMusicVolume(float volume) override {
        m_clock->setBackgroundMusicVolume(volume);
        callHost("musicVolume", "(F)V", jfloat(m_clock->getBackgroundMusicVolume()));
    }
    float getBackgroundMusicVolume() const override { return m_clock->getBackgroundMusicVolume(); }

    void update(double now) override { m_clock->update(now); }

private:
    std::unique_ptr<eng::AudioEngine> m_clock = eng::AudioEngine::createRecordingBackend();
};

}  // namespace

std::unique_ptr<eng::AudioEngine> createHostAudio() { return std::make_unique<HostAudio>(); }

}  // namespace android_host
