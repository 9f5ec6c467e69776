// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/ScreenFitting.h"

#include "core/upkeep/ScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <vector>

namespace fernvale {
namespace {

// Room left for the window manager's frame around a window whose frame is not known (not yet
// framed, or shown without a window manager): a title bar and thin borders, a little more than
// usual desktops draw.
const QMargins kFrameAllowance(8, 40, 8, 8);

QMargins knownFrameMargins(const QWidget& window) {
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

std::vector<ScreenRect> availableScreenAreas() {
    std::vector<ScreenRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        areas.push_back({area.left(), area.top(), area.width(), area.height()});
    }
    return areas;
}

QSize smallestSize(const QWidget& window) {
    QSize smallest = window.minimumSize();
    if (const QLayout* layout = window.layout())
        smallest = smallest.expandedTo(layout->totalMinimumSize());
    return smallest;
}

// Fits the window on its screen once the window manager has framed it, each time it opens;
// a window whose contents scroll first takes their natural size.
class ScreenKeeper : public QObject {
    Q_OBJECT
public:
    explicit ScreenKeeper(QWidget& window) : QObject(&window), m_window(window) {
        setObjectName(QStringLiteral("screenKeeper"));
        window.installEventFilter(this);
    }
    bool hasBeenShown() const { return m_shown; }
    void openAtNaturalSize() { m_opensAtNaturalSize = true; }
    // The size the window was shrunk from before its frame was known: the fit after framing
    // starts from it again, so the window takes all the room the real frame leaves.
    void rememberWanted(QSize wanted) { m_wanted = wanted; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &m_window && event->type() == QEvent::Show && !event->spontaneous()) {
            m_shown = true;
            // Fitted as it opens, with room for a usual frame, and again once framed.
            if (m_opensAtNaturalSize && m_window.layout())
                fitAtNaturalSize();
            else
                fitOnScreen(m_window, m_window.pos(), m_window.size());
            if (QWindow* handle = m_window.windowHandle()) {
                handle->removeEventFilter(this);
                handle->installEventFilter(this);
            }
        } else if (watched != &m_window && event->type() == QEvent::Expose) {
            auto* handle = static_cast<QWindow*>(watched);
            if (handle->isExposed()) {
                handle->removeEventFilter(this);
                const QSize wanted = m_wanted.isValid() ? m_wanted : m_window.size();
                m_wanted = QSize();
                fitOnScreen(m_window, m_window.pos(), wanted);
            }
        }
        return false;
    }

private:
    void fitAtNaturalSize() {
        const QSize natural = m_window.layout()->totalSizeHint();
        fitOnScreen(m_window, m_window.pos(), natural);
        // A side cut short brings a scroll bar across the other: that side makes room for it.
        const int bar = m_window.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &m_window);
        QSize withBars = natural;
        if (m_window.height() < natural.height())
            withBars.rwidth() += bar;
        if (m_window.width() < natural.width())
            withBars.rheight() += bar;
        if (withBars != natural)
            fitOnScreen(m_window, m_window.pos(), withBars);
    }

    QWidget& m_window;
    bool m_shown = false;
    bool m_opensAtNaturalSize = false;
    QSize m_wanted;
};

ScreenKeeper* keeperOf(const QWidget& window) {
    return window.findChild<ScreenKeeper*>(QStringLiteral("screenKeeper"), Qt::FindDirectChildrenOnly);
}

ScreenKeeper& watch(QWidget& window) {
    ScreenKeeper* keeper = keeperOf(window);
    return keeper ? *keeper : *new ScreenKeeper(window);
}

} // namespace

FittingScrollArea::FittingScrollArea(QWidget* parent) : QScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
}

QSize FittingScrollArea::sizeHint() const {
    const QWidget* content = widget();
    if (!content)
        return QScrollArea::sizeHint();
    // A widget the area resizes wants its layout's size; one it does not is as large as it is.
    const QSize inner = !widgetResizable()  ? content->size()
                        : content->layout() ? content->layout()->totalSizeHint().expandedTo(content->minimumSize())
                                            : content->sizeHint();
    return inner + QSize(2 * frameWidth(), 2 * frameWidth());
}

QSize FittingScrollArea::minimumSizeHint() const {
    // Room for the two scroll bars and a little of what they scroll.
    return QSize(120, 80);
}

void fitOnScreen(QWidget& window, QPoint frameCorner, QSize size) {
    const QMargins known = knownFrameMargins(window);
    const QMargins margins = known.isNull() ? kFrameAllowance : known;
    const QSize frameExtra(margins.left() + margins.right(), margins.top() + margins.bottom());
    const QSize smallest = smallestSize(window) + frameExtra;
    const ScreenRect wanted{frameCorner.x(), frameCorner.y(), size.width() + frameExtra.width(),
                            size.height() + frameExtra.height()};
    const ScreenRect placed = placeOnScreen(wanted, {smallest.width(), smallest.height()}, availableScreenAreas());
    const QSize placedSize(placed.width - frameExtra.width(), placed.height - frameExtra.height());
    if (placedSize != size) {
        if (ScreenKeeper* keeper = keeperOf(window); keeper && known.isNull())
            keeper->rememberWanted(size);
    }
    if (placedSize != window.size())
        window.resize(placedSize);
    if (QPoint(placed.left, placed.top) != window.pos())
        window.move(placed.left, placed.top);
}

void keepOnScreen(QWidget& window, bool atNaturalSize) {
    ScreenKeeper& keeper = watch(window);
    if (atNaturalSize)
        keeper.openAtNaturalSize();
}

bool hasBeenShown(const QWidget& window) {
    const ScreenKeeper* keeper = keeperOf(window);
    return keeper && keeper->hasBeenShown();
}

QScrollArea* scrollContents(QWidget& widget, QLayout* keptInView) {
    QLayout* content = widget.layout();
    if (!content)
        return nullptr;
    const QMargins margins = content->contentsMargins();
    QWidget* kept = nullptr;
    if (keptInView) {
        content->removeItem(keptInView);
        keptInView->setParent(nullptr);
        kept = new QWidget(&widget);
        kept->setObjectName(QStringLiteral("keptInView"));
        kept->setLayout(keptInView);
        keptInView->setContentsMargins(margins.left(), 0, margins.right(), margins.bottom());
    }
    auto* inner = new QWidget;
    inner->setObjectName(QStringLiteral("scrolledContent"));
    inner->setLayout(content); // takes the layout, and the widgets in it, from the widget
    auto* scroll = new FittingScrollArea(&widget);
    scroll->setObjectName(QStringLiteral("contentScroll"));
    scroll->setAccessibleName(QStringLiteral("Contents"));
    scroll->setWidgetResizable(true);
    scroll->setWidget(inner);
    auto* outer = new QVBoxLayout(&widget);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(scroll, 1);
    if (kept)
        outer->addWidget(kept);
    return scroll;
}

void scrollWhenScreenIsSmall(QWidget& window, QLayout* keptInView) {
    if (scrollContents(window, keptInView))
        keepOnScreen(window, true);
}

} // namespace fernvale

#include "ScreenFitting.moc"
