// Reading order and field names, found from the layouts and the geometry of a page's controls.
#include "app/pages/reading_order.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTextEdit>

#include <algorithm>
#include <vector>

namespace orvanta::app {

namespace {

bool isField(const QWidget& w) {
    return qobject_cast<const QLineEdit*>(&w) || qobject_cast<const QComboBox*>(&w) ||
           qobject_cast<const QAbstractSpinBox*>(&w) ||
           qobject_cast<const QAbstractItemView*>(&w) || qobject_cast<const QPlainTextEdit*>(&w) ||
           qobject_cast<const QTextEdit*>(&w);
}

// The layout under `layout` that holds `w` directly, or null.
QLayout* layoutHolding(QLayout* layout, const QWidget* w) {
    if (layout == nullptr)
        return nullptr;
    if (layout->indexOf(w) >= 0)
        return layout;
    for (int i = 0; i < layout->count(); ++i)
        if (QLayout* found = layoutHolding(layout->itemAt(i)->layout(), w))
            return found;
    return nullptr;
}

// The label that captions `w`: before it in its row, else above it in its column.
QLabel* labelBefore(QWidget& w) {
    QWidget* parent = w.parentWidget();
    if (parent == nullptr)
        return nullptr;
    QLayout* layout = layoutHolding(parent->layout(), &w);
    if (layout == nullptr)
        return nullptr;
    const int index = layout->indexOf(&w);
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(index, &row, &column, &rows, &columns);
        const auto labelAt = [grid](int r, int c) -> QLabel* {
            QLayoutItem* item = grid->itemAtPosition(r, c);
            return item != nullptr ? qobject_cast<QLabel*>(item->widget()) : nullptr;
        };
        for (int c = column - 1; c >= 0; --c)
            if (QLabel* label = labelAt(row, c))
                return label;
        return row > 0 ? labelAt(row - 1, column) : nullptr;
    }
    for (int i = index - 1; i >= 0; --i) {
        QWidget* before = layout->itemAt(i)->widget();
        if (before == nullptr)
            continue;
        return qobject_cast<QLabel*>(before);
    }
    return nullptr;
}

QString plain(QString text) {
    text.remove(u'&');
    return text.simplified().remove(QRegularExpression("[:：]$"));
}

// Row by row, left to right, in `container`'s coordinates.
std::vector<QWidget*> inReadingOrder(const QWidget& container, const QWidget& page) {
    std::vector<QWidget*> children;
    for (QWidget* child : container.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisibleTo(&page) && !child->isWindow())
            children.push_back(child);
    std::stable_sort(children.begin(), children.end(), [](const QWidget* a, const QWidget* b) {
        return a->geometry().top() < b->geometry().top();
    });
    std::vector<QWidget*> ordered;
    for (std::size_t start = 0; start < children.size();) {
        // A row: every widget that starts above the middle of the row's first one.
        const int middle = children[start]->geometry().center().y();
        std::size_t end = start + 1;
        while (end < children.size() && children[end]->geometry().top() <= middle)
            ++end;
        std::stable_sort(children.begin() + static_cast<std::ptrdiff_t>(start),
                         children.begin() + static_cast<std::ptrdiff_t>(end),
                         [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
        ordered.insert(ordered.end(), children.begin() + static_cast<std::ptrdiff_t>(start),
                       children.begin() + static_cast<std::ptrdiff_t>(end));
        start = end;
    }
    return ordered;
}

void collectTabStops(const QWidget& container, const QWidget& page, std::vector<QWidget*>& out) {
    for (QWidget* w : inReadingOrder(container, page)) {
        // A scroll area takes the focus only for want of a control: its controls are the stops.
        if ((w->focusPolicy() & Qt::TabFocus) && qobject_cast<QScrollArea*>(w) == nullptr)
            out.push_back(w);
        else
            collectTabStops(*w, page, out);  // a group, a scroll area, a plain container
    }
}

}  // namespace

void nameFields(QWidget& page) {
    for (QWidget* w : page.findChildren<QWidget*>()) {
        // A drop-down list's own edit is named with the list.
        if (!isField(*w) || !w->accessibleName().isEmpty() ||
            qobject_cast<QComboBox*>(w->parentWidget()) != nullptr)
            continue;
        QString name;
        if (QLabel* label = labelBefore(*w)) {
            name = plain(label->text());
            if (label->buddy() == nullptr)
                label->setBuddy(w);
        }
        for (QWidget* up = w->parentWidget(); name.isEmpty() && up != nullptr && up != &page;
             up = up->parentWidget())
            if (const auto* group = qobject_cast<QGroupBox*>(up))
                name = plain(group->title());
        if (name.isEmpty())
            name = plain(w->window()->windowTitle());  // a window's one table, say
        if (!name.isEmpty())
            w->setAccessibleName(name);
    }
}

void orderTabs(QWidget& page) {
    std::vector<QWidget*> stops;
    collectTabStops(page, page, stops);
    for (std::size_t i = 1; i < stops.size(); ++i)
        QWidget::setTabOrder(stops[i - 1], stops[i]);
}

}  // namespace orvanta::app
