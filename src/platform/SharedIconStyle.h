#pragma once

#include <QHash>
#include <QIcon>
#include <QProxyStyle>

// The application's style, whatever it is, with the title-bar icons of child windows made once:
// each new child window asks for five of them, and the style reads their pictures afresh every
// time. Everything else goes to the style unchanged.
class SharedIconStyle final : public QProxyStyle {
    Q_OBJECT
public:
    // Takes over `base` (the style the application would use).
    explicit SharedIconStyle(QStyle* base);

    // The style's icon; a title-bar icon asked for without an option is made once per direction.
    QIcon standardIcon(StandardPixmap which, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

private:
    mutable QHash<int, QIcon> icons_;
};

// Puts the application's current style behind a SharedIconStyle, once.
void ShareStandardIcons();
