// The remembered name-to-control lookups, one table per root, dropped with the root.
#include "app/control_index.h"

#include <QHash>
#include <QPointer>

namespace orvanta::app {

namespace {

using Table = QHash<QString, QPointer<QWidget>>;

QHash<const QWidget*, Table>& tables() {
    static QHash<const QWidget*, Table> byRoot;
    return byRoot;
}

Table& tableOf(const QWidget& root) {
    auto& all = tables();
    auto it = all.find(&root);
    if (it == all.end()) {
        it = all.insert(&root, Table{});
        // A root at the same address later must not find this one's controls.
        QObject::connect(&root, &QObject::destroyed, [key = &root] { tables().remove(key); });
    }
    return *it;
}

}  // namespace

QWidget* findControl(const QWidget& root, const QString& name) {
    if (root.objectName() == name)
        return const_cast<QWidget*>(&root);
    Table& table = tableOf(root);
    const QPointer<QWidget> known = table.value(name);
    if (known && known->objectName() == name && root.isAncestorOf(known))
        return known;
    QWidget* found = root.findChild<QWidget*>(name);
    if (found != nullptr)
        table.insert(name, found);
    else
        table.remove(name);
    return found;
}

}  // namespace orvanta::app
