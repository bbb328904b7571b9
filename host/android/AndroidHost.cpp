// The Android host: it fills in the engine's host contract (engine/platform/Host.h) for an
// app that owns the window, the GL surface, the sound output and the network.
//   folders  nativeSetFolders(assets, writable), before the renderer starts: the asset folder
//            (the app extracts or maps its assets there) and its writable folder, both checked.
//   surface  nativeSetFrameBuffer(ByteBuffer): a direct buffer of width x height x 4 bytes;
//            each nativeRender() steps the game and writes what changed into it as RGBA
//            (bytes R, G, B, A; opaque), returning whether anything changed, so the app uploads
//            only changed frames as a GL texture or a bitmap.
//   sound    AndroidAudio.cpp; HTTP: AndroidHttp.cpp; the game's host calls: JniBridge.cpp.
#include <jni.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include "app/GameApplication.h"
#include "app/GoogleAnalytics.h"
#include "app/Language.h"
#include "engine/audio/AudioEngine.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/platform/Host.h"
#include "engine/core/FramePainter.h"
#include "engine/render/Texture.h"
#include "host/android/JniSupport.h"

using namespace android_host;

namespace {

class AndroidHost final : public eng::Host {
public:
    std::vector<std::string> assetFolders() const override { return {m_assets}; }
    std::string writableFolder() const override { return m_writable; }
    std::unique_ptr<eng::AudioEngine> createAudio() override { return createHostAudio(); }

    std::string m_assets, m_writable;
};

AndroidHost g_host;
bool g_foldersSet = false;

// The frame buffer the app handed over (a global reference keeps it alive).
jobject g_buffer = nullptr;
uint8_t* g_pixels = nullptr;
size_t g_capacity = 0;
bool g_bufferFresh = false;  // the next frame is written whole

std::string withSlash(std::string folder) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder;
}

// What every asset folder of the game holds: the labels' font and the splash screen's button.
constexpr const char* kContentMarkers[] = {"fonts/default.ttf", "play_portrait.png"};

bool usableAssetFolder(const std::string& folder) {
    std::error_code ec;
    if (folder.empty() || !std::filesystem::is_directory(folder, ec)) {
        eng::logWarning("Android host: the asset folder \"%s\" is not a folder; pictures and sounds stay placeholders",
                        folder.c_str());
        return false;
    }
    if (::access(folder.c_str(), R_OK | X_OK) != 0) {
        eng::logWarning("Android host: the asset folder \"%s\" cannot be read", folder.c_str());
        return false;
    }
    // A folder of something else (the wrong path, an extraction that did not happen) is not
    // taken for the game's: it must hold the files the first screen cannot start without.
    for (const char* marker : kContentMarkers) {
        if (!std::filesystem::is_regular_file(folder + marker, ec)) {
            eng::logWarning("Android host: the asset folder \"%s\" holds none of the game's content (no %s)",
                            folder.c_str(), marker);
            return false;
        }
    }
    return true;
}

bool usableWritableFolder(const std::string& folder) {
    std::error_code ec;
    if (folder.empty()) {
        eng::logWarning("Android host: no writable folder given; settings and photos are not kept");
        return false;
    }
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec) || ::access(folder.c_str(), W_OK | X_OK) != 0) {
        eng::logWarning("Android host: the writable folder \"%s\" cannot be written; settings and photos are not kept",
                        folder.c_str());
        return false;
    }
    return true;
}

void dropBuffer(JNIEnv* env) {
    if (g_buffer && env) env->DeleteGlobalRef(g_buffer);
    g_buffer = nullptr;
    g_pixels = nullptr;
    g_capacity = 0;
}

// A buffer too small for a w x h frame is refused (let go, with the reason): nothing is ever
// written past its end, and the app is told what to hand over instead.
bool bufferHolds(int w, int h) {
    const size_t needed = size_t(w) * size_t(h) * 4;
    if (!g_pixels || g_capacity >= needed) return g_pixels != nullptr;
    eng::logError(
        "Android host: the frame buffer is refused: it holds %zu bytes, a %dx%d frame needs %zu "
        "(nativeSetFrameBuffer with a direct buffer of width x height x 4 bytes)",
        g_capacity, w, h, needed);
    dropBuffer(jniEnv());
    return false;
}

// Copies the changed rectangles of the composed frame into the app's buffer as RGBA.
bool writeFrame() {
    eng::Director& director = eng::Director::getInstance();
    const eng::Texture* frame = director.getFramebuffer();
    if (!frame || !g_pixels) return false;
    const int w = frame->getPixelsWide(), h = frame->getPixelsHigh();
    if (!bufferHolds(w, h)) return false;
    const eng::FrameDamage& damage = director.getFrameDamage();
    std::vector<eng::PixelRect> rects;
    if (g_bufferFresh) rects.push_back({0, 0, w, h});
    else if (damage.changed) rects = damage.rects;
    if (rects.empty()) return false;
    g_bufferFresh = false;
    const uint32_t* src = frame->data();
    for (const eng::PixelRect& r : rects) {
        for (int y = std::max(0, r.y); y < std::min(h, r.bottom()); ++y) {
            const uint32_t* in = src + size_t(y) * size_t(w);
            uint8_t* out = g_pixels + (size_t(y) * size_t(w)) * 4;
            for (int x = std::max(0, r.x); x < std::min(w, r.right()); ++x) {
                // The frame is opaque, so premultiplied and straight colour agree.
                const uint32_t p = in[x];
                uint8_t* o = out + size_t(x) * 4;
                o[0] = uint8_t(p >> 16);
                o[1] = uint8_t(p >> 8);
                o[2] = uint8_t(p);
                o[3] = uint8_t(p >> 24);
            }
        }
    }
    return true;
}

}  // namespace

extern "C" {

// The app's folders, before the renderer starts. False (with a log line) when one is unusable;
// the game then runs on placeholders, as it does when this is never called.
JNIEXPORT jboolean JNICALL Java_com_glimmerdale_spa_Bridge_nativeSetFolders(JNIEnv* env, jclass, jstring assets,
                                                                            jstring writable) {
    if (gameApplication()) {
        eng::logWarning("Android host: folders must be given before the renderer starts; ignored");
        return JNI_FALSE;
    }
    const std::string assetFolder = withSlash(toString(env, assets));
    const std::string writableFolder = withSlash(toString(env, writable));
    const bool assetsOk = usableAssetFolder(assetFolder);
    const bool writableOk = usableWritableFolder(writableFolder);
    if (!assetsOk || !writableOk) return JNI_FALSE;
    g_host.m_assets = assetFolder;
    g_host.m_writable = writableFolder;
    eng::installHost(g_host);
    g_foldersSet = true;
    eng::log("Android host: assets from %s, writable folder %s", assetFolder.c_str(), writableFolder.c_str());
    return JNI_TRUE;
}

// The host's analytics account (the collect URL and tracking id); without it, screen views are
// built and logged, never sent.
JNIEXPORT void JNICALL Java_com_glimmerdale_spa_Bridge_nativeSetAnalytics(JNIEnv* env, jclass, jstring endpoint,
                                                                          jstring trackingId) {
    AnalyticsSettings& settings = analyticsSettings();
    if (endpoint) settings.endpoint = toString(env, endpoint);
    if (trackingId) settings.trackingId = toString(env, trackingId);
}

// The device's locale (a BCP 47 tag such as "es-ES", or "pt_BR"), before the renderer starts:
// the game plays in that language when it ships it, in English otherwise.
JNIEXPORT void JNICALL Java_com_glimmerdale_spa_Bridge_nativeSetLocale(JNIEnv* env, jclass, jstring locale) {
    if (gameApplication()) {
        eng::logWarning("Android host: the locale must be given before the renderer starts; ignored");
        return;
    }
    gameOnDeviceLocale(toString(env, locale));
}

// The buffer each frame is written into: direct, writable, at least width x height x 4 bytes
// (checked here, and against the frame's size at the next nativeInit). False, with the reason
// in the log, when it is refused.
JNIEXPORT jboolean JNICALL Java_com_glimmerdale_spa_Bridge_nativeSetFrameBuffer(JNIEnv* env, jclass, jobject buffer) {
    dropBuffer(env);
    if (!buffer) {
        eng::logWarning("Android host: no frame buffer given (null)");
        return JNI_FALSE;
    }
    void* address = env->GetDirectBufferAddress(buffer);
    const jlong capacity = env->GetDirectBufferCapacity(buffer);
    if (!address || capacity <= 0) {
        eng::logWarning("Android host: the frame buffer is refused: it is not a direct buffer");
        return JNI_FALSE;
    }
    // The address of a read-only view is the same memory: writing frames there would break the
    // promise the app made to whoever shares it.
    jboolean readOnly = JNI_TRUE;
    if (jclass cls = env->GetObjectClass(buffer)) {
        if (jmethodID isReadOnly = env->GetMethodID(cls, "isReadOnly", "()Z"))
            readOnly = env->CallBooleanMethod(buffer, isReadOnly);
        env->DeleteLocalRef(cls);
    }
    if (clearPendingException(env)) readOnly = JNI_TRUE;
    if (readOnly) {
        eng::logWarning("Android host: the frame buffer is refused: it is read-only");
        return JNI_FALSE;
    }
    if (capacity % 4 != 0) {
        eng::logWarning("Android host: the frame buffer is refused: %lld bytes is not a whole number of pixels",
                        static_cast<long long>(capacity));
        return JNI_FALSE;
    }
    g_buffer = env->NewGlobalRef(buffer);
    g_pixels = static_cast<uint8_t*>(address);
    g_capacity = size_t(capacity);
    g_bufferFresh = true;
    return JNI_TRUE;
}

// The host's GL surface exists (again): the first call launches the game.
JNIEXPORT void JNICALL Java_com_glimmerdale_spa_Bridge_nativeInit(JNIEnv*, jclass, jint width, jint height) {
    if (!g_foldersSet && !gameApplication())
        eng::logWarning("Android host: no folders were given (nativeSetFolders); pictures and sounds are placeholders");
    gameOnRendererInit(width, height);
    g_bufferFresh = true;
    // Now the frame's size is known: a buffer that cannot hold it is refused at once.
    if (g_pixels && width > 0 && height > 0) bufferHolds(width, height);
}

// One frame of the engine's main loop, from the host renderer's draw callback. True when the
// frame buffer was written (the app uploads it); false when nothing on screen changed.
JNIEXPORT jboolean JNICALL Java_com_glimmerdale_spa_Bridge_nativeRender(JNIEnv*, jclass) {
    eng::Director& director = eng::Director::getInstance();
    eng::runHostFrame(static_cast<float>(director.getAnimationInterval()), true);
    return writeFrame() ? JNI_TRUE : JNI_FALSE;
}

}  // extern "C"
