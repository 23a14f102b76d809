#include "app/Session.h"

#include "platform/core/Guard.h"
#include "platform/Prompter.h"
#include "platform/TreeView.h"
#include "app/StateRestore.h"
#include "state/CreditsWindow.h"
#include "app/WindowArrangement.h"
#include "editing/Frame.h"
#include "app/ProjectFiles.h"
#include "workspace/Workspace.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

const QString kStateFileName = QStringLiteral("last.xml");

QString ConfigFolderPath()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation)).filePath(kStateFileName);
}

[[maybe_unused]] bool FolderWritable(const QString& folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral("last-XXXXXX.tmp")));
    return probe.open();
}

} // namespace

QString StateFilePath()
{
#ifdef Q_OS_WIN
    const QString folder = QCoreApplication::applicationDirPath();
    if (FolderWritable(folder))
        return QDir(folder).filePath(kStateFileName);
#endif
    return ConfigFolderPath();
}

void FirstActivation(IFrame& frame, const QString& path, bool& firstActivate)
{
    if (!firstActivate)
        return;
    // Cleared first: whatever the restore does, it runs once.
    firstActivate = false;
    if (!path.isEmpty() && QFileInfo::exists(path))
        RunGuarded([&] { LoadState(frame, path); });
    DestroySplash();
}

bool CloseSequence(IFrame& frame, const QString& path)
{
    // The state is written before anything closes; a state that cannot be written is no reason
    // to keep the user in the program, but it is said where it is seen before the frame goes.
    if (!path.isEmpty()) {
        try {
            SaveState(frame, path);
        } catch (...) {
            const QString message = CurrentExceptionMessage();
            frame.ShowStatus(message);
            frame.prompter().Warn(frame.FrameWidget(), message);
        }
    }

    if (!ConfirmAllEditors(frame))
        return false;
    if (!CloseAllChildren(frame))
        return false;

    Workspace& ws = frame.workspace();
    if (frame.projectTree().topLevelItemCount() == 0)
        return true;
    for (std::size_t i = 0; i < ws.projects.size(); ++i) {
        const int number = ws.projects[i].number;
        ws.SetCurrentProject(number);
        // Cancel, or a save that did not happen, keeps the frame open.
        if (!OfferToSaveProject(frame, number))
            return false;
    }
    return true;
}
