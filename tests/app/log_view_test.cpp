// The line view: selecting with the mouse and the keyboard, copying, and a selection while the
// oldest lines go.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

#include "app/log_view.h"

namespace orvanta::app {
namespace {

// A view whose lines a test adds directly, under a bound of its choosing.
class View : public LogView {
public:
    View() {
        resize(400, 200);
        show();
    }
    void add(const QStringList& lines, int bound = 1000) {
        addLines(lines.cbegin(), lines.cend(), bound);
    }
    // The middle of the character `column` of line `index`.
    QPoint at(int index, int column) const {
        const QRect before = cursorRect(index, column);
        const QRect after = cursorRect(index, column + 1);
        return {(before.x() + after.x()) / 2, before.center().y()};
    }
    QPoint before(int index, int column) const {
        return cursorRect(index, column).center() + QPoint(1, 0);
    }
};

TEST(LogView, TheMouseAndTheKeyboardSelectAndCopy) {
    View view;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.add({"发送...AA000325260000BB", "操作成功   12:10:45 AM", "返回卡号为:2006A899"});
    view.setFocus();

    // A double click takes the word under it: the bytes of a frame, a card number.
    // As a display delivers it: a click, then a press that is also a double click, a release.
    const auto doubleClick = [&view](QPoint at) {
        QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, at);
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, at);
        QMouseEvent twice(QEvent::MouseButtonDblClick, at, view.viewport()->mapToGlobal(at),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view.viewport(), &twice);
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, at);
    };
    doubleClick(view.at(0, 10));
    EXPECT_EQ(view.selectedText(), "AA000325260000BB");
    doubleClick(view.at(2, 8));
    EXPECT_EQ(view.selectedText(), "2006A899");

    // A drag across lines, then the keyboard moves the end it left.
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, view.before(0, 3));
    QTest::mouseMove(view.viewport(), view.before(1, 4));
    QTest::mouseMove(view.viewport(), view.before(2, 2));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, view.before(2, 2));
    EXPECT_EQ(view.selectedText(), "..AA000325260000BB\n操作成功   12:10:45 AM\n返回");
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(view.selectedText(), "..AA000325260000BB\n操作成功   12:10:45 AM\n返回卡");
    QTest::keyClick(&view, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(view.selectedText(), "..AA000325260000BB\n操作成");
    QTest::keyClick(&view, Qt::Key_End, Qt::ShiftModifier);
    EXPECT_EQ(view.selectedText(), "..AA000325260000BB\n操作成功   12:10:45 AM");
    QApplication::clipboard()->clear();
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), view.selectedText());

    // A click without a drag selects nothing; Shift and a click select up to it.
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.before(1, 2));
    EXPECT_FALSE(view.hasSelection());
    QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::ShiftModifier, view.before(1, 6));
    EXPECT_EQ(view.selectedText(), "成功  ");
}

TEST(LogView, ASelectionKeepsItsTextWhileTheOldestLinesGo) {
    View view;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    view.add({"line 0", "line 1", "line 2", "line 3"}, 4);
    QTest::mousePress(view.viewport(), Qt::LeftButton, {}, view.before(1, 5));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, view.before(2, 4));
    EXPECT_EQ(view.selectedText(), "1\nline");

    // Two lines go: the selected ones moved up by two, and still say the same.
    view.add({"line 4", "line 5"}, 4);
    EXPECT_EQ(view.line(0), "line 2");
    EXPECT_EQ(view.selectedText(), "line");
    // The lines selected are gone: nothing is left of the selection.
    view.add({"line 6", "line 7"}, 4);
    EXPECT_EQ(view.selectedText(), "");
    view.selectAll();
    EXPECT_EQ(view.selectedText(), "line 4\nline 5\nline 6\nline 7");
    EXPECT_EQ(view.toPlainText(), view.selectedText());
}

// A line longer than the view: no wrapping (the next line is one row down), the whole line in a tip
// under the pointer, and copied whole from a click on it.
TEST(LogView, ALongLineShowsWholeInATipAndIsCopiedWhole) {
    View view;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    const QString path = "记录文件：/home/technician/orvanta/records/" + QString(60, u'x') + ".csv";
    view.add({"short", path, "short again"});
    EXPECT_EQ(view.cursorRect(2, 0).y() - view.cursorRect(1, 0).y(),
              view.cursorRect(1, 0).y() - view.cursorRect(0, 0).y());

    const auto tipAt = [&view](QPoint at) {
        QToolTip::hideText();
        (void)QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000);
        QHelpEvent help(QEvent::ToolTip, at, view.viewport()->mapToGlobal(at));
        QApplication::sendEvent(view.viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    EXPECT_EQ(tipAt(view.at(1, 2)), path);
    EXPECT_EQ(tipAt(view.at(0, 2)), "") << "a line shown whole needs no tip";

    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.at(1, 3));
    QApplication::clipboard()->clear();
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), path);
}

}  // namespace
}  // namespace orvanta::app
