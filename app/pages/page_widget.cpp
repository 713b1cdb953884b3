// Page widgets stack their groups in a scrollable column.
#include "app/pages/page_widget.h"

#include "app/pages/reading_order.h"

#include <QEvent>
#include <QGridLayout>
#include <QLayout>
#include <QScrollArea>

#include <algorithm>

namespace orvanta::app {

PageWidget::PageWidget(const char* name, const QString& caption, PageHost& host, QWidget* parent)
    : QWidget(parent), caption_(caption), host_(host) {
    setObjectName(name);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);  // Tab goes to the controls, not to the area around them
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(4, 4, 4, 4);
    column_->setSpacing(4);
    column_->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll);
}

QGroupBox* PageWidget::addGroup(const char* name, const QString& title) {
    auto* group = new QGroupBox(title, column_->parentWidget());
    group->setObjectName(name);
    // Keep the stretch last.
    column_->insertWidget(column_->count() - 1, group);
    groups_.append(group);
    return group;
}

bool PageWidget::event(QEvent* event) {
    if (event->type() == QEvent::Polish) {
        // Groups close around their controls: every page shows all of them at the window's size.
        for (QGroupBox* group : groups_) {
            QLayout* layout = group->layout();
            if (layout == nullptr)
                continue;
            const QMargins m = layout->contentsMargins();
            layout->setContentsMargins(std::min(m.left(), 8), std::min(m.top(), 4),
                                       std::min(m.right(), 8), std::min(m.bottom(), 4));
            if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
                const int spacing = grid->verticalSpacing();
                grid->setVerticalSpacing(spacing < 0 ? 4 : std::min(spacing, 4));
            }
        }
    }
    if (event->type() == QEvent::Polish)
        nameFields(*this);
    // Once the page's layouts have placed its controls.
    if (event->type() == QEvent::Show)
        QMetaObject::invokeMethod(
            this, [this] { orderTabs(*this); }, Qt::QueuedConnection);
    return QWidget::event(event);
}

}  // namespace orvanta::app
