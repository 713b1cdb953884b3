// The window from the keyboard and to a screen reader: mnemonics and shortcuts, Tab in reading
// order, no control name shown, every control named, the log pane's text readable.
#include <QAccessible>
#include <QAction>
#include <QDialog>
#include <QGroupBox>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTest>

#include "app/language.h"
#include "app/ledger_dialog.h"
#include "app/log_pane.h"
#include "app/memory_map_window.h"
#include "app/monitor/tag_monitor_window.h"
#include "app/page_control.h"
#include "app/version_window.h"
#include "window_fixture.h"

namespace orvanta::app::test {
namespace {

const text::Language kLanguages[] = {text::Language::Chinese, text::Language::English};

// The window in `language` with every page shown and visited, so that each page is laid out.
class KeysTest : public WindowTest {
protected:
    void openIn(text::Language language) {
        useLanguage(language);
        open(WindowOptions{.allPages = true});
        window->show();
        for (int page = 0; page < MainWindow::kPageCount; ++page) {
            window->pageControl().setCurrentIndex(page);
            QCoreApplication::processEvents();
        }
    }
    void TearDown() override {
        window.reset();
        useLanguage(text::Language::Chinese);
    }
};

// The key of `text`'s mnemonic ("E&xit": X), or none.
QChar mnemonic(const QString& text) {
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == u'&' && text[i + 1] != u'&')
            return text[i + 1].toUpper();
        if (text[i] == u'&')
            ++i;
    }
    return {};
}

// Every menu and every item of it has a mnemonic, none shared with a sibling.
void expectMnemonics(const QWidget& menu, const QString& where) {
    QString used;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator() ||
            (!action->isEnabled() && action->menu() == nullptr && action->objectName().isEmpty()))
            continue;  // a greyed line that only informs
        const QChar key = mnemonic(action->text());
        EXPECT_FALSE(key.isNull()) << where.toStdString() << ": " << action->text().toStdString();
        EXPECT_FALSE(!key.isNull() && used.contains(key))
            << where.toStdString() << ": " << action->text().toStdString() << " shares its key";
        used += key;
        if (QMenu* sub = action->menu()) {
            emit sub->aboutToShow();  // the reader menu fills itself on opening
            expectMnemonics(*sub, where + " > " + action->text());
        }
    }
}

TEST_F(KeysTest, EveryMenuAndItemHasItsOwnMnemonicInBothLanguages) {
    for (const auto language : kLanguages) {
        openIn(language);
        expectMnemonics(*window->menuBar(), "menu bar");
        expectMnemonics(*window->logPane().popupMenu(), "log popup");
    }
}

TEST_F(KeysTest, ShortcutsQuitOpenTheHistoryAndClearTheLog) {
    openIn(text::Language::Chinese);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->logPane().appendEntry("写卡成功   01:02:03 PM");
    window->logPane().flush();
    QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier);
    window->logPane().flush();
    EXPECT_EQ(window->logPane().lineCount(), 0) << "Ctrl+L clears the log";

    window->activateWindow();
    withModal([&] { QTest::keyClick(window.get(), Qt::Key_F1); },
              [](QDialog& shown) {
                  EXPECT_NE(qobject_cast<VersionWindow*>(&shown), nullptr)
                      << "F1 opens the version history";
              });
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    QTest::keyClick(window.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_FALSE(window->isVisible()) << "Ctrl+Q quits";
}

// Tab walks each group's controls row by row, left to right: never back up a row, never left
// within one.
TEST_F(KeysTest, TabFollowsReadingOrderOnEveryPage) {
    openIn(text::Language::Chinese);
    for (int page = 0; page < MainWindow::kPageCount; ++page) {
        window->pageControl().setCurrentIndex(page);
        QCoreApplication::processEvents();
        QWidget* sheet = window->pageControl().widget(page);
        QList<QWidget*> stops;
        QWidget* first = nullptr;
        for (QWidget* w = sheet->nextInFocusChain(); w != sheet && w != first;
             w = w->nextInFocusChain()) {
            if (first == nullptr)
                first = w;
            if (sheet->isAncestorOf(w) && w->isVisibleTo(sheet) &&
                (w->focusPolicy() & Qt::TabFocus))
                stops.append(w);
        }
        for (qsizetype i = 1; i < stops.size(); ++i) {
            QWidget* a = stops[i - 1];
            QWidget* b = stops[i];
            const auto* group = qobject_cast<QGroupBox*>(a->parentWidget());
            if (group == nullptr || b->parentWidget() != group)
                continue;
            const QRect ra = a->geometry();
            const QRect rb = b->geometry();
            const bool sameRow = rb.top() <= ra.center().y() && ra.top() <= rb.center().y();
            EXPECT_TRUE(sameRow ? rb.x() > ra.x() : rb.top() > ra.center().y())
                << sheet->objectName().toStdString() << ": " << a->objectName().toStdString()
                << " then " << b->objectName().toStdString();
        }
    }
}

// No window shows a control name ("CheckBox12", "Edit3") as a caption, item or name, and every
// control a screen reader reaches has a name.
TEST_F(KeysTest, NoControlNameIsShownAndEveryControlIsNamed) {
    static const QRegularExpression controlName(
        "\\b(Button|Edit|CheckBox|RadioButton|ComboBox|Label|GroupBox|TabSheet|ListBox|StringGrid|"
        "RichEdit|Memo|Panel|BitBtn|SpinEdit|Timer|StatusBar|PageControl|PopupMenu|MainMenu|"
        "MenuItem|Form)\\d+\\b");
    for (const auto language : kLanguages) {
        openIn(language);
        window->showTagMonitor();
        VersionWindow history;
        MemoryMapWindow map;
        LedgerDialog ledger(pages::LedgerChoice{});
        for (const QWidget* root :
             {static_cast<QWidget*>(window.get()), static_cast<QWidget*>(window->tagMonitor()),
              static_cast<QWidget*>(&history), static_cast<QWidget*>(&map),
              static_cast<QWidget*>(&ledger)}) {
            for (const ShownText& shown : shownTexts(*root))
                EXPECT_FALSE(controlName.match(shown.text).hasMatch())
                    << shown.describe().toStdString();
            for (QWidget* w : root->findChildren<QWidget*>()) {
                if (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisibleTo(root) ||
                    qobject_cast<QScrollBar*>(w) != nullptr)
                    continue;
                QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
                ASSERT_NE(face, nullptr);
                EXPECT_FALSE(face->text(QAccessible::Name).trimmed().isEmpty())
                    << w->objectName().toStdString() << " (" << w->metaObject()->className()
                    << ") has no accessible name";
            }
        }
    }
}

// The log pane reads as text through Qt's accessibility interface: its lines, the caret, the
// selection.
TEST_F(WindowTest, TheLogPaneReadsAsTextToAScreenReader) {
    window->show();
    LogPane& pane = window->logPane();
    pane.appendEntries({"发送...AA000325260000BB", "写卡成功   01:02:03 PM"});
    pane.flush();
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(&pane);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name), "日志");
    QAccessibleTextInterface* text = face->textInterface();
    ASSERT_NE(text, nullptr) << "no accessible text interface";
    EXPECT_TRUE(face->state().readOnly);
    const QString all = "发送...AA000325260000BB\n写卡成功   01:02:03 PM";
    EXPECT_EQ(text->characterCount(), all.size());
    EXPECT_EQ(text->text(0, text->characterCount()), all);
    int start = 0, end = 0;
    EXPECT_EQ(text->textAtOffset(25, QAccessible::LineBoundary, &start, &end).trimmed(),
              "写卡成功   01:02:03 PM");
    // A selection made by a client is the pane's, and the other way round.
    text->setSelection(0, 5, 21);
    EXPECT_EQ(pane.selectedText(), "AA000325260000BB");
    EXPECT_EQ(text->cursorPosition(), 21);
    pane.selectAll();
    ASSERT_EQ(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(0, int(all.size())));
    // The caret's character lies where the pane draws it.
    const QRect rect = text->characterRect(0);
    EXPECT_EQ(text->offsetAtPoint(rect.center()), 0);
}

}  // namespace
}  // namespace orvanta::app::test
