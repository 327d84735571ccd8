// The Java side over JNI.
//   1. Stub for builds without a JDK
//   2. State: cached classes, members and held objects
//   3. Reflection: finding a method or field by name and argument types
//   4. Values across: arguments in, results out
//   5. Invoke
#include "engine/bridge/jni/JniJavaSide.h"

#ifndef ERA_HAVE_JNI

namespace engine {

// Holds nothing, but has to be a complete type here: the destructor below deletes a State through
// unique_ptr.
struct JniJavaSide::State {};
JniJavaSide::JniJavaSide(JvmRuntime&) {}
JniJavaSide::~JniJavaSide() = default;
// Callers meet a build without Java on the same error path as a failed Java call.
JavaResult JniJavaSide::Invoke(const JavaCall&) {
    return JavaResult::Error("this build has no JNI bridge (no JDK found)");
}
size_t JniJavaSide::HeldClassCount() const { return 0; }
size_t JniJavaSide::HeldObjectCount() const { return 0; }

}  // namespace engine

#else

#include <algorithm>
#include <array>
#include <mutex>
#include <string>
#include <deque>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/bridge/jni/JniSupport.h"

namespace engine {

// ---- 2. State ---------------------------------------------------------------------------

namespace {

// A Java type as the bridge tells them apart: a primitive's JNI letter, 'V' void,
// 'L' java.lang.String, 'O' any other reference type.
char TypeCode(const std::string& javaName) {
    // The names come from Class.getName, so arrays and boxed types match no row: int[] reads as
    // "[I" and Integer as "java.lang.Integer", and both end up as 'O'. FromPrimitive and the
    // switches in Invoke branch on these letters, so a new one has to be added there too.
    static constexpr std::pair<std::string_view, char> kPrimitives[] = {
        {"boolean", 'Z'}, {"int", 'I'},   {"long", 'J'}, {"float", 'F'}, {"double", 'D'},
        {"byte", 'B'},    {"short", 'S'}, {"char", 'C'}, {"void", 'V'},  {"java.lang.String", 'L'},
    };
    for (const auto& [name, code] : kPrimitives)
        if (javaName == name) return code;
    return 'O';
}

// Gives a value the letter TypeCode gives the matching Java type, so that ResolveMethod can
// compare the two directly: an Int matches a parameter declared int, both being 'I', but not one
// declared long, which is 'J'.
char ValueCode(JavaType t) {
    switch (t) {
        case JavaType::String: return 'L';
        case JavaType::Boolean: return 'Z';
        case JavaType::Int: return 'I';
        case JavaType::Long: return 'J';
        case JavaType::Float: return 'F';
        case JavaType::Double: return 'D';
        case JavaType::Object: return 'O';
        case JavaType::Null: break;
    }
    // TypeCode never returns 'N', so null matches no parameter by its letter and ResolveMethod
    // treats it apart. The separate letter also keeps f(null) and f(String) from sharing a cache
    // entry.
    return 'N';
}

// A resolved method or field: how to call or read it, or why it cannot be.
struct Member {
    // At most one of the two ids is set, and neither is when error has text, so Invoke tests error
    // before it uses an id.
    jmethodID method = nullptr;
    jfieldID field = nullptr;
    char type = 'V';  // the result's or field's TypeCode
    std::string error;
};

// An object handed to the game. The global reference keeps it alive until the side is destroyed;
// the class name is read once and then serves results, cache keys and error texts.
struct Held {
    jobject ref = nullptr;  // global
    std::string className;
};

}  // namespace

struct JniJavaSide::State {
    explicit State(JvmRuntime& rt) : runtime(rt) {}

    // Has to outlive the side, whose destructor still needs it to get a JNIEnv.
    JvmRuntime& runtime;
    std::string broken;  // set when the side could not start: every call fails with it

    // The reflection the side needs, looked up once.
    jclass classClass = nullptr, methodClass = nullptr, fieldClass = nullptr, stringClass = nullptr,
           systemClass = nullptr;
    // Method ids are valid while their class stays loaded, which the global references above
    // ensure. Here className is the id of Class.getName, not a name.
    jmethodID getMethods = nullptr, getField = nullptr, className = nullptr, methodName = nullptr,
              parameterTypes = nullptr, returnType = nullptr, methodModifiers = nullptr, isBridge = nullptr,
              fieldType = nullptr, fieldModifiers = nullptr, identityHash = nullptr;

    mutable std::mutex mutex;  // guards what follows; no Java code runs under it
    // Looked up by views, so a call that finds what it needs here allocates nothing.
    std::map<std::string, jclass, std::less<> > classes;  // dotted name -> global reference
    // Failures are kept as well as ids, so asking again for a missing method costs a lookup and
    // not another walk through reflection.
    std::map<std::string, Member, std::less<> > members;  // MemberKey -> resolution
    std::deque<Held> objects;                             // id - 1 -> object; never moved
    // Different objects may share an identity hash, so one hash can lead to several ids and
    // IsSameObject decides between them.
    std::unordered_multimap<jint, uint64_t> idsByHash;    // identity hash -> ids

    bool InitReflection(JNIEnv* env);
    jclass ClassFor(JNIEnv* env, std::string_view dotted, std::string& error);
    std::string NameOf(JNIEnv* env, jclass cls);
    Member ResolveMethod(JNIEnv* env, jclass cls, const JavaCall& call, std::string_view className);
    Member ResolveField(JNIEnv* env, jclass cls, const JavaCall& call);
    JavaResult FromObject(JNIEnv* env, jobject o);
    uint64_t Hold(JNIEnv* env, jobject o);
};

namespace {

constexpr jint kStatic = 0x0008;  // java.lang.reflect.Modifier.STATIC

// A local reference belongs to one thread and ends with its native frame, so a class that is to be
// cached needs a global one. When the class is not found, the exception is left pending for the
// caller to take.
jclass GlobalClass(JNIEnv* env, const char* name) {
    jclass local = env->FindClass(name);
    if (!local) return nullptr;
    auto global = static_cast<jclass>(env->NewGlobalRef(local));
    env->DeleteLocalRef(local);
    return global;
}

// Reflection's calls, each checked: after a throw the exception stays pending (for the
// caller's TakeException) and every later call is skipped, as JNI requires.
struct Checked {
    JNIEnv* env;
    // Stays true once set, and tells a failed call from a real zero, false or null.
    bool failed = false;

    jobject Object(jobject o, jmethodID m, jobject arg = nullptr) {
        if (failed) return nullptr;
        // A null arg selects the form without arguments, so null itself cannot be passed to a Java
        // method this way.
        jobject r = arg ? env->CallObjectMethod(o, m, arg) : env->CallObjectMethod(o, m);
        failed = env->ExceptionCheck();
        return failed ? nullptr : r;
    }
    jint Int(jobject o, jmethodID m) {
        if (failed) return 0;
        const jint r = env->CallIntMethod(o, m);
        failed = env->ExceptionCheck();
        return failed ? 0 : r;
    }
    bool Bool(jobject o, jmethodID m) {
        if (failed) return false;
        const bool r = env->CallBooleanMethod(o, m) == JNI_TRUE;
        failed = env->ExceptionCheck();
        return !failed && r;
    }
    jobject Element(jobjectArray a, jsize i) {
        if (failed) return nullptr;
        jobject r = env->GetObjectArrayElement(a, i);
        failed = env->ExceptionCheck();
        return failed ? nullptr : r;
    }
};

// The cache key of a call's member, written into this thread's buffer (reused call after call).
const std::string& MemberKey(const JavaCall& call, std::string_view className) {
    // The result refers to this buffer, which the next MemberKey call on the same thread
    // overwrites, so a resolver must store its entry before another key is built. For class a.B,
    // member f, an Int and a String argument and an asked Boolean, the key is the kind's digit
    // followed by a.B.f(IL)Z; with no asked result it ends at the bracket.
    thread_local std::string key;
    key.clear();
    // The kind belongs in the key because a static and an instance lookup of the same name can end
    // differently.
    key += static_cast<char>('0' + static_cast<int>(call.kind));
    key += className;
    key += '.';
    key += call.member;
    key += '(';
    for (const JavaValue& v : call.args) key += ValueCode(v.Type());
    key += ')';
    if (call.returns) key += ValueCode(*call.returns);
    return key;
}

std::string ArgList(std::span<const JavaValue> args) {
    std::string s = "(";
    for (size_t i = 0; i < args.size(); ++i) s += (i ? ", " : "") + std::string(JavaTypeName(args[i].Type()));
    return s + ")";
}

}  // namespace

// Runs in the constructor, before another thread can use the side, so it takes no lock. The
// classes come first, as each id is looked up on one of them. A single missing piece makes the
// whole side unusable, which the constructor notes in broken.
bool JniJavaSide::State::InitReflection(JNIEnv* env) {
    classClass = GlobalClass(env, "java/lang/Class");
    methodClass = GlobalClass(env, "java/lang/reflect/Method");
    fieldClass = GlobalClass(env, "java/lang/reflect/Field");
    stringClass = GlobalClass(env, "java/lang/String");
    systemClass = GlobalClass(env, "java/lang/System");
    if (!classClass || !methodClass || !fieldClass || !stringClass || !systemClass) return false;
    getMethods = env->GetMethodID(classClass, "getMethods", "()[Ljava/lang/reflect/Method;");
    getField = env->GetMethodID(classClass, "getField", "(Ljava/lang/String;)Ljava/lang/reflect/Field;");
    className = env->GetMethodID(classClass, "getName", "()Ljava/lang/String;");
    methodName = env->GetMethodID(methodClass, "getName", "()Ljava/lang/String;");
    parameterTypes = env->GetMethodID(methodClass, "getParameterTypes", "()[Ljava/lang/Class;");
    returnType = env->GetMethodID(methodClass, "getReturnType", "()Ljava/lang/Class;");
    methodModifiers = env->GetMethodID(methodClass, "getModifiers", "()I");
    isBridge = env->GetMethodID(methodClass, "isBridge", "()Z");
    fieldType = env->GetMethodID(fieldClass, "getType", "()Ljava/lang/Class;");
    fieldModifiers = env->GetMethodID(fieldClass, "getModifiers", "()I");
    identityHash = env->GetStaticMethodID(systemClass, "identityHashCode", "(Ljava/lang/Object;)I");
    return getMethods && getField && className && methodName && parameterTypes && returnType && methodModifiers &&
           isBridge && fieldType && fieldModifiers && identityHash;
}

// The returned global reference belongs to the cache, so callers must not delete it. The lock is
// not held while the class is looked up, because loading a class can run Java code.
jclass JniJavaSide::State::ClassFor(JNIEnv* env, std::string_view dotted, std::string& error) {
    {
        std::lock_guard lock(mutex);
        if (auto it = classes.find(dotted); it != classes.end()) return it->second;
    }
    const std::string name(dotted);
    std::string slashed = name;
    for (char& c : slashed)
        if (c == '.') c = '/';
    // FindClass wants java/lang/String for java.lang.String. A name that already contains a slash
    // is refused, so one class cannot enter the cache under two spellings.
    jclass global = name.empty() || name.find('/') != std::string::npos ? nullptr : GlobalClass(env, slashed.c_str());
    if (!global) {
        // A class that is there but cannot load (built for a newer Java, a failing static
        // initialiser) says why.
        const std::string thrown = jni::TakeException(env);
        // The miss is not cached, so the next call tries again. NoClassDefFoundError is left out
        // of the text because it would only repeat that the class was not found.
        error = "Java class " + name + " not found";
        if (!thrown.empty() && !thrown.starts_with("java.lang.NoClassDefFoundError")) error += " (" + thrown + ")";
        return nullptr;
    }
    std::lock_guard lock(mutex);
    auto [it, inserted] = classes.emplace(name, global);
    if (!inserted) env->DeleteGlobalRef(global);  // another thread found it first
    return it->second;
}

std::string JniJavaSide::State::NameOf(JNIEnv* env, jclass cls) {
    // Runs Java code, so it must not be called with the mutex held. A throw is cleared here, which
    // lets the caller go on making JNI calls.
    auto name = static_cast<jstring>(env->CallObjectMethod(cls, className));
    if (env->ExceptionCheck() || !name) {
        jni::TakeException(env);
        return "?";
    }
    std::string s = jni::ToUtf8(env, name);
    env->DeleteLocalRef(name);
    return s;
}

// ---- 3. Reflection ----------------------------------------------------------------------

Member JniJavaSide::State::ResolveMethod(JNIEnv* env, jclass cls, const JavaCall& call, std::string_view clsName) {
    // The cache is tried first. On a miss the public methods, inherited ones included, are
    // filtered by name and kind and scored by their parameters, and the outcome is stored under
    // the key.
    const bool wantStatic = call.kind == JavaCallKind::CallStatic;
    const std::string& key = MemberKey(call, clsName);
    {
        std::lock_guard lock(mutex);
        if (auto it = members.find(key); it != members.end()) return it->second;
    }
    Member m;
    // Frees the local references on each return path. A method id is not a reference, so it
    // outlives the frame.
    jni::LocalFrame frame(env, 8);
    Checked ck{env};
    auto methods = static_cast<jobjectArray>(ck.Object(cls, getMethods));
    if (!methods) {
        m.error = "the methods of " + std::string(clsName) + " could not be listed: " + jni::TakeException(env);
        return m;  // not cached: it may be a passing failure
    }
    struct Candidate {
        jmethodID id;
        char ret;
        int score;
        std::string params;
    };
    std::vector<Candidate> found;
    std::vector<std::string> others;  // same name, other parameters (for the error)
    bool otherKind = false;           // the name exists, but static where an instance method is asked or back
    const jsize n = env->GetArrayLength(methods);
    for (jsize i = 0; i < n && !ck.failed; ++i) {
        // One frame per method, so the references of a class with hundreds of methods do not pile
        // up until the walk ends; each continue below releases its own too.
        jni::LocalFrame inner(env, 16);
        jobject method = ck.Element(methods, i);
        auto nameText = static_cast<jstring>(ck.Object(method, methodName));
        if (!nameText || jni::ToUtf8(env, nameText) != call.member) continue;
        if (ck.Bool(method, isBridge)) continue;  // a covariant copy of another method
        const bool isStatic = (ck.Int(method, methodModifiers) & kStatic) != 0;
        if (isStatic != wantStatic) {
            otherKind = true;
            continue;
        }
        auto params = static_cast<jobjectArray>(ck.Object(method, parameterTypes));
        const jsize count = params ? env->GetArrayLength(params) : 0;
        std::string list = "(";
        // Zero means the method does not fit. A fit starts at 1, so that a method without
        // parameters counts as one; an exact parameter adds 2 and a loose one adds 1. For an Int
        // and a String argument, f(int, String) gets 1 + 2 + 2 = 5 and f(int, Object) gets 1 + 2 +
        // 1 = 4, so the exact one wins.
        int score = count == static_cast<jsize>(call.args.size()) ? 1 : 0;
        for (jsize p = 0; p < count && !ck.failed; ++p) {
            auto type = static_cast<jclass>(ck.Element(params, p));
            if (!type) break;
            const std::string typeName = NameOf(env, type);
            list += (p ? ", " : "") + typeName;
            // After a mismatch the loop goes on only to complete the list of types for the error
            // text.
            if (!score || p >= static_cast<jsize>(call.args.size())) continue;
            const char code = TypeCode(typeName);
            const JavaType arg = call.args[static_cast<size_t>(p)].Type();
            // Null fits a reference type but no primitive. It fits f(String) and f(Object) equally
            // well, at 2 points each, so a class with both gets the ambiguity error.
            if (arg == JavaType::Null) {
                if (code == 'L' || code == 'O') score += 1;
                else score = 0;
            } else if (code == ValueCode(arg)) {
                score += 2;
            } else if (arg == JavaType::String &&
                       (typeName == "java.lang.Object" || typeName == "java.lang.CharSequence")) {
                score += 1;
            } else {
                // Numbers are not widened: an Int given for a long parameter ends here.
                score = 0;
            }
        }
        list += ")";
        auto ret = static_cast<jclass>(ck.Object(method, returnType));
        // A throw may have cut the list of types short, so this method is not stored; the check
        // after the loop reports the exception.
        if (ck.failed) break;
        const char retCode = ret ? TypeCode(NameOf(env, ret)) : 'V';
        if (score) found.push_back({env->FromReflectedMethod(method), retCode, score, list});
        else others.push_back(std::string(call.member) + list);
    }
    // This return skips the cache as well, so a later call reads the methods again.
    if (std::string pending = jni::TakeException(env); !pending.empty()) {
        m.error = "the methods of " + std::string(clsName) + " could not be read: " + pending;
        return m;
    }
    // The asked result type settles overloads that differ by it; a lone method is taken as it is
    // (a result of another type then fails the call with both types named).
    if (call.returns && found.size() > 1) {
        // The result type is applied before the score and so outweighs it. With a String argument
        // and Int asked, int f(Object) with 2 points is taken over long f(String) with 3. If no
        // candidate has the asked type, all of them stay and the score decides.
        const char want = ValueCode(*call.returns);
        std::vector<Candidate> same;
        for (const Candidate& c : found)
            if (c.ret == want) same.push_back(c);
        if (!same.empty()) found = std::move(same);
    }
    int best = 0;
    for (const Candidate& c : found) best = std::max(best, c.score);
    std::vector<const Candidate*> top;
    for (const Candidate& c : found)
        if (c.score == best) top.push_back(&c);
    const std::string what = std::string(wantStatic ? "static method " : "method ") + std::string(call.member);
    // getMethods promises no order, so a tie for the best score is not settled by position but
    // reported with the tied methods.
    if (top.size() == 1) {
        m.method = top[0]->id;
        m.type = top[0]->ret;
    } else if (top.size() > 1) {
        m.error = "Java class " + std::string(clsName) + ": " + what + ArgList(call.args) + " is ambiguous between";
        for (const Candidate* c : top) m.error += " " + std::string(call.member) + c->params;
    } else if (!others.empty()) {
        // The error names the nearest miss: first the same name with other parameters, then the
        // same name of the other kind, and last no such name at all.
        m.error = "Java class " + std::string(clsName) + " has no " + what + ArgList(call.args) + "; it has";
        for (size_t i = 0; i < others.size(); ++i) m.error += (i ? ", " : " ") + others[i];
    } else if (otherKind) {
        m.error = "Java class " + std::string(clsName) + ": " + std::string(call.member) +
                  (wantStatic ? " is not a static method" : " is a static method, not one of its objects");
    } else {
        m.error = "Java class " + std::string(clsName) + " has no public " + what;
    }
    std::lock_guard lock(mutex);
    // If another thread has stored this key meanwhile, its entry stays and m goes only to this
    // caller.
    members.emplace(key, m);
    return m;
}

Member JniJavaSide::State::ResolveField(JNIEnv* env, jclass cls, const JavaCall& call) {
    const std::string& key = MemberKey(call, call.className);
    {
        std::lock_guard lock(mutex);
        if (auto it = members.find(key); it != members.end()) return it->second;
    }
    Member m;
    jni::LocalFrame frame(env, 8);
    jstring name = jni::NewJavaString(env, call.member);
    Checked ck{env};
    jobject field = name ? ck.Object(cls, getField, name) : nullptr;
    // Taken at once, because more JNI calls follow and because the text decides whether the miss
    // is cached.
    const std::string pending = jni::TakeException(env);
    if (!field) {
        m.error =
            "Java class " + std::string(call.className) + " has no public static field " + std::string(call.member);
        // A loaded class does not gain fields, so a field that does not exist is remembered as
        // missing. Another exception may pass, so it is reported without being cached.
        if (pending.empty() || pending.starts_with("java.lang.NoSuchFieldException")) {
            std::lock_guard lock(mutex);
            members.emplace(key, m);
        } else {
            m.error += " (" + pending + ")";
        }
        return m;
    }
    // getField finds instance fields too, and the GetStatic...Field calls in Invoke must not be
    // given the id of one.
    if ((ck.Int(field, fieldModifiers) & kStatic) == 0) {
        m.error =
            "Java class " + std::string(call.className) + ": field " + std::string(call.member) + " is not static";
    } else {
        auto type = static_cast<jclass>(ck.Object(field, fieldType));
        m.type = type ? TypeCode(NameOf(env, type)) : 'O';
        m.field = env->FromReflectedField(field);
    }
    jni::TakeException(env);
    std::lock_guard lock(mutex);
    members.emplace(key, m);
    return m;
}

// ---- 4. Values across -------------------------------------------------------------------

uint64_t JniJavaSide::State::Hold(JNIEnv* env, jobject o) {
    // Gives the same object the same id each time it crosses, so a getter called 1000 times for
    // one object adds one global reference. The object must not be null, which FromObject checks
    // first. The hash is a Java call and so is made before locking.
    const jint hash = env->CallStaticIntMethod(systemClass, identityHash, o);
    if (env->ExceptionCheck()) env->ExceptionClear();  // cannot throw; the hash only narrows the search
    {
        std::lock_guard lock(mutex);
        auto [from, to] = idsByHash.equal_range(hash);
        for (auto it = from; it != to; ++it)
            if (env->IsSameObject(objects[it->second - 1].ref, o)) return it->second;
    }
    // Reading the name runs Java code, so the lock is released for it and the search has to be
    // repeated afterwards.
    jclass cls = env->GetObjectClass(o);
    Held held{nullptr, NameOf(env, cls)};
    env->DeleteLocalRef(cls);
    std::lock_guard lock(mutex);
    auto [from, to] = idsByHash.equal_range(hash);
    for (auto it = from; it != to; ++it)  // another thread may have held it meanwhile
        if (env->IsSameObject(objects[it->second - 1].ref, o)) return it->second;
    // Created only after the second search, so a thread that lost the race leaves no extra global
    // reference behind.
    held.ref = env->NewGlobalRef(o);
    objects.push_back(std::move(held));
    // The size after the push is the id: the first object gets 1 and sits at index 0. Entries are
    // not removed while the side lives, so an id is not given out twice.
    const uint64_t id = objects.size();
    idsByHash.emplace(hash, id);
    return id;
}

JavaResult JniJavaSide::State::FromObject(JNIEnv* env, jobject o) {
    // A Java null comes back as Ok without a value, just like the result of a void method. Strings
    // cross as text and take no id.
    if (!o) return JavaResult::Ok();
    if (env->IsInstanceOf(o, stringClass)) return JavaResult::Ok(jni::ToUtf8(env, static_cast<jstring>(o)));
    const uint64_t id = Hold(env, o);
    // Locked again because another thread may be growing the deque while this one indexes it.
    std::lock_guard lock(mutex);
    return JavaResult::OfObject({id, objects[id - 1].className});
}

namespace {

JavaResult FromPrimitive(char type, jvalue v) {
    switch (type) {
        case 'V': return JavaResult::Ok();
        case 'Z': return JavaResult::Ok(v.z == JNI_TRUE);
        case 'I': return JavaResult::Ok(static_cast<int32_t>(v.i));
        case 'J': return JavaResult::Ok(static_cast<int64_t>(v.j));
        case 'F': return JavaResult::Ok(v.f);
        case 'D': return JavaResult::Ok(v.d);
        // Java's byte, short and char have no JavaType of their own and widen to int32: a byte of
        // -1 stays -1 and the char 'A' becomes 65.
        case 'B': return JavaResult::Ok(static_cast<int32_t>(v.b));
        case 'S': return JavaResult::Ok(static_cast<int32_t>(v.s));
        case 'C': return JavaResult::Ok(static_cast<int32_t>(v.c));
    }
    return JavaResult::Error("unknown result type");
}

// Fills `out` from the call's arguments; strings become local references of the call's frame.
bool ToJava(JNIEnv* env, std::span<const JavaValue> args, jvalue* out) {
    // The caller provides one slot in out for each argument. The union member written has to be
    // the one the JVM reads for that parameter, which is why ResolveMethod insists on equal
    // letters for numbers and booleans.
    for (size_t i = 0; i < args.size(); ++i) {
        const JavaValue& a = args[i];
        jvalue& v = out[i];
        // Clears the whole union first, since z, i and f fill only a part of it.
        v.j = 0;
        if (const auto* s = a.TryGet<std::string>()) {
            v.l = jni::NewJavaString(env, *s);
            if (!v.l) return false;
        } else if (const auto* b = a.TryGet<bool>()) {
            v.z = *b ? JNI_TRUE : JNI_FALSE;
        } else if (const auto* n = a.TryGet<int32_t>()) {
            v.i = *n;
        } else if (const auto* l = a.TryGet<int64_t>()) {
            v.j = *l;
        } else if (const auto* f = a.TryGet<float>()) {
            v.f = *f;
        } else if (const auto* d = a.TryGet<double>()) {
            v.d = *d;
        } else {
            v.l = nullptr;
        }
    }
    return true;
}

}  // namespace

// ---- 5. Invoke --------------------------------------------------------------------------

JniJavaSide::JniJavaSide(JvmRuntime& runtime) : state_(std::make_unique<State>(runtime)) {
    // A failure to start does not throw: the reason goes into broken, and Invoke answers with it.
    std::string error;
    JNIEnv* env = jni::EnvForThisThread(runtime, error);
    if (!env) {
        state_->broken = error;
    } else if (!state_->InitReflection(env)) {
        state_->broken = "the JVM's reflection could not be reached: " + jni::TakeException(env);
    }
    // Comes last, so that no reply reaches the side before its state is set up.
    jni::SetReplyTarget(this);
}

JniJavaSide::~JniJavaSide() {
    // Comes first, so that the side is no longer the reply target when its references are deleted.
    jni::ClearReplyTarget(this);
    std::string error;
    JNIEnv* env = jni::EnvForThisThread(state_->runtime, error);
    if (!env) return;
    State& s = *state_;
    // Takes no lock, so no other thread may still be inside Invoke at this point.
    for (auto& [name, cls] : s.classes) env->DeleteGlobalRef(cls);
    for (Held& h : s.objects) env->DeleteGlobalRef(h.ref);
    for (jclass c : {s.classClass, s.methodClass, s.fieldClass, s.stringClass, s.systemClass})
        if (c) env->DeleteGlobalRef(c);
}

size_t JniJavaSide::HeldClassCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->classes.size();
}

size_t JniJavaSide::HeldObjectCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->objects.size();
}

// Finds the target, then the member, then makes the call, and turns a failure at each step into an
// error result. Local references made on the way end with the frame; what goes back is plain data
// or the id of an object held globally.
JavaResult JniJavaSide::Invoke(const JavaCall& call) {
    State& s = *state_;
    if (!s.broken.empty()) return JavaResult::Error(s.broken);
    std::string error;
    JNIEnv* env = jni::EnvForThisThread(s.runtime, error);
    if (!env) return JavaResult::Error(error);
    // Each string argument becomes a local reference, so every argument adds a slot: 3 arguments
    // ask for 19.
    jni::LocalFrame frame(env, 16 + static_cast<jint>(call.args.size()));
    if (!frame.Ok()) return JavaResult::Error("out of Java local references: " + jni::TakeException(env));

    jobject object = nullptr;
    jclass cls = nullptr;
    std::string_view heldClass;
    if (call.kind == JavaCallKind::Call) {
        {
            std::lock_guard lock(s.mutex);
            // Ids run from 1 to the number of held objects: with 3 held, 0 and 4 are refused.
            if (call.objectId == 0 || call.objectId > s.objects.size())
                return JavaResult::Error("no Java object #" + std::to_string(call.objectId));
            // Both stay usable after the lock is released: entries are not removed, and a deque
            // that grows at its end does not move them, so the heldClass view still points at live
            // text.
            object = s.objects[call.objectId - 1].ref;
            heldClass = s.objects[call.objectId - 1].className;
        }
        cls = env->GetObjectClass(object);
    } else {
        cls = s.ClassFor(env, call.className, error);
        if (!cls) return JavaResult::Error(error);
    }

    if (call.kind == JavaCallKind::GetStatic) {
        const Member m = s.ResolveField(env, cls, call);
        if (!m.error.empty()) return JavaResult::Error(m.error);
        jvalue v{};
        // JNI has one getter per type, and the field's letter picks it. The two reference letters,
        // 'L' and 'O', share the default.
        switch (m.type) {
            case 'Z': v.z = env->GetStaticBooleanField(cls, m.field); break;
            case 'I': v.i = env->GetStaticIntField(cls, m.field); break;
            case 'J': v.j = env->GetStaticLongField(cls, m.field); break;
            case 'F': v.f = env->GetStaticFloatField(cls, m.field); break;
            case 'D': v.d = env->GetStaticDoubleField(cls, m.field); break;
            case 'B': v.b = env->GetStaticByteField(cls, m.field); break;
            case 'S': v.s = env->GetStaticShortField(cls, m.field); break;
            case 'C': v.c = env->GetStaticCharField(cls, m.field); break;
            default: v.l = env->GetStaticObjectField(cls, m.field); break;
        }
        if (std::string thrown = jni::TakeException(env); !thrown.empty()) return JavaResult::Error(thrown);
        return m.type == 'L' || m.type == 'O' ? s.FromObject(env, v.l) : FromPrimitive(m.type, v);
    }

    const Member m = s.ResolveMethod(env, cls, call, call.kind == JavaCallKind::Call ? heldClass : call.className);
    if (!m.error.empty()) return JavaResult::Error(m.error);
    // Up to 8 arguments need no heap memory; with a ninth, all of them go to the vector. Both live
    // until Invoke returns, so argv is valid during the call.
    std::array<jvalue, 8> small{};
    std::vector<jvalue> large;
    jvalue* argv = small.data();
    if (call.args.size() > small.size()) {
        large.resize(call.args.size());
        argv = large.data();
    }
    if (!ToJava(env, call.args, argv))
        return JavaResult::Error("a string argument could not be made: " + jni::TakeException(env));

    jvalue r{};
    // The A forms take an array, which suits an argument count known only at run time and passes a
    // float as it is, where C varargs would promote it to double.
    if (call.kind == JavaCallKind::CallStatic) {
        switch (m.type) {
            case 'V': env->CallStaticVoidMethodA(cls, m.method, argv); break;
            case 'Z': r.z = env->CallStaticBooleanMethodA(cls, m.method, argv); break;
            case 'I': r.i = env->CallStaticIntMethodA(cls, m.method, argv); break;
            case 'J': r.j = env->CallStaticLongMethodA(cls, m.method, argv); break;
            case 'F': r.f = env->CallStaticFloatMethodA(cls, m.method, argv); break;
            case 'D': r.d = env->CallStaticDoubleMethodA(cls, m.method, argv); break;
            case 'B': r.b = env->CallStaticByteMethodA(cls, m.method, argv); break;
            case 'S': r.s = env->CallStaticShortMethodA(cls, m.method, argv); break;
            case 'C': r.c = env->CallStaticCharMethodA(cls, m.method, argv); break;
            default: r.l = env->CallStaticObjectMethodA(cls, m.method, argv); break;
        }
    } else {
        switch (m.type) {
            case 'V': env->CallVoidMethodA(object, m.method, argv); break;
            case 'Z': r.z = env->CallBooleanMethodA(object, m.method, argv); break;
            case 'I': r.i = env->CallIntMethodA(object, m.method, argv); break;
            case 'J': r.j = env->CallLongMethodA(object, m.method, argv); break;
            case 'F': r.f = env->CallFloatMethodA(object, m.method, argv); break;
            case 'D': r.d = env->CallDoubleMethodA(object, m.method, argv); break;
            case 'B': r.b = env->CallByteMethodA(object, m.method, argv); break;
            case 'S': r.s = env->CallShortMethodA(object, m.method, argv); break;
            case 'C': r.c = env->CallCharMethodA(object, m.method, argv); break;
            default: r.l = env->CallObjectMethodA(object, m.method, argv); break;
        }
    }
    // Checked before r is used, since the value returned after a throw means nothing. Taking the
    // exception also leaves none pending for this thread's next JNI call.
    if (std::string thrown = jni::TakeException(env); !thrown.empty()) return JavaResult::Error(thrown);
    return m.type == 'L' || m.type == 'O' ? s.FromObject(env, r.l) : FromPrimitive(m.type, r);
}

}  // namespace engine

#endif
