// HTTP through the host: the Android host owns the network, so each request becomes a call of
// the bridge class's static httpGet(url, tag, id, connectSeconds, totalSeconds), made on the
// game thread; the host answers, on any thread it likes, with the native
// nativeHttpResponse(id, ok, code, body, error). An answer for a request the game no longer
// waits for (after a shutdown, or a second answer) is dropped.
#include <mutex>

#include "engine/base/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/HttpTransport.h"
#include "host/android/JniSupport.h"

namespace android_host {
namespace {

std::mutex g_mutex;
eng::HttpTransport::Done g_done;  // the live transport's outcome sink, empty after shutdown

void answer(uint64_t id, eng::HttpOutcome outcome) {
    eng::HttpTransport::Done done;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        done = g_done;
    }
    if (done) done(id, std::move(outcome));
}

void fail(uint64_t id, const char* why) {
    eng::HttpOutcome outcome;
    outcome.error = why;
    answer(id, std::move(outcome));
}

class HostHttpTransport final : public eng::HttpTransport {
public:
    explicit HostHttpTransport(Done done) {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_done = std::move(done);
    }
    ~HostHttpTransport() override { shutdown(); }

    void start(const eng::HttpTransfer& transfer) override {
        JNIEnv* env = jniEnv();
        jclass bridge = bridgeClass();
        jmethodID method = nullptr;
        if (env && bridge) {
            method = env->GetStaticMethodID(bridge, "httpGet", "(Ljava/lang/String;Ljava/lang/String;JII)V");
            if (!method) clearPendingException(env);
        }
        if (!method) {
            fail(transfer.id, "the host has no httpGet");
            return;
        }
        jstring url = env->NewStringUTF(transfer.url.c_str());
        jstring tag = url ? env->NewStringUTF(transfer.tag.c_str()) : nullptr;
        if (!url || !tag) {
            clearPendingException(env);
            if (url) env->DeleteLocalRef(url);
            fail(transfer.id, "cannot hand the request to the host");
            return;
        }
        env->CallStaticVoidMethod(bridge, method, url, tag, jlong(transfer.id), jint(transfer.connectTimeout),
                                  jint(transfer.totalTimeout));
        env->DeleteLocalRef(url);
        env->DeleteLocalRef(tag);
        if (clearPendingException(env)) fail(transfer.id, "the host's httpGet threw");
    }

    void shutdown() override {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_done = nullptr;
    }
};

void JNICALL nativeHttpResponse(JNIEnv* env, jclass, jlong id, jboolean ok, jint code, jbyteArray body, jstring error) {
    eng::HttpOutcome outcome;
    outcome.ok = ok == JNI_TRUE;
    outcome.code = code;
    outcome.error = toString(env, error);
    if (body) {
        const jsize length = env->GetArrayLength(body);
        if (size_t(length) > eng::HttpClient::kMaxResponseBytes) {
            outcome.ok = false;
            outcome.error = "response body over " + std::to_string(eng::HttpClient::kMaxResponseBytes) + " bytes";
        } else {
            outcome.body.resize(size_t(length));
            if (length > 0) env->GetByteArrayRegion(body, 0, length, reinterpret_cast<jbyte*>(outcome.body.data()));
            if (clearPendingException(env)) {
                outcome.ok = false;
                outcome.body.clear();
            }
        }
    }
    if (outcome.ok && (code < 200 || code > 299)) outcome.ok = false;
    answer(uint64_t(id), std::move(outcome));
}

}  // namespace

void registerHttpNatives(JNIEnv* env) {
    registerNative(env, bridgeClass(), "nativeHttpResponse", "(JZI[BLjava/lang/String;)V",
                   reinterpret_cast<void*>(nativeHttpResponse));
}

}  // namespace android_host

std::unique_ptr<eng::HttpTransport> eng::createHttpTransport(HttpTransport::Done done) {
    return std::make_unique<android_host::HostHttpTransport>(std::move(done));
}
