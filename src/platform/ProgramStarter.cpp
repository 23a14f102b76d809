/*
 * Launches a program through a short-lived QProcess; the object may be destroyed on return because
 * a detached process does not belong to it.
 */
#include "platform/ProgramStarter.h"

#include <QProcess>

bool QtProgramStarter::StartDetached(const QString& program, const QStringList& arguments,
                                     const QString& workingFolder, QString* error)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setWorkingDirectory(workingFolder);
    if (process.startDetached())
        return true;
    if (error)
        *error = process.errorString();
    return false;
}
