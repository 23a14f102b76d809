#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;

// "Проект → Недавние": the last project files opened or saved, newest first, kept in a file of
// their own (none: nothing is kept) and listed in the menu above its own commands whenever the
// menu is about to show.
class RecentProjectsList final : public QObject {
public:
    // Reads the list from `path`; a choice in `menu` goes to `open`, a file that cannot be
    // written to `tell`. `clear` is the menu's own command, enabled while the list holds any.
    RecentProjectsList(QString path, QMenu* menu, QAction* clear, std::function<void(const QString&)> open,
                       std::function<void(const QString&)> tell, QObject* parent);

    // The files, newest first.
    const QStringList& Files() const { return files_; }
    // A project file opened or saved comes first (when the list is kept at all).
    void Add(const QString& file);
    // A file that is gone is taken off.
    void Remove(const QString& file);
    void Clear();

private:
    void Fill();
    void Save();

    QString path_;
    QMenu* menu_;
    QAction* clear_;
    std::function<void(const QString&)> open_;
    std::function<void(const QString&)> tell_;
    QStringList files_;
    QList<QAction*> entries_;
};
