#pragma once
#include <string>
#include <vector>

namespace engine {

// The Java virtual machine the bridge calls into, embedded in this process through the
// invocation API. libjvm is loaded at run time (JAVA_HOME, then the JDK the build found, then
// the system's default one), so the game starts on a machine without a JDK and only the
// features that need Java fail. A JVM cannot be started again once destroyed, so there is at
// most one per process and it lives until the process exits.
class JvmRuntime {
public:
    // Starts the JVM with this class path and these extra options ("-Xcheck:jni", "-Xmx64m"),
    // or returns the one already running (whose class path and options stay as first given).
    // Null with `error` set when libjvm cannot be loaded or the JVM does not start.
    static JvmRuntime* Start(const std::vector<std::string>& classPath, const std::vector<std::string>& options,
                             std::string& error);
    // The JVM the process already runs (a JavaVM*, as JNI_OnLoad gets it when Java loads the
    // game's library on a phone) as the runtime; the one already running when there is one.
    static JvmRuntime* Adopt(void* javaVm);
    // The running JVM, or null.
    static JvmRuntime* Running();

    const std::string& LibraryPath() const { return libraryPath_; }
    const std::vector<std::string>& ClassPath() const { return classPath_; }

    JvmRuntime(const JvmRuntime&) = delete;
    JvmRuntime& operator=(const JvmRuntime&) = delete;

    // The invocation interface (a JavaVM*), untyped here so that this header does not pull in
    // jni.h; engine/bridge/jni/JniSupport.h gives it its type.
    void* RawVm() const { return vm_; }

private:
    JvmRuntime() = default;

    void* vm_ = nullptr;
    std::string libraryPath_;
    std::vector<std::string> classPath_;
};

}  // namespace engine
