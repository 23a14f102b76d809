/*
 * Puts a proxy in front of the application's style that answers requests for title-bar icons from
 * a cache filled on first request, and passes other requests to the base style. ShareStandardIcons
 * installs the proxy and does nothing when it is already in place.
 */
#include "platform/SharedIconStyle.h"

#include <QApplication>
#include <QWidget>

namespace {

bool TitleBarIcon(QStyle::StandardPixmap which)
{
    switch (which) {
    case QStyle::SP_TitleBarMenuButton:
    case QStyle::SP_TitleBarMinButton:
    case QStyle::SP_TitleBarMaxButton:
    case QStyle::SP_TitleBarCloseButton:
    case QStyle::SP_TitleBarNormalButton:
    case QStyle::SP_TitleBarShadeButton:
    case QStyle::SP_TitleBarUnshadeButton:
    case QStyle::SP_TitleBarContextHelpButton:
        return true;
    default:
        return false;
    }
}

} // namespace

SharedIconStyle::SharedIconStyle(QStyle* base) : QProxyStyle(base) {}

QIcon SharedIconStyle::standardIcon(StandardPixmap which, const QStyleOption* option, const QWidget* widget) const
{
    // An option can influence the icon the style makes, so such a request bypasses the cache.
    if (option || !TitleBarIcon(which))
        return QProxyStyle::standardIcon(which, option, widget);
    const Qt::LayoutDirection direction = widget ? widget->layoutDirection() : QGuiApplication::layoutDirection();
    // Two keys per icon, even for left to right and odd for right to left: a value of 3 gives 6 or
    // 7, so mirrored icons never share an entry.
    const int key = int(which) * 2 + (direction == Qt::RightToLeft ? 1 : 0);
    auto found = icons_.constFind(key);
    if (found == icons_.cend())
        found = icons_.insert(key, QProxyStyle::standardIcon(which, option, widget));
    return *found;
}

void ShareStandardIcons()
{
    if (qobject_cast<SharedIconStyle*>(QApplication::style()))
        return;
    QApplication::setStyle(new SharedIconStyle(QApplication::style()));
}
