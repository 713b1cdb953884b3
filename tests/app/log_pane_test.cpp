// The log pane: entries as lines, the bound on its lines, clearing, and saving as RTF.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <sys/resource.h>
#include <csignal>

#include "app/log_pane.h"
#include "rtf_reader.h"
#include "tests/qt_wait.h"

namespace orvanta::app {
namespace {

QString readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(LogPane, EntriesBecomeLinesAtTheEnd) {
    struct Case {
        std::vector<std::string> entries;
        QString text;
    };
    const Case cases[] = {
        {{"系统地址为 : 05   12:00:00 AM\r\n"}, "系统地址为 : 05   12:00:00 AM\n"},
        {{"操作失败        01:00:00 PM", "卡不存在....\r\n"},
         "操作失败        01:00:00 PM\n卡不存在....\n"},
        {{"232RX Data..\rBB00C3", "x"}, "232RX Data..\nBB00C3\nx"},
        // An empty first line is kept like any other.
        {{"", "a"}, "\na"},
        {{"\r\n", "b"}, "\n\nb"},
    };
    for (const Case& c : cases) {
        LogPane pane;
        for (const std::string& entry : c.entries)
            pane.appendEntry(entry);
        EXPECT_TRUE(pane.toPlainText().isEmpty()) << "lines wait for their batch";
        pane.flush();
        EXPECT_EQ(pane.toPlainText(), c.text);
    }
}

TEST(LogPane, BatchArrivesByItself) {
    LogPane pane;
    pane.appendEntry("first");
    WAIT_EQ(pane.toPlainText(), QString("first"), 2000);
    pane.appendEntries({"second", "third"});
    pane.flush();
    EXPECT_EQ(pane.toPlainText(), "first\nsecond\nthird");
}

TEST(LogPane, KeepsTheNewestLinesUpToItsBound) {
    LogPane pane;
    const int total = LogPane::kMaxLines + 2500;
    // Delivered as a continuous mode would: many small batches, shown in between.
    for (int i = 0; i < total; i += 500) {
        QStringList lines;
        for (int j = i; j < i + 500; ++j)
            lines.append(QString("line %1").arg(j));
        pane.appendLines(lines);
        if (i % 20000 == 0)
            pane.flush();
    }
    pane.flush();
    EXPECT_EQ(pane.lineCount(), LogPane::kMaxLines);
    EXPECT_EQ(pane.line(0), "line 2500");
    EXPECT_EQ(pane.line(pane.lineCount() - 1), QString("line %1").arg(total - 1));

    // More than the bound in one batch: still only the newest.
    pane.clearAll();
    QStringList flood;
    for (int j = 0; j < LogPane::kMaxLines + 10; ++j)
        flood.append(QString::number(j));
    pane.appendLines(flood);
    pane.flush();
    EXPECT_EQ(pane.lineCount(), LogPane::kMaxLines);
    EXPECT_EQ(pane.line(0), "10");
}

// Appends `count` lines "line N" from `from` on and shows them, as one batch of a continuous mode.
int showLines(LogPane& pane, int from, int count) {
    QStringList lines;
    for (int i = from; i < from + count; ++i)
        lines.append(QString("line %1").arg(i));
    pane.appendLines(lines);
    pane.flush();
    QCoreApplication::processEvents();
    return from + count;
}

QString topLine(const LogPane& pane) {
    return pane.line(pane.verticalScrollBar()->value());
}

TEST(LogPane, FollowsTheNewestLineUnlessScrolledUpThenKeepsItsPlaceAndSaysLinesArrive) {
    LogPane pane;
    pane.resize(300, 400);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    QScrollBar* bar = pane.verticalScrollBar();
    int next = showLines(pane, 0, LogPane::kMaxLines - 1000);
    // Past the bound, the oldest lines going as the newest come: still the newest in view.
    for (int batch = 0; batch < 6; ++batch)
        next = showLines(pane, next, 500);
    EXPECT_TRUE(pane.followsNewest());
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(pane.line(pane.lineCount() - 1), QString("line %1").arg(next - 1));
    EXPECT_FALSE(pane.newLinesButton()->isVisible());

    // The operator scrolls up: the lines in view stay while new ones arrive and old ones go.
    bar->setValue(bar->maximum() - 5000);
    const QString looking = topLine(pane);
    next = showLines(pane, next, 300);
    next = showLines(pane, next, 200);
    EXPECT_FALSE(pane.followsNewest());
    EXPECT_EQ(topLine(pane), looking);
    EXPECT_TRUE(pane.newLinesButton()->isVisible());
    EXPECT_EQ(pane.newLinesButton()->text(), "↓ 新增 500 行");

    // The button brings the newest line back and the pane follows it again.
    QTest::mouseClick(pane.newLinesButton(), Qt::LeftButton);
    EXPECT_TRUE(pane.followsNewest());
    EXPECT_FALSE(pane.newLinesButton()->isVisible());
    next = showLines(pane, next, 100);
    EXPECT_EQ(bar->value(), bar->maximum());

    // Scrolling back down to the end by hand follows too.
    bar->setValue(0);
    showLines(pane, next, 10);
    EXPECT_FALSE(pane.followsNewest());
    bar->setValue(bar->maximum());
    EXPECT_TRUE(pane.followsNewest());
    EXPECT_FALSE(pane.newLinesButton()->isVisible());
}

// Scrolled up near the oldest line while lines stream in: the 100,000-line window moves on, yet the
// lines in view stay, the button counts what came, and takes the operator to it.
TEST(LogPane, TheLinesInViewStayWhileTheBoundMovesOn) {
    LogPane pane;
    pane.resize(300, 400);
    pane.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&pane));
    QScrollBar* bar = pane.verticalScrollBar();
    int next = showLines(pane, 0, LogPane::kMaxLines);
    bar->setValue(3);
    const QString looking = topLine(pane);
    QStringList lines;
    for (int i = 0; i < 3000; ++i)
        lines.append(QString("line %1").arg(next++));
    pane.appendLines(lines);
    QTest::qWait(3 * LogPane::kFlushMs);
    EXPECT_EQ(topLine(pane), looking);
    EXPECT_EQ(pane.newLinesButton()->text(), "↓ 新增 3000 行");
    QTest::mouseClick(pane.newLinesButton(), Qt::LeftButton);
    EXPECT_EQ(pane.line(pane.lineCount() - 1), QString("line %1").arg(next - 1));
    EXPECT_EQ(pane.lineCount(), LogPane::kMaxLines);
    EXPECT_EQ(bar->value(), bar->maximum());
}

TEST(LogPane, ClearRemovesLinesNotYetShown) {
    LogPane pane;
    pane.appendEntry("shown");
    pane.flush();
    pane.appendEntry("pending");
    pane.popupMenu()->findChild<QAction*>("MenuItem1")->trigger();
    QTest::qWait(LogPane::kFlushMs * 3);
    EXPECT_TRUE(pane.toPlainText().isEmpty());
}

TEST(LogPane, PopupMenuItemsInOrder) {
    LogPane pane;
    QStringList texts, names;
    for (QAction* a : pane.popupMenu()->actions()) {
        texts.append(a->isSeparator() ? "-" : a->text());
        names.append(a->objectName());
    }
    EXPECT_EQ(pane.objectName(), "RichEdit1");
    EXPECT_EQ(pane.popupMenu()->objectName(), "PopupMenu1");
    EXPECT_EQ(texts, QStringList({"清空(&L)", "保存(&S)", "-", "撤消(&U)", "全选(&A)", "-",
                                  "剪切(&T)", "复制(&C)", "粘贴(&P)..."}));
    EXPECT_EQ(names,
              QStringList({"MenuItem1", "MenuItem2", "", "N15", "N20", "", "N17", "N18", "N19"}));
    EXPECT_EQ(pane.font().pointSize(), 10);
    // Only the items that leave the record as it is can be chosen.
    for (QAction* a : pane.popupMenu()->actions())
        if (!a->isSeparator()) {
            EXPECT_EQ(a->isEnabled(), !QStringList({"N15", "N17", "N19"}).contains(a->objectName()))
                << a->objectName().toStdString();
        }
}

// The keyboard selects and copies the record but never changes it, and Tab passes it by.
TEST(LogPane, TheKeyboardCannotChangeTheRecord) {
    QWidget form;
    auto* before = new QLineEdit(&form);
    auto* pane = new LogPane(&form);
    auto* after = new QLineEdit(&form);
    auto* layout = new QVBoxLayout(&form);
    for (QWidget* w :
         {static_cast<QWidget*>(before), static_cast<QWidget*>(pane), static_cast<QWidget*>(after)})
        layout->addWidget(w);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    pane->appendEntry("写卡成功   01:02:03 PM");
    pane->flush();

    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), after) << "Tab does not stop in the log pane";

    pane->setFocus();
    QTest::keyClicks(pane, "typed");
    QTest::keyClick(pane, Qt::Key_Tab);
    QTest::keyClick(pane, Qt::Key_Backspace);
    QTest::keyClick(pane, Qt::Key_Delete);
    QTest::keyClick(pane, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(pane, Qt::Key_X, Qt::ControlModifier);
    QTest::keyClick(pane, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(pane, Qt::Key_Return);
    EXPECT_EQ(pane->toPlainText(), "写卡成功   01:02:03 PM");

    QTest::keyClick(pane, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(pane->selectedText(), "写卡成功   01:02:03 PM");
    QApplication::clipboard()->clear();
    QTest::keyClick(pane, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "写卡成功   01:02:03 PM");

    // "清空" still empties it.
    pane->clearAll();
    EXPECT_TRUE(pane->toPlainText().isEmpty());
}

TEST(LogPane, SavesRtfUnderTheNameAsTypedAndTheChineseTextReadsBack) {
    QTemporaryDir dir;
    LogPane pane;
    pane.appendEntry("读取版本号成功   10:15:00 AM\r\n");
    pane.appendEntry("232RX Data..\rBB00C3");
    const QString path = dir.filePath("journal");
    const auto saved = pane.saveTo(path);
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"journal"}));
    const QString rtf = readAll(path);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_EQ(*saved, rtf.size());
    EXPECT_EQ(test::rtfText(rtf.toStdString()),
              u"读取版本号成功   10:15:00 AM\n\n232RX Data..\nBB00C3\n");
}

// The text an independent reader, Debian's unrtf, makes of a saved file: its HTML output with the
// markup taken off (its plain-text output knows no characters beyond Latin-1; its HTML names those
// of Latin-1, which the log lines below leave out).
QString unrtfText(const QString& path) {
    QProcess unrtf;
    unrtf.start("unrtf", {"--html", path});
    if (!unrtf.waitForFinished(10000) || unrtf.exitCode() != 0)
        return "unrtf failed: " + QString::fromLocal8Bit(unrtf.readAllStandardError());
    QString html = QString::fromUtf8(unrtf.readAllStandardOutput());
    html = html.mid(html.indexOf("<body>") + 6);
    html = html.left(html.indexOf("</body>"));
    html.remove('\n');
    html.replace("<br>", "\n");
    html.remove(QRegularExpression("<[^>]*>"));
    // Numeric character references; a surrogate pair comes as two of them.
    QString text;
    const QRegularExpression ref("&#(\\d+);|&(nbsp|amp|lt|gt|quot);");
    qsizetype at = 0;
    for (auto m = ref.globalMatch(html); m.hasNext();) {
        const auto match = m.next();
        text += html.mid(at, match.capturedStart() - at);
        at = match.capturedEnd();
        if (!match.captured(1).isEmpty()) {
            text += QChar(static_cast<char16_t>(match.captured(1).toUInt()));
        } else {
            static const QMap<QString, QString> named{
                {"nbsp", " "}, {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}};
            text += named.value(match.captured(2));
        }
    }
    return text + html.mid(at);
}

TEST(LogPane, ASavedLogReadsBackThroughAnIndependentReader) {
    if (QStandardPaths::findExecutable("unrtf").isEmpty())
        GTEST_SKIP() << "unrtf is not installed (scripts/setup installs it)";
    QTemporaryDir dir;
    LogPane pane;
    const QString lines[] = {
        "输出格式为：  10位10进制（id后4字节转换）",
        "读取版本号成功   10:15:00 AM",
        "数据丢包，流水校验出错   12:00:00 AM",
        "发送...AA0002CD00CFBB {x} 1\\2 & <b>",
        "卡号 ☃ 😀 end",
    };
    QString text;
    for (const QString& line : lines) {
        pane.appendEntry(line.toStdString());
        text += line + "\n";
    }
    const QString path = dir.filePath("journal.txt");
    ASSERT_TRUE(pane.saveTo(path));
    EXPECT_EQ(unrtfText(path).toStdString(), text.toStdString());
}

TEST(LogPane, SaveDialogAsksAndWritesTheTypedName) {
    QTemporaryDir dir;
    LogPane pane;
    pane.appendEntry("第一行");
    std::unique_ptr<QFileDialog> probe(pane.makeSaveDialog());
    EXPECT_EQ(probe->windowTitle(), "保存接收数据！");
    EXPECT_EQ(probe->nameFilters(), QStringList({"文本文件(.txt) (*.txt)"}));
    EXPECT_TRUE(probe->defaultSuffix().isEmpty());
    EXPECT_EQ(probe->acceptMode(), QFileDialog::AcceptSave);

    bool sawDialog = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr)
            return;
        sawDialog = true;
        dialog->selectFile(dir.filePath("record.log"));
        static_cast<QDialog*>(dialog)->accept();  // as the operator confirms
    });
    pane.popupMenu()->findChild<QAction*>("MenuItem2")->trigger();
    EXPECT_TRUE(sawDialog);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"record.log"}));
    EXPECT_EQ(test::rtfText(readAll(dir.filePath("record.log")).toStdString()), u"第一行\n");
}

TEST(LogPane, FailedSaveReportsWhyAndLeavesTheOldFile) {
    QTemporaryDir dir;
    LogPane pane;
    for (int i = 0; i < 200; ++i)
        pane.appendEntry("通讯错误，没有接收到数据..   12:00:00 AM\r\n");

    // A folder that is a regular file cannot hold the file (whoever runs the test).
    writeFile(dir.filePath("plain"), "x");
    const auto noFolder = pane.saveTo(dir.filePath("plain/journal"));
    ASSERT_FALSE(noFolder);
    EXPECT_NE(noFolder.error().find("journal"), std::string::npos) << noFolder.error();

    // The disk refuses the write half-way: the existing file keeps its old content.
    const QString old = dir.filePath("journal");
    writeFile(old, "OLD CONTENT");
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const auto tooBig = pane.saveTo(old);
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    ASSERT_FALSE(tooBig);
    EXPECT_FALSE(tooBig.error().empty());
    EXPECT_EQ(readAll(old), "OLD CONTENT");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"journal", "plain"}));
}

}  // namespace
}  // namespace orvanta::app
