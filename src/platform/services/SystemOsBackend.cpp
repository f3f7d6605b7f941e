// The operating system behind OsServices: SDL_OpenURL for addresses (it starts the handler
// program directly, no shell in between), the clipboard for sharing on the desktop, and the
// ACTION_SEND intent on Android.
#include <SDL.h>
#include <spdlog/spdlog.h>

#include "platform/services/OsServices.h"

#if defined(__ANDROID__)
#include <jni.h>
#endif

namespace hm {

namespace {

// SDL_OpenURL needs SDL itself up, but no subsystem.
bool ensureSdl() {
    // The initializer runs on the first call and its result is kept: after a failed start, later
    // calls return false without another try.
    static bool ok = [] {
        if (SDL_Init(0) != 0) {
            spdlog::error("SDL: cannot start: {}", SDL_GetError());
            return false;
        }
        return true;
    }();
    return ok;
}

#if defined(__ANDROID__)
// Intent i = new Intent(); i.setAction(Intent.ACTION_SEND); i.putExtra(Intent.EXTRA_TEXT, text);
// i.setType("text/plain"); activity.startActivity(i);
bool shareThroughIntent(const std::string& text) {
    // SDL supplies both the JNI environment and the activity; without either there is nothing to
    // start the intent from.
    auto* env = static_cast<JNIEnv*>(SDL_AndroidGetJNIEnv());
    auto activity = static_cast<jobject>(SDL_AndroidGetActivity());
    if (!env || !activity) return false;
    bool ok = false;
    jclass intentClass = env->FindClass("android/content/Intent");
    // A failed lookup passes null down the chain, so `intent` ends up null and control falls
    // through to the exception check and cleanup below.
    jmethodID ctor = intentClass ? env->GetMethodID(intentClass, "<init>", "()V") : nullptr;
    jobject intent = ctor ? env->NewObject(intentClass, ctor) : nullptr;
    if (intent) {
        const char* withString = "(Ljava/lang/String;)Landroid/content/Intent;";
        jmethodID setAction = env->GetMethodID(intentClass, "setAction", withString);
        jmethodID putExtra =
            env->GetMethodID(intentClass, "putExtra", "(Ljava/lang/String;Ljava/lang/String;)Landroid/content/Intent;");
        jmethodID setType = env->GetMethodID(intentClass, "setType", withString);
        jfieldID sendField = env->GetStaticFieldID(intentClass, "ACTION_SEND", "Ljava/lang/String;");
        jfieldID textField = env->GetStaticFieldID(intentClass, "EXTRA_TEXT", "Ljava/lang/String;");
        jclass activityClass = env->GetObjectClass(activity);
        jmethodID start = env->GetMethodID(activityClass, "startActivity", "(Landroid/content/Intent;)V");
        if (setAction && putExtra && setType && sendField && textField && start) {
            auto action = static_cast<jstring>(env->GetStaticObjectField(intentClass, sendField));
            auto extra = static_cast<jstring>(env->GetStaticObjectField(intentClass, textField));
            jstring body = env->NewStringUTF(text.c_str());
            jstring type = env->NewStringUTF("text/plain");
            // These setters return the intent itself, which JNI hands back as a new local
            // reference. It is dropped at once, while `intent` keeps the object alive.
            env->DeleteLocalRef(env->CallObjectMethod(intent, setAction, action));
            env->DeleteLocalRef(env->CallObjectMethod(intent, putExtra, extra, body));
            env->DeleteLocalRef(env->CallObjectMethod(intent, setType, type));
            env->CallVoidMethod(activity, start, intent);
            // startActivity returns nothing, so a failure shows up as a pending Java exception.
            // The exception stays pending through the deletes below, which JNI permits.
            ok = !env->ExceptionCheck();
            env->DeleteLocalRef(type);
            env->DeleteLocalRef(body);
            env->DeleteLocalRef(extra);
            env->DeleteLocalRef(action);
        }
        env->DeleteLocalRef(activityClass);
        env->DeleteLocalRef(intent);
    }
    // Also catches exceptions left by the lookups above. One left pending would upset the next JNI
    // call or surface once control returns to Java.
    if (env->ExceptionCheck()) {
        env->ExceptionClear();
        ok = false;
    }
    if (intentClass) env->DeleteLocalRef(intentClass);
    // SDL returns the activity as a local reference that the caller has to release.
    env->DeleteLocalRef(activity);
    return ok;
}
#endif

// Holds no state of its own. Each failure is logged close to where it happens and reaches the
// caller as a plain false.
class SystemOsBackend : public OsBackend {
public:
    const char* name() const override { return "system"; }

    // True means that SDL accepted the address, not that a page was seen to open.
    bool OpenAddress(const std::string& url) override {
        if (!ensureSdl()) return false;
        if (SDL_OpenURL(url.c_str()) != 0) {
            spdlog::error("SDL_OpenURL: {}", SDL_GetError());
            return false;
        }
        return true;
    }

    // Says that a share service exists, not that a share will succeed: on the desktop ShareText
    // still fails while no window is open.
    bool canShare() const override { return true; }

    bool ShareText(const std::string& text) override {
#if defined(__ANDROID__)
        if (!shareThroughIntent(text)) {
            spdlog::error("share: the share intent could not be started");
            return false;
        }
        return true;
#else
        // The clipboard belongs to the window's video subsystem.
        if (SDL_WasInit(SDL_INIT_VIDEO) == 0 || SDL_SetClipboardText(text.c_str()) != 0) {
            // When the video test fails, the clipboard call is skipped and SDL_GetError would have
            // nothing to say about it, hence the fixed text.
            spdlog::error("share: cannot copy to the clipboard: {}",
                          SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetError() : "no window is open");
            return false;
        }
        // Reached after a successful copy, so the notice does not announce a failed one.
        OsServices::ShowNotice("Copied to the clipboard");
        return true;
#endif
    }
};

}  // namespace

// Building the backend does not start SDL; that waits for the first address to be opened.
std::unique_ptr<OsBackend> MakeSystemOsBackend() { return std::make_unique<SystemOsBackend>(); }

}  // namespace hm
