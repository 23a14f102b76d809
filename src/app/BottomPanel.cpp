/*
 * Keeps a set of tabbed docks along the frame's bottom edge and carries their height and open
 * pages between sessions. Show makes a dock at a page's first use and reuses it afterwards; Hide
 * records which docks were open in hidden_, and Toggle reads that record to bring them back. Every
 * question of what is open goes through isVisibleTo(&frame_), which answers even while the frame
 * itself is not on screen.
 */
#include "app/BottomPanel.h"

#include <QDockWidget>
#include <QEvent>
#include <QKeyEvent>
#include <QMainWindow>
#include <QSettings>

#include <algorithm>

namespace {

constexpr int kDefaultHeight = 180;
const QString kHeightKey = QStringLiteral("panel/height");
const QString kPagesKey = QStringLiteral("panel/pages");

} // namespace

BottomPanel::BottomPanel(QMainWindow& frame, QString settingsPath)
    : QObject(&frame), frame_(frame), settingsPath_(std::move(settingsPath)), height_(kDefaultHeight)
{
    // The bottom area spans the frame's width; the tree and the child windows stand above it.
    frame_.setCorner(Qt::BottomLeftCorner, Qt::BottomDockWidgetArea);
    frame_.setCorner(Qt::BottomRightCorner, Qt::BottomDockWidgetArea);
    frame_.setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks);
    // A missing value gives 180; a value that is no number reads as 0 and is raised to 40, so the
    // panel never opens as a sliver.
    if (!settingsPath_.isEmpty())
        height_ = std::max(40, QSettings(settingsPath_, QSettings::IniFormat).value(kHeightKey, kDefaultHeight).toInt());
}

QDockWidget* BottomPanel::Show(QWidget* page, const QString& title)
{
    QDockWidget* dock = nullptr;
    for (QDockWidget* made : std::as_const(docks_))
        if (made->widget() == page)
            dock = made;
    // Taken before the dock is shown: afterwards the answer would be true every time and the
    // height below would never be applied.
    const bool wasVisible = Visible();
    if (!dock) {
        dock = new QDockWidget(title, &frame_);
        dock->setObjectName(page->objectName() + QStringLiteral("Dock"));
        dock->setAllowedAreas(Qt::BottomDockWidgetArea);
        dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
        dock->setWidget(page);
        dock->installEventFilter(this);
        page->installEventFilter(this);
        QDockWidget* besides = docks_.isEmpty() ? nullptr : docks_.front();
        frame_.addDockWidget(Qt::BottomDockWidgetArea, dock);
        if (besides)
            frame_.tabifyDockWidget(besides, dock);
        docks_ << dock;
    }
    dock->setWindowTitle(title);
    dock->setWindowIcon(page->windowIcon());
    // Once a page is shown, the set remembered by the last Hide is out of date.
    hidden_.clear();
    dock->show();
    dock->raise();
    // Only a panel that was hidden gets the kept height; one already open keeps the height the
    // user dragged it to.
    if (!wasVisible)
        frame_.resizeDocks({dock}, {height_}, Qt::Vertical);
    return dock;
}

void BottomPanel::Hide()
{
    hidden_.clear();
    for (QDockWidget* dock : std::as_const(docks_))
        if (dock->isVisibleTo(&frame_)) {
            height_ = dock->height();
            hidden_ << dock;
            dock->hide();
        }
}

void BottomPanel::Toggle()
{
    if (Visible()) {
        Hide();
        return;
    }
    // A copy, because Show clears hidden_ during the loop. Tabs closed one by one with their own
    // buttons leave hidden_ empty, and then the first page made comes back.
    const QList<QDockWidget*> again = hidden_.isEmpty() && !docks_.isEmpty() ? QList{docks_.front()} : hidden_;
    for (QDockWidget* dock : again)
        Show(dock->widget(), dock->windowTitle());
}

bool BottomPanel::Visible() const
{
    return std::ranges::any_of(docks_, [this](const QDockWidget* dock) { return dock->isVisibleTo(&frame_); });
}

QStringList BottomPanel::OpenPages() const
{
    QStringList pages;
    for (const QDockWidget* dock : docks_)
        if (dock->isVisibleTo(&frame_))
            pages << dock->widget()->objectName();
    return pages;
}

QStringList BottomPanel::SavedPages() const
{
    if (settingsPath_.isEmpty())
        return {};
    return QSettings(settingsPath_, QSettings::IniFormat).value(kPagesKey).toStringList();
}

void BottomPanel::Save() const
{
    if (settingsPath_.isEmpty())
        return;
    // An open dock's present height wins over height_, which is refreshed only by Hide.
    int height = height_;
    for (const QDockWidget* dock : docks_)
        if (dock->isVisibleTo(&frame_))
            height = dock->height();
    QSettings settings(settingsPath_, QSettings::IniFormat);
    settings.setValue(kHeightKey, height);
    settings.setValue(kPagesKey, OpenPages());
}

bool BottomPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The page's lists leave Esc alone, so that it comes up to the page.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            Hide();
            Q_EMIT HiddenByKey();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
