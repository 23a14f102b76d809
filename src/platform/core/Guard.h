#pragma once

#include <QString>
#include <functional>
#include <utility>

// The exception sink. Every command handler runs inside RunGuarded: an exception stops the
// handler at the failing step, keeps what it had changed, and goes to the reporter instead
// of unwinding into Qt (which is not exception-safe). The frame installs a reporter that
// shows the error's sentence in its status line; without one, errors are dropped.

using ErrorReporter = std::function<void(const QString& message)>;

// Installs the reporter that receives the sentence of every caught error (empty: drop them).
void SetErrorReporter(ErrorReporter reporter);

// The sentence for the exception being handled; call only inside a catch block.
QString CurrentExceptionMessage();

// Reports the exception being handled; call only inside a catch block. Never throws.
void ReportCurrentException() noexcept;

// Runs f; whatever it throws is reported, never passed on.
template <class F>
void RunGuarded(F&& f) noexcept
{
    try {
        std::forward<F>(f)();
    } catch (...) {
        ReportCurrentException();
    }
}

// A slot for connect() that runs the member handler of obj inside the sink.
template <class Obj, class... Args>
auto Guard(Obj* obj, void (Obj::*handler)(Args...))
{
    return [obj, handler](Args... args) { RunGuarded([&] { (obj->*handler)(args...); }); };
}
