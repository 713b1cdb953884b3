// Page widgets stack their groups in a scrollable column.
#include "app/pages/page_widget.h"

#include <QScrollArea>

namespace orvanta::app {

PageWidget::PageWidget(const char* name, const QString& caption, PageHost& host, QWidget* parent)
    : QWidget(parent), caption_(caption), host_(host) {
    setObjectName(name);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* content = new QWidget(scroll);
    column_ = new QVBoxLayout(content);
    column_->setContentsMargins(6, 6, 6, 6);
    column_->setSpacing(6);
    column_->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll);
}

QGroupBox* PageWidget::addGroup(const char* name, const QString& title) {
    auto* group = new QGroupBox(title, column_->parentWidget());
    group->setObjectName(name);
    // Keep the stretch last.
    column_->insertWidget(column_->count() - 1, group);
    return group;
}

}  // namespace orvanta::app
