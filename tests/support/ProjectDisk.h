#pragma once

#include "editing/EditorWindow.h"
#include "support/FrameFixture.h"
#include "app/MainFrame.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QTreeWidgetItem>
#include <QtTest>

// Files of projects on a real disk, in a temporary folder of the test.

inline QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Every file below a folder with its bytes (folders as "<folder>"), by path relative to it.
inline QMap<QString, QByteArray> Snapshot(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        files[name] = it.fileInfo().isDir() ? QByteArray("<folder>") : ReadBytes(path);
    }
    return files;
}

// A frame with a temporary folder for its projects.
struct DiskFrame : FrameFixture {
    QTemporaryDir tmp;
    MainFrame* frame = form.get();

    QString Path(const QString& name) const { return QDir::toNativeSeparators(tmp.filePath(name)); }
    Workspace& ws() { return frame->workspace(); }
    project& P(int index = 0) { return ws().projects[std::size_t(index)]; }
    // The module's text now, and a change of it made in the IDE.
    const QStringList Text(const QString& name, int number) { return ws().texts.Lines(number, name); }
    void SetText(const QString& name, int number, const QStringList& lines) { ws().texts.SetLines(number, name, lines); }
    void AddLine(const QString& name, int number, const QString& line) { SetText(name, number, QStringList(Text(name, number)) << line); }
    EditorWindow* Editor(const QString& name, int number)
    {
        for (QMdiSubWindow* w : frame->childArea->subWindowList())
            if (auto* e = qobject_cast<EditorWindow*>(w); e && e->Caption() == name && e->Tag == number)
                return e;
        return nullptr;
    }
    // "Сохранить" answering the save dialog, when it comes, with `file`.
    void Save(const QString& file = QString())
    {
        if (!file.isNull())
            prompter->files.push_back(file);
        frame->saveProject();
    }
    // "Открыть" answering the open dialog with `file`.
    void Open(const QString& file)
    {
        prompter->files.push_back(file);
        frame->openProject();
    }
    QStringList Children(QTreeWidgetItem* node) const
    {
        QStringList names;
        for (int i = 0; i < node->childCount(); ++i)
            names << node->child(i)->text(0);
        return names;
    }
};
