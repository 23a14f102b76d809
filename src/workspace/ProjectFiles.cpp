/*
 * Answers false to both calls without touching the frame; only loading gives a reason.
 */
#include "workspace/ProjectFiles.h"

bool LoadProject(IFrame&, const QString&, bool, QString* error)
{
    if (error)
        *error = QStringLiteral("Проекты пока не открываются.");
    return false;
}

bool SaveProjectAs(IFrame&, const QString&)
{
    return false;
}
