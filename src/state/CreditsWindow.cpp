#include "state/CreditsWindow.h"

#include "platform/core/Guard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>

// Outside any namespace, as Q_INIT_RESOURCE requires; once, before the picture is read.
static void InitPicture()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(credits);
        return true;
    }();
    Q_UNUSED(done);
}

namespace {

constexpr int kTickMs = 100;
constexpr int kStepPixels = 2;
constexpr int kLinePixels = 22;
constexpr QSize kPictureSize(256, 128);
// Below the picture, so that no line ever covers it: five lines at a time.
constexpr int kTextHeight = 5 * kLinePixels;

QPointer<CreditsWindow>& Current()
{
    static QPointer<CreditsWindow> form;
    return form;
}

// The splash, which the first activation destroys: never an about box opened since.
QPointer<CreditsWindow>& Splash()
{
    static QPointer<CreditsWindow> form;
    return form;
}

QFont CreditsFont()
{
    QFont font(QStringLiteral("Arial"));
    font.setBold(true);
    font.setPixelSize(19);
    return font;
}

CreditsWindow* MakeCredits(bool scrolling)
{
    auto* form = new CreditsWindow;
    Current() = form;
    form->scrollingText->SetScrolling(scrolling);
    form->show();
    form->raise();
    return form;
}

} // namespace

ScrollingText::ScrollingText(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents); // clicks reach the window
    setFont(CreditsFont());
    timer_ = new QTimer(this);
    timer_->setInterval(kTickMs);
    connect(timer_, &QTimer::timeout, this, Guard(this, &ScrollingText::Step));
}

void ScrollingText::SetScrolling(bool on)
{
    if (on) {
        offset_ = height();
        timer_->start();
    } else {
        offset_ = 0;
        timer_->stop();
    }
    update();
}

bool ScrollingText::Scrolling() const
{
    return timer_->isActive();
}

int ScrollingText::TextHeight() const
{
    return int(Lines.size()) * kLinePixels;
}

void ScrollingText::Step()
{
    offset_ -= kStepPixels;
    if (offset_ + TextHeight() < 0)
        offset_ = height();
    update();
}

void ScrollingText::paintEvent(QPaintEvent*)
{
    // The raised text takes three text draws a line; drawn once into a picture, every tick of
    // the scrolling is one copy.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(qMax(1, int(width() * ratio)), qMax(1, int(TextHeight() * ratio)));
    if (rendered_.size() != pixels || renderedLines_ != Lines || renderedPalette_ != palette()
        || renderedFont_ != font())
        RenderText(pixels, ratio);
    QPainter painter(this);
    painter.drawPixmap(0, offset_, rendered_);
}

void ScrollingText::RenderText(QSize pixels, qreal ratio)
{
    rendered_ = QPixmap(pixels);
    rendered_.setDevicePixelRatio(ratio);
    rendered_.fill(Qt::transparent);
    renderedLines_ = Lines;
    renderedPalette_ = palette();
    renderedFont_ = font();
    QPainter painter(&rendered_);
    painter.setFont(font());
    const QColor light = palette().color(QPalette::Light);
    const QColor dark = palette().color(QPalette::Dark);
    const QColor text = palette().color(QPalette::ButtonText);
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        const QRect line(0, int(i) * kLinePixels, width(), kLinePixels);
        // Raised: a light edge above left, a shadow below right, the text between.
        painter.setPen(light);
        painter.drawText(line.translated(-1, -1), Qt::AlignCenter, Lines[i]);
        painter.setPen(dark);
        painter.drawText(line.translated(1, 1), Qt::AlignCenter, Lines[i]);
        painter.setPen(text);
        painter.drawText(line, Qt::AlignCenter, Lines[i]);
    }
}

CreditsWindow::CreditsWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("ShownCreditsWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The credits never keep the program running once the frame has closed.
    setAttribute(Qt::WA_QuitOnClose, false);
    setWindowTitle(QStringLiteral("Ксалта IDE"));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);
    setAutoFillBackground(true);
    setFixedSize(kPictureSize.width(), kPictureSize.height() + kTextHeight);
    setFocusPolicy(Qt::StrongFocus); // for Escape

    InitPicture();
    picture = new QLabel(this);
    picture->setPixmap(QPixmap(QStringLiteral(":/credits/credits.png")));
    picture->setGeometry(QRect(QPoint(0, 0), kPictureSize));
    scrollingText = new ScrollingText(this);
    scrollingText->Lines = CreditsText();
    scrollingText->setGeometry(0, kPictureSize.height(), kPictureSize.width(), kTextHeight);

    if (const QScreen* screen = QApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

void CreditsWindow::pictureClicked()
{
    // The window clicked closes, so that every credits window can be closed, the older ones too.
    close();
}

void CreditsWindow::mousePressEvent(QMouseEvent*)
{
    RunGuarded([this] { pictureClicked(); });
}

void CreditsWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        RunGuarded([this] { close(); });
        return;
    }
    QWidget::keyPressEvent(event);
}

QStringList CreditsText()
{
    return {
        QStringLiteral("Ксалта IDE"),
        QString(),
        QStringLiteral("Разработчик:"),
        QStringLiteral(" Команда Ксалта IDE"),
        QString(),
        QStringLiteral("Идея:"),
        QStringLiteral("Сообщество Ксалты"),
        QStringLiteral("Команда Ксалта IDE"),
        QString(),
        QStringLiteral("Благодарности:"),
        QStringLiteral("Сообщество - за критику"),
        QStringLiteral("Тестировщики - за поддержку"),
        QStringLiteral("Авторы игр - за поддержку"),
        QString(),
        QStringLiteral("----"),
        QString(),
        QStringLiteral("Если есть претензии"),
        QStringLiteral("Пишите на"),
        QStringLiteral("ide@example.org"),
    };
}

CreditsWindow* ShowSplash()
{
    CreditsWindow* form = MakeCredits(false);
    Splash() = form;
    // No event loop runs yet: the window is drawn here and now.
    form->repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return form;
}

CreditsWindow* ShowCredits()
{
    CreditsWindow* form = MakeCredits(true);
    // The about box takes the keys, so that Escape closes it; the splash takes nothing.
    form->activateWindow();
    form->setFocus();
    return form;
}

CreditsWindow* ShownCreditsWindow()
{
    return Current();
}

void DestroySplash()
{
    delete Splash().data();
}
