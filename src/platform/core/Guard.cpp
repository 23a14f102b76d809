/*
 * Turns the exception being handled into a sentence for one shared reporter, or drops it when none
 * is installed.
 */
#include "platform/core/Guard.h"

#include <exception>

namespace {
ErrorReporter& Reporter()
{
    static ErrorReporter reporter;
    return reporter;
}
} // namespace

void SetErrorReporter(ErrorReporter reporter)
{
    Reporter() = std::move(reporter);
}

QString CurrentExceptionMessage()
{
    try {
        // Rethrows the current exception to sort it by type; with none being handled, this ends
        // the program.
        throw;
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Не хватает памяти для этой команды.");
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Команда прервана неизвестной ошибкой.");
    }
}

void ReportCurrentException() noexcept
{
    try {
        // Inside the try because building the text can itself throw, which noexcept would turn
        // into termination.
        const QString message = CurrentExceptionMessage();
        if (Reporter())
            Reporter()(message);
    } catch (...) {
        // The reporter itself failed: nothing more can be said safely.
    }
}
