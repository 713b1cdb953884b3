// The window tests' fixture: the log's lines, a click and its lines, the queue drained, a modal
// window inspected, every page in every look.
#include "window_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include "app/log_pane.h"
#include "app/page_control.h"
#include "app/styles.h"

namespace orvanta::app::test {

// Helpers through which the window tests see what a user would see and wait until the window has
// settled. The log is read only through logText, which flushes the pane first; logLines splits
// that text, and click compares line counts before and after a button press. Commands end
// asynchronously, so click and drainCommands wait with a time limit instead of reading at once.
// shownTexts and withModal work on widgets and dialogs without needing the fixture's window.
QString ShownText::describe() const {
    return owner->objectName() + " (" + owner->metaObject()->className() + ") " + what + ": " +
           text;
}

// Gathers the widgets first, then tests each against every kind, so one widget can yield several
// entries. The entries point to their owners and must not be described after those are destroyed.
QList<ShownText> shownTexts(const QWidget& root) {
    QList<ShownText> found;
    const auto add = [&found](const QObject& owner, const char* what, const QString& text) {
        if (!text.isEmpty())
            found.append({&owner, what, text});
    };
    // findChildren returns descendants only, so the root is put in by hand.
    QList<const QWidget*> widgets{&root};
    for (const QWidget* w : root.findChildren<QWidget*>())
        widgets.append(w);
    for (const QWidget* w : widgets) {
        add(*w, "tip", w->toolTip());
        add(*w, "title", w->windowTitle());
        add(*w, "accessible name", w->accessibleName());
        if (const auto* b = qobject_cast<const QAbstractButton*>(w))
            add(*w, "caption", b->text());
        if (const auto* l = qobject_cast<const QLabel*>(w))
            add(*w, "label", l->text());
        if (const auto* g = qobject_cast<const QGroupBox*>(w))
            add(*w, "group", g->title());
        if (const auto* t = qobject_cast<const QTabWidget*>(w))
            for (int i = 0; i < t->count(); ++i)
                add(*w, "tab", t->tabText(i));
        if (const auto* c = qobject_cast<const QComboBox*>(w))
            for (int i = 0; i < c->count(); ++i)
                add(*w, "item", c->itemText(i));
        if (const auto* list = qobject_cast<const QListWidget*>(w))
            for (int i = 0; i < list->count(); ++i)
                add(*w, "item", list->item(i)->text());
        if (const auto* table = qobject_cast<const QTableWidget*>(w)) {
            for (int row = 0; row < table->rowCount(); ++row)
                for (int column = 0; column < table->columnCount(); ++column)
                    if (const QTableWidgetItem* item = table->item(row, column))
                        add(*w, "cell", item->text());
        }
        if (const auto* menu = qobject_cast<const QMenu*>(w))
            add(*w, "menu", menu->title());
        // Here the owner is the action, so describe() names the menu item rather than the widget
        // holding it. An action added to two widgets is listed twice.
        for (const QAction* action : w->actions()) {
            add(*action, "item", action->text());
            // Qt derives the tip from the action's text when none was set, so the caption often
            // appears here again.
            add(*action, "tip", action->toolTip());
        }
    }
    return found;
}

void withModal(const std::function<void()>& open, const std::function<void(QDialog&)>& inspect) {
    bool seen = false;
    // Must be armed before open(), which blocks while the dialog is up: the dialog's own event
    // loop is what fires the timer.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        seen = true;
        inspect(*dialog);
        // Ends the dialog's loop, so that open() returns.
        dialog->reject();
    });
    open();
    EXPECT_TRUE(seen) << "no modal window came up";
}

QString WindowTest::logText() const {
    // Received lines may still be waiting in the pane; without the flush they would be missing
    // from the text.
    window->logPane().flush();
    return window->logPane().toPlainText();
}

QStringList WindowTest::logLines() const {
    const QString text = logText();
    // Splitting an empty text gives one empty string. A fresh log would then count as 1 line, and
    // click() expecting 3 new ones would wait for 4.
    return text.isEmpty() ? QStringList() : text.split('\n');
}

void WindowTest::forEachPageInEveryLook(
    const std::function<void(QWidget& sheet, QScrollArea& scroll)>& visit) const {
    window->show();
    // -1 stands for the look the window opens with, 0 to 5 for the menu's six.
    for (int style = -1; style < 6; ++style) {
        if (style < 0)
            applyInitialStyle();
        else
            applyStoredStyle(style);
        for (int page = 0; page < MainWindow::kPageCount; ++page) {
            window->pageControl().setCurrentIndex(page);
            QWidget& sheet = *window->pageControl().widget(page);
            auto* scroll = sheet.findChild<QScrollArea*>();
            // Not fatal: a page without a scroll area is reported and skipped, and the remaining
            // pages are still visited.
            EXPECT_NE(scroll, nullptr) << sheet.objectName().toStdString();
            // Handling one layout event can post another, so several rounds are run before the
            // page is measured.
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
            if (scroll != nullptr)
                visit(sheet, *scroll);
        }
    }
    applyInitialStyle();
}

// Queues an empty command behind the others; as they run one at a time in order, its return means
// the earlier ones are back. A closed window queues nothing, so there the wait would run out.
void WindowTest::drainCommands() const {
    bool done = false;
    window->submit([](pages::Context&) { return link::Outcome{}; },
                   [&](const link::Outcome&) { done = true; });
    WAIT_TRUE(done, 10000);
}

QStringList WindowTest::click(const char* button, int lines) {
    // Taken before the press. With 4 lines in the log and 3 expected, the wait ends at 7 and
    // entries 4 to 6 are returned.
    const int before = logLines().size();
    find<QPushButton>(button)->click();
    (void)QTest::qWaitFor([&] { return logLines().size() >= before + lines; }, 3000);
    QTest::qWait(20);  // nothing more comes
    EXPECT_EQ(logLines().size(), before + lines) << button;
    return logLines().mid(before);
}

}  // namespace orvanta::app::test
