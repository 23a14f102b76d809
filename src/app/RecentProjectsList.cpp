/*
 * Keeps a list of project files in memory, mirrored to disk, and shows it in a menu. The
 * constructor loads the list, and each change rewrites the whole file at once. The menu entries
 * are not touched then: they are rebuilt from the list when the menu is about to show.
 */
#include "app/RecentProjectsList.h"

#include "platform/core/FileWrite.h"
#include "platform/core/Guard.h"
#include "workspace/core/RecentProjects.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>

RecentProjectsList::RecentProjectsList(QString path, QMenu* menu, QAction* clear,
                                       std::function<void(const QString&)> open,
                                       std::function<void(const QString&)> tell, QObject* parent)
    : QObject(parent), path_(std::move(path)), menu_(menu), clear_(clear), open_(std::move(open)), tell_(std::move(tell))
{
    // A list file that cannot be opened leaves the list empty, without a message.
    if (!path_.isEmpty())
        if (QFile file(path_); file.open(QIODevice::ReadOnly))
            files_ = ReadRecentProjects(file.readAll());
    connect(menu_, &QMenu::aboutToShow, this, [this] { RunGuarded([this] { Fill(); }); });
}

void RecentProjectsList::Add(const QString& file)
{
    if (file.isEmpty() || path_.isEmpty())
        return;
    files_ = WithRecentProject(files_, file);
    Save();
}

void RecentProjectsList::Remove(const QString& file)
{
    files_ = WithoutRecentProject(files_, file);
    Save();
}

void RecentProjectsList::Clear()
{
    files_.clear();
    Save();
}

void RecentProjectsList::Save()
{
    if (path_.isEmpty())
        return;
    QString error;
    QDir().mkpath(QFileInfo(path_).absolutePath());
    // The list is a convenience: a file that cannot be written is said, never in the way.
    if (!WriteFileWhole(path_, RecentProjectsBytes(files_), &error))
        tell_(QStringLiteral("Список недавних проектов не записан: %1").arg(error));
}

void RecentProjectsList::Fill()
{
    // Deleting an action also takes it out of the menu, so the first action left below is not an
    // old entry.
    qDeleteAll(entries_);
    entries_.clear();
    QAction* before = menu_->actions().value(0);
    for (qsizetype i = 0; i < files_.size(); ++i) {
        const QString path = files_[i];
        QString caption = QDir::toNativeSeparators(path);
        caption.replace(u'&', QStringLiteral("&&"));
        // The first nine get a digit as mnemonic: index 0 gives "&1 " and the path. The caption is
        // substituted last, so a "%1" in a path stays as it is.
        auto* entry = new QAction(i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(caption) : caption, menu_);
        connect(entry, &QAction::triggered, this, [this, path] { RunGuarded([&] { open_(path); }); });
        menu_->insertAction(before, entry);
        entries_ << entry;
    }
    clear_->setEnabled(!files_.isEmpty());
}
