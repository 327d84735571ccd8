/*
 * Loads libjvm at run time, starts or adopts the process's one JVM, and carries threads, strings,
 * exceptions and replies across the JNI border. Start and Adopt do their work under the process
 * lock and store the runtime only after RegisterNatives has run, so Running never hands out a
 * half-made one. Replies from Java enter through NativeSendMessage, which turns the strings into
 * UTF-8 and passes them to the reply target under a second lock. Without ERA_HAVE_JNI, Start only
 * sets an error and Adopt returns null, so Running stays null.
 */
#include "engine/bridge/jni/JvmRuntime.h"

#include <memory>
#include <mutex>

#ifdef ERA_HAVE_JNI
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

#include "engine/bridge/jni/JniSupport.h"
#include "engine/core/Log.h"
#endif

namespace engine {

namespace {

struct Process {
    std::mutex mutex;
    // Set at most once and never reset, so the raw pointers handed out stay valid after the lock
    // is released.
    std::unique_ptr<JvmRuntime> runtime;
};
// The one JVM of the process; never destroyed (a JVM cannot start again after).
Process& TheProcess() {
    static Process* process = new Process();
    return *process;
}

}  // namespace

JvmRuntime* JvmRuntime::Running() {
    Process& p = TheProcess();
    // Start holds this lock while the JVM is created, so a call made meanwhile waits for the
    // outcome.
    std::lock_guard lock(p.mutex);
    return p.runtime.get();
}

#ifndef ERA_HAVE_JNI

JvmRuntime* JvmRuntime::Start(const std::vector<std::string>&, const std::vector<std::string>&, std::string& error) {
    error = "this build has no JNI bridge (no JDK found)";
    return nullptr;
}

JvmRuntime* JvmRuntime::Adopt(void*) { return nullptr; }

#else

namespace {

using CreateJavaVmFn = jint (*)(JavaVM**, void**, void*);

// Where libjvm may be, most specific first.
std::vector<std::string> JvmCandidates() {
    std::vector<std::string> out;
    // A JDK keeps libjvm under lib/server; a Java 8 one keeps it under jre/lib on some
    // architectures' layouts, so both places are listed.
    auto addHome = [&](const std::filesystem::path& home) {
        out.push_back((home / "lib/server/libjvm.so").string());
        out.push_back((home / "jre/lib/server/libjvm.so").string());
    };
    // An empty JAVA_HOME counts as unset; it would otherwise give a path relative to the working
    // directory.
    if (const char* home = std::getenv("JAVA_HOME"); home && *home) addHome(home);
#ifdef ERA_JVM_LIBRARY
    out.push_back(ERA_JVM_LIBRARY);
#endif
    addHome("/usr/lib/jvm/default-java");
    // The JDK behind the system's java command (/usr/bin/java -> /usr/lib/jvm/<jdk>/bin/java).
    std::error_code ec;
    // Follows the symbolic links to the real binary. With the error code overload a missing java
    // skips this candidate instead of throwing.
    const auto java = std::filesystem::canonical("/usr/bin/java", ec);
    if (!ec) addHome(java.parent_path().parent_path());
    out.push_back("libjvm.so");  // the loader's own search path
    return out;
}

void* LoadJvm(std::string& path, std::string& error) {
    std::string tried;
    for (const std::string& candidate : JvmCandidates()) {
        // Absent files are passed over quietly, so the error lists only libraries that failed to
        // load. The bare "libjvm.so" has no slash and goes straight to dlopen, which searches for
        // it.
        if (candidate.find('/') != std::string::npos && !std::filesystem::exists(candidate)) continue;
        if (void* lib = dlopen(candidate.c_str(), RTLD_NOW | RTLD_GLOBAL)) {
            path = candidate;
            return lib;
        }
        // Read once into a variable, because dlerror forgets its message when it is called.
        const char* why = dlerror();
        tried += (tried.empty() ? "" : "; ") + candidate + (why ? std::string(": ") + why : "");
    }
    error = "libjvm could not be loaded (set JAVA_HOME to a JDK" +
            (tried.empty() ? std::string(")") : "; tried " + tried + ")");
    return nullptr;
}

struct ReplyTarget {
    std::mutex mutex;
    // Not owned. Its owner has to call ClearReplyTarget before destroying it.
    JavaSide* side = nullptr;
};
ReplyTarget& TheReplyTarget() {
    static ReplyTarget* target = new ReplyTarget();
    return *target;
}

// Runs on whichever Java thread calls sendMessage, with that thread's env. A null message is
// delivered as empty text, while a null object or method name drops the reply.
void JNICALL NativeSendMessage(JNIEnv* env, jclass, jstring objectName, jstring methodName, jstring message) {
    if (!objectName || !methodName) {
        Log::Error("java", "GamePlayer.sendMessage: a reply without an object or method name is dropped");
        return;
    }
    std::string object = jni::ToUtf8(env, objectName);
    std::string method = jni::ToUtf8(env, methodName);
    std::string text = message ? jni::ToUtf8(env, message) : std::string();
    ReplyTarget& t = TheReplyTarget();
    // Held through SendMessage, so once ClearReplyTarget returns no delivery to that side is still
    // running. SendMessage must therefore not set or clear the reply target itself: the mutex is
    // not recursive.
    std::lock_guard lock(t.mutex);
    if (!t.side) {
        Log::Warning("java", "GamePlayer.sendMessage(" + object + ", " + method + "): no game is listening");
        return;
    }
    t.side->SendMessage(std::move(object), std::move(method), std::move(text));
}

// Binds GamePlayer.sendMessage when the class path has the engine's Java classes.
void RegisterNatives(JNIEnv* env) {
    jni::LocalFrame frame(env, 4);
    jclass player = env->FindClass("org/erarunner/engine/GamePlayer");
    // A failed FindClass leaves an exception pending, which has to be taken out before other JNI
    // calls. The JVM stays usable without the class; only replies are missing.
    if (!player) {
        jni::TakeException(env);
        Log::Info("java", "org.erarunner.engine.GamePlayer is not on the class path: Java cannot reply");
        return;
    }
    // The signature, three strings and no result, must match the parameters of NativeSendMessage
    // after env and jclass. The jclass means that the Java method is static.
    JNINativeMethod method{const_cast<char*>("sendMessage"),
                           const_cast<char*>("(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V"),
                           reinterpret_cast<void*>(&NativeSendMessage)};
    if (env->RegisterNatives(player, &method, 1) != 0)
        Log::Error("java", "GamePlayer.sendMessage could not be bound: " + jni::TakeException(env));
}

// Detaches its thread when the thread ends, as the destructor of a thread_local. With vm still
// null it does nothing.
struct ThreadDetacher {
    JavaVM* vm = nullptr;
    ~ThreadDetacher() {
        if (vm) vm->DetachCurrentThread();
    }
};

}  // namespace

namespace jni {

JNIEnv* EnvForThisThread(const JvmRuntime& runtime, std::string& error) {
    JavaVM* vm = Vm(runtime);
    void* env = nullptr;
    const jint got = vm->GetEnv(&env, JNI_VERSION_1_8);
    if (got == JNI_OK) return static_cast<JNIEnv*>(env);
    if (got != JNI_EDETACHED) {
        error = "the JVM gave this thread no environment (JNI error " + std::to_string(got) + ")";
        return nullptr;
    }
    // A daemon, so a thread the game forgot does not keep the JVM from shutting down.
    if (vm->AttachCurrentThreadAsDaemon(&env, nullptr) != JNI_OK) {
        error = "this thread could not be attached to the JVM";
        return nullptr;
    }
    // Reached only when this function attached the thread itself. A thread that already had an
    // environment returned above, so it is not detached behind its owner's back.
    thread_local ThreadDetacher detacher;
    detacher.vm = vm;
    return static_cast<JNIEnv*>(env);
}

void SetReplyTarget(JavaSide* side) {
    ReplyTarget& t = TheReplyTarget();
    std::lock_guard lock(t.mutex);
    t.side = side;
}

void ClearReplyTarget(JavaSide* side) {
    ReplyTarget& t = TheReplyTarget();
    std::lock_guard lock(t.mutex);
    if (t.side == side) t.side = nullptr;
}

// Decodes one code point per round and appends it as one or two UTF-16 units. A bad byte yields
// one U+FFFD and decoding resumes at the very next byte, so E0 80 80 becomes three of them.
jstring NewJavaString(JNIEnv* env, std::string_view s) {
    std::u16string u;
    // Enough for any input: UTF-16 never needs more units than UTF-8 has bytes.
    u.reserve(s.size());
    size_t i = 0;
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    while (i < s.size()) {
        const unsigned char c = byte(i);
        char32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if (c >= 0xC2 && c < 0xF5) {
            len = c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            // Keeps the payload bits of the lead byte: five, four or three of them for lengths 2,
            // 3 and 4.
            char32_t v = c & (0x3F >> (len - 1));
            // A sequence cut off by the end of the text fails here, before the loop could read
            // past the end.
            bool ok = i + len <= s.size();
            for (size_t k = 1; ok && k < len; ++k) {
                ok = (byte(i + k) & 0xC0) == 0x80;
                v = (v << 6) | (byte(i + k) & 0x3F);
            }
            // The minimum rejects overlong forms, which spell a character with more bytes than it
            // needs. Surrogates and values above U+10FFFF are refused below as well.
            const char32_t minimum = len == 2 ? 0x80 : len == 3 ? 0x800 : 0x10000;
            if (ok && v >= minimum && v <= 0x10FFFF && (v < 0xD800 || v > 0xDFFF)) cp = v;
            else len = 1;
        }
        i += len;
        if (cp >= 0x10000) {
            // Splits the value into a surrogate pair: U+1F600 leaves 0xF600, whose upper bits give
            // D83D and whose lower ten bits give DE00.
            cp -= 0x10000;
            u.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            u.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            u.push_back(static_cast<char16_t>(cp));
        }
    }
    return env->NewString(reinterpret_cast<const jchar*>(u.data()), static_cast<jsize>(u.size()));
}

// The string must not be null; the callers here check first. Gives an empty text when the JVM
// cannot provide the characters.
std::string ToUtf8(JNIEnv* env, jstring text) {
    const jsize n = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) return {};
    std::string out;
    out.reserve(static_cast<size_t>(n));
    for (jsize i = 0; i < n; ++i) {
        char32_t cp = chars[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < n && chars[i + 1] >= 0xDC00 && chars[i + 1] < 0xE000) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. The
            // extra step of i skips the second half.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            cp = 0xFFFD;  // a lone surrogate
        }
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }
    env->ReleaseStringChars(text, chars);
    return out;
}

std::string TakeException(JNIEnv* env) {
    if (!env->ExceptionCheck()) return {};
    jthrowable thrown = env->ExceptionOccurred();
    // Cleared before the lookups below, since JNI allows very few calls while an exception is
    // pending.
    env->ExceptionClear();
    LocalFrame frame(env, 8);
    // Stands in when the class name cannot be read.
    std::string text = "java.lang.Throwable";
    jclass cls = env->GetObjectClass(thrown);
    jclass classClass = env->FindClass("java/lang/Class");
    jmethodID getName = classClass ? env->GetMethodID(classClass, "getName", "()Ljava/lang/String;") : nullptr;
    jstring name = getName ? static_cast<jstring>(env->CallObjectMethod(cls, getName)) : nullptr;
    // A failed lookup is dropped here so that the message can still be asked for.
    if (env->ExceptionCheck()) env->ExceptionClear();
    if (name) text = ToUtf8(env, name);
    jclass throwable = env->FindClass("java/lang/Throwable");
    jmethodID getMessage = throwable ? env->GetMethodID(throwable, "getMessage", "()Ljava/lang/String;") : nullptr;
    jstring message = getMessage ? static_cast<jstring>(env->CallObjectMethod(thrown, getMessage)) : nullptr;
    // getMessage can be overridden and throw in turn; the text then keeps the class name alone.
    if (env->ExceptionCheck()) env->ExceptionClear();
    if (message) text += ": " + ToUtf8(env, message);
    // Obtained before the frame was pushed, so popping the frame would not release it.
    env->DeleteLocalRef(thrown);
    return text;
}

}  // namespace jni

JvmRuntime* JvmRuntime::Start(const std::vector<std::string>& classPath, const std::vector<std::string>& options,
                              std::string& error) {
    Process& p = TheProcess();
    std::lock_guard lock(p.mutex);
    // A later call gets the running JVM; its class path and options are ignored and error is left
    // untouched.
    if (p.runtime) return p.runtime.get();

    std::string libraryPath;
    void* lib = LoadJvm(libraryPath, error);
    if (!lib) return nullptr;
    // Looked up by name, so the program itself does not link against libjvm.
    auto create = reinterpret_cast<CreateJavaVmFn>(dlsym(lib, "JNI_CreateJavaVM"));
    if (!create) {
        error = libraryPath + " has no JNI_CreateJavaVM";
        return nullptr;
    }

    std::string path;
    // Joins the entries with colons: a.jar and b.jar become "a.jar:b.jar".
    for (const std::string& entry : classPath) path += (path.empty() ? "" : ":") + entry;
    // -Xrs: the game keeps its own handling of SIGINT and SIGTERM.
    std::vector<std::string> texts{"-Djava.class.path=" + path, "-Xrs"};
    texts.insert(texts.end(), options.begin(), options.end());
    std::vector<JavaVMOption> vmOptions;
    // The options point into the strings of texts, so texts must not change or go away before
    // create returns.
    for (std::string& t : texts) vmOptions.push_back({t.data(), nullptr});
    JavaVMInitArgs args{};
    args.version = JNI_VERSION_1_8;
    args.nOptions = static_cast<jint>(vmOptions.size());
    args.options = vmOptions.data();
    // An option the JVM does not know makes the start fail instead of being ignored.
    args.ignoreUnrecognized = JNI_FALSE;

    JavaVM* vm = nullptr;
    void* env = nullptr;
    // On success the calling thread is attached already, and env belongs to it.
    const jint rc = create(&vm, &env, &args);
    if (rc != JNI_OK) {
        error = "the JVM from " + libraryPath + " did not start (JNI error " + std::to_string(rc) + ")";
        return nullptr;
    }
    // Uses new because the constructor is private and out of reach for make_unique.
    std::unique_ptr<JvmRuntime> runtime(new JvmRuntime());
    runtime->vm_ = vm;
    runtime->libraryPath_ = libraryPath;
    runtime->classPath_ = classPath;
    RegisterNatives(static_cast<JNIEnv*>(env));
    p.runtime = std::move(runtime);
    return p.runtime.get();
}

JvmRuntime* JvmRuntime::Adopt(void* javaVm) {
    Process& p = TheProcess();
    std::lock_guard lock(p.mutex);
    // A runtime already stored wins over the one passed in; a null javaVm with none stored gives
    // null.
    if (p.runtime || !javaVm) return p.runtime.get();
    std::unique_ptr<JvmRuntime> runtime(new JvmRuntime());
    // Library path and class path stay empty here, as this code did not choose them.
    runtime->vm_ = javaVm;
    std::string error;
    JNIEnv* env = jni::EnvForThisThread(*runtime, error);
    if (!env) {
        Log::Error("java", "the running JVM cannot be used: " + error);
        return nullptr;
    }
    RegisterNatives(env);
    p.runtime = std::move(runtime);
    return p.runtime.get();
}

#endif

}  // namespace engine
