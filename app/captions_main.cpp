// orvanta-captions: what a user sees where a command's button and inputs are, for the manual page.
// Usage: orvanta-captions FILE   writes one line per control: NAME TAB CAPTION TAB PAGE, where
// CAPTION is a button's or check box's text, else the label beside the control, else its group's
// title, and PAGE the title of the page that holds it.
#include <QAbstractButton>
#include <QApplication>
#include <QBoxLayout>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QTextStream>

#include <cstdio>

#include "app/main_window.h"
#include "app/page_control.h"
#include "pages/command.h"

namespace {

using orvanta::app::MainWindow;

QString clean(QString text) {
    text.remove('&');
    return text.simplified().remove(QRegularExpression("[:：]$"));
}

// The label a layout puts just before `widget`: the cell to its left in a grid, the item before it
// in a row.
QString labelBeside(QWidget* widget) {
    QWidget* parent = widget->parentWidget();
    if (parent == nullptr)
        return {};
    for (QLayout* layout : parent->findChildren<QLayout*>()) {
        const int index = layout->indexOf(widget);
        if (index < 0)
            continue;
        QLayoutItem* before = nullptr;
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
            grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
            if (column > 0)
                before = grid->itemAtPosition(row, column - 1);
        } else if (index > 0) {
            before = layout->itemAt(index - 1);
        }
        if (auto* label = before ? qobject_cast<QLabel*>(before->widget()) : nullptr)
            return clean(label->text());
    }
    return {};
}

QString captionOf(QWidget* widget) {
    if (auto* button = qobject_cast<QAbstractButton*>(widget))
        return clean(button->text());
    if (QString beside = labelBeside(widget); !beside.isEmpty())
        return beside;
    for (QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget()) {
        if (auto* group = qobject_cast<QGroupBox*>(up))
            return clean(group->title());
    }
    return {};
}

QString pageOf(MainWindow& window, QWidget* widget) {
    auto& pages = window.pageControl();
    for (int i = 0; i < pages.count(); ++i) {
        if (pages.widget(i)->isAncestorOf(widget))
            return clean(pages.tabText(i));
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: orvanta-captions FILE\n", stderr);
        return 2;
    }
    int toolkitArgs = 1;
    QApplication application(toolkitArgs, argv);
    orvanta::app::WindowOptions options;
    options.allPages = true;
    MainWindow window(options, nullptr, nullptr);
    QFile file(argv[1]);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "orvanta-captions: cannot write %s\n", argv[1]);
        return 1;
    }
    QTextStream out(&file);
    QStringList seen;
    const auto write = [&](const std::string& name) {
        const QString control = QString::fromStdString(name);
        if (control.isEmpty() || seen.contains(control))
            return;
        seen << control;
        auto* widget = window.findChild<QWidget*>(control);
        if (widget == nullptr)
            return;
        out << control << '\t' << captionOf(widget) << '\t' << pageOf(window, widget) << '\n';
    };
    for (const auto& command : orvanta::pages::catalogue()) {
        write(command.button);
        for (const auto& input : command.inputs)
            write(input.control);
    }
    out.flush();
    return file.error() == QFile::NoError ? 0 : 1;
}
