#include "Widgets.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <tuple>

#include "FontMapping.h"
#include "QtText.h"
#include "StrToInt.h"

namespace halvex {

TUpDown::TUpDown(QLineEdit* buddy, int min, int max, int position, QWidget* parent)
    : QWidget(parent), m_buddy(buddy), m_min(min), m_max(max), m_position(std::clamp(position, min, max)) {
    auto layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (auto [button, arrow, step] :
         {std::tuple{&m_up, Qt::UpArrow, +1}, std::tuple{&m_down, Qt::DownArrow, -1}}) {
        *button = new QToolButton(this);
        (*button)->setArrowType(arrow);
        (*button)->setAutoRepeat(true);
        (*button)->setFocusPolicy(Qt::NoFocus);
        (*button)->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        layout->addWidget(*button);
        const int direction = step;
        connect(*button, &QToolButton::clicked, this, [this, direction] { Step(direction); });
    }
    // The arrow keys in the edit box step the number, as the buttons do.
    if (m_buddy)
        m_buddy->installEventFilter(this);
}

void TUpDown::SetPosition(int position) {
    m_position = std::clamp(position, m_min, m_max);
}

void TUpDown::Step(int direction) {
    if (m_buddy) {
        if (auto typed = strToInt(toBytes(m_buddy->text())))
            m_position = std::clamp<long long>(*typed, m_min, m_max);
    }
    m_position = std::clamp(m_position + direction, m_min, m_max);
    if (m_buddy)
        m_buddy->setText(QString::number(m_position));
}

bool TUpDown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_buddy && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            Step(key == Qt::Key_Up ? +1 : -1);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TPictureView::SetPicture(QImage picture) {
    m_picture = std::move(picture);
    update();
}

void TPictureView::paintEvent(QPaintEvent*) {
    if (m_picture.isNull())
        return;
    QPainter painter(this);
    // On a scaled screen (1.5 device pixels to a pixel, say) a picture
    // pixel would cover one device pixel here and two there, and bars of
    // one width would look uneven.  Each picture pixel covers a whole
    // number of device pixels instead, the most that fit (at least one),
    // starting at a whole device pixel, and nothing is smoothed.
    const QTransform toDevice = painter.deviceTransform();
    const qreal ratio = toDevice.m11() > 0 ? toDevice.m11() : 1.0;
    const qreal whole = std::max(1.0, std::floor(ratio + 1e-9));
    const QPointF origin = toDevice.map(QPointF(0, 0));
    const QPointF snapped(std::round(origin.x()), std::round(origin.y()));
    painter.resetTransform();
    painter.setWorldTransform(
        QTransform::fromTranslate((snapped.x() - origin.x()) / ratio, (snapped.y() - origin.y()) / ratio)
            .scale(whole / ratio, whole / ratio));
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(0, 0, m_picture);
}

void TClickLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && OnClick)
        OnClick();
    QLabel::mouseReleaseEvent(event);
}

TWebLabel::TWebLabel(const QString& text, QColor normal, QColor hover, QWidget* parent)
    : TClickLabel(text, parent), m_normal(normal), m_hover(hover) {
    setCursor(Qt::PointingHandCursor);
    setTextColor(m_normal);
}

void TWebLabel::enterEvent(QEnterEvent* event) {
    setTextColor(m_hover);
    TClickLabel::enterEvent(event);
}

void TWebLabel::leaveEvent(QEvent* event) {
    setTextColor(m_normal);
    TClickLabel::leaveEvent(event);
}

void TWebLabel::setTextColor(QColor color) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, color);
    setPalette(palette);
}

QFont designFont(const char* face, int pixels, bool bold, bool underline) {
    TFont font;
    font.Name = face;
    font.Height = -pixels;
    font.Bold = bold;
    font.Underline = underline;
    return toQFont(font);
}

}  // namespace halvex
