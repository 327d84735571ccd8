#pragma once
#include <cstddef>
#include <memory>

#include "engine/bridge/JavaSide.h"

namespace engine {

class JvmRuntime;

// The Java side answered by real Java code in the embedded JVM. Classes are found by their
// dotted names; methods by name and argument types (through reflection once per class, name
// and argument types, then cached), overloads told apart by the asked result type. Objects
// handed to the game are kept as global references, one id per distinct object. A Java
// exception, a missing class, method or field becomes an error result, never a crash.
// Calls may come from any thread (a thread calling first is attached to the JVM).
//
// While it lives, this side receives what Java sends through
// org.erarunner.engine.GamePlayer.sendMessage (the last side created wins).
class JniJavaSide : public JavaSide {
public:
    explicit JniJavaSide(JvmRuntime& runtime);
    ~JniJavaSide() override;

    JavaResult Invoke(const JavaCall& call) override;

    // What the side keeps in the JVM: global references of classes and of objects handed out.
    size_t HeldClassCount() const;
    size_t HeldObjectCount() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine
