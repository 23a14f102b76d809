#pragma once

#include <QFont>
#include <QPalette>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

class QLabel;
class QTimer;

// The credits text: centred lines that stand still or move upwards in a loop.
class ScrollingText : public QWidget {
    Q_OBJECT
public:
    explicit ScrollingText(QWidget* parent = nullptr);

    // Starts or stops the scrolling; a start begins with the first line entering at the bottom.
    void SetScrolling(bool on);
    bool Scrolling() const;
    // How far the text stands below the top of the control, in pixels.
    int Offset() const { return offset_; }
    // One timer tick: the text moves up, and starts again at the bottom once it has left.
    void Step();

    QStringList Lines;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int TextHeight() const;
    // Draws the lines into the picture that every paint copies from.
    void RenderText(QSize pixels, qreal ratio);

    QTimer* timer_ = nullptr;
    int offset_ = 0;
    QPixmap rendered_;
    QStringList renderedLines_;
    QPalette renderedPalette_;
    QFont renderedFont_;
};

// The credits window: the 256×128 picture with the credits text below it (never over it),
// without border, above the other windows, in the middle of the screen. A click or Escape
// closes it.
class CreditsWindow : public QWidget {
    Q_OBJECT
public:
    CreditsWindow();

    // A click on the picture or the text: the window closes.
    void pictureClicked();

    QLabel* picture = nullptr;
    ScrollingText* scrollingText = nullptr;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The 19 lines of the credits.
QStringList CreditsText();

// At start: a credits window with still text, shown and painted at once; it stays until the
// saved state is restored (DestroySplash) or it is clicked.
CreditsWindow* ShowSplash();
// "О программе": a new credits window whose text scrolls.
CreditsWindow* ShowCredits();
// The credits window shown last, or none when it is gone.
CreditsWindow* ShownCreditsWindow();
// Destroys the splash, if it is still there; an about box stays.
void DestroySplash();
