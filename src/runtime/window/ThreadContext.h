#pragma once
// Per-thread state of procedures: every OS thread has exactly one context, created on first
// use and destroyed with the thread. Layers above keep their per-thread objects here (file
// instances, managers, the request variable) through local<T>(), so that nothing per-thread
// needs a global map keyed by thread number.

#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <typeindex>

namespace tvx::win {

class ThreadContext {
public:
    // The calling thread's context.
    static ThreadContext& current();

    // The thread's object of type T, default-constructed on first use. T must be
    // default-constructible; the reference stays valid until the thread ends.
    template <class T> T& local()
    {
        auto& slot = locals_[std::type_index(typeid(T))];
        if (!slot)
            slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

    // Names of the procedures running on this thread, innermost last.
    QStringList procedures;

private:
    std::map<std::type_index, std::shared_ptr<void>> locals_;
};

// Pushes a procedure name for the life of the object (a called procedure on the same thread).
class ProcedureScope {
public:
    explicit ProcedureScope(const QString& name)
    {
        ThreadContext::current().procedures.append(name);
    }
    ~ProcedureScope() { ThreadContext::current().procedures.removeLast(); }
    ProcedureScope(const ProcedureScope&) = delete;
    ProcedureScope& operator=(const ProcedureScope&) = delete;
};

} // namespace tvx::win
