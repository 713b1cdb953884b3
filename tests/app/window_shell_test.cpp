// The window as a whole: tabs in rows that never cover each other, closing ends everything, the
// window fits its screen, the tag monitor names the reader's link.
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include "app/language.h"
#include "app/ledger_dialog.h"
#include "app/monitor/tag_monitor_window.h"
#include "app/page_control.h"
#include "app/styles.h"
#include "app/window_frame.h"
#include "link/transport/open_reader.h"
#include "sim/sim_reader.h"
#include "sim/tcp_server.h"
#include "window_fixture.h"

namespace orvanta::app::test {
namespace {

// In both languages, every look, at the designed size and maximised, with each tab selected in
// turn by a click at its centre: every shown tab lies inside the bar and overlaps no other.
TEST_F(WindowTest, TabsNeverCoverEachOtherAndEachTakesAClick) {
    for (const auto language : {text::Language::Chinese, text::Language::English}) {
        useLanguage(language);
        open(WindowOptions{.allPages = true});
        window->show();
        for (const bool large : {false, true}) {
            // Maximised in the look the window opens with; the page control keeps its width.
            if (large)
                window->showMaximized();
            for (int style = -1; style < (large ? 0 : 6); ++style) {
                if (style < 0)
                    applyInitialStyle();
                else
                    applyStoredStyle(style);
                QCoreApplication::processEvents();
                PageTabBar* bar = window->pageControl().pageTabBar();
                const QString where = QString("language %1, style %2, %3")
                                          .arg(int(language))
                                          .arg(style)
                                          .arg(large ? "large" : "designed size");
                for (int click = 0; click < bar->count(); ++click) {
                    const QRect target = bar->pageTabRect(click);
                    ASSERT_FALSE(target.isEmpty()) << click;
                    QTest::mouseClick(bar, Qt::LeftButton, {}, target.center());
                    QCoreApplication::processEvents();
                    ASSERT_EQ(window->pageControl().currentIndex(), click)
                        << where.toStdString() << ": the click at the centre of "
                        << bar->tabText(click).toStdString();
                    for (int i = 0; i < bar->count(); ++i) {
                        const QRect rect = bar->pageTabRect(i);
                        EXPECT_TRUE(bar->rect().contains(rect))
                            << where.toStdString() << ": " << bar->tabText(i).toStdString()
                            << " leaves the bar";
                        for (int j = i + 1; j < bar->count(); ++j)
                            EXPECT_FALSE(rect.intersects(bar->pageTabRect(j)))
                                << where.toStdString() << ": " << bar->tabText(i).toStdString()
                                << " and " << bar->tabText(j).toStdString() << " overlap";
                    }
                    // The pages start below the last row of tabs.
                    EXPECT_GE(window->pageControl()
                                  .currentWidget()
                                  ->mapTo(bar->parentWidget(), QPoint(0, 0))
                                  .y(),
                              bar->geometry().bottom())
                        << where.toStdString();
                }
            }
        }
    }
    applyInitialStyle();
    useLanguage(text::Language::Chinese);
}

// Closing the main window closes the tag monitor (minimised or not) and a dialog left open, so
// nothing keeps the program alive.
TEST_F(WindowTest, ClosingTheWindowClosesEveryOtherWindow) {
    window->show();
    window->showTagMonitor();
    window->tagMonitor()->showMinimized();
    QCoreApplication::processEvents();
    // The issuing ledger's dialog is up, in a loop of its own, when the window closes.
    bool dialogSeen = false;
    QTimer::singleShot(0, [&] {
        dialogSeen = qobject_cast<LedgerDialog*>(QApplication::activeModalWidget()) != nullptr;
        window->close();
    });
    find<QAction>("LedgerMenu")->trigger();
    EXPECT_TRUE(dialogSeen);
    EXPECT_FALSE(window->isVisible());
    for (QWidget* other : QApplication::topLevelWidgets())
        EXPECT_FALSE(other->isVisible()) << other->objectName().toStdString() << " stayed open";
}

// The window opens inside the screen's available area, whatever the screen and its scale (the
// screens come from the test's environment: see CMakeLists.txt); the pages scroll instead.
TEST_F(WindowTest, OpensInsideItsScreenAndThePagesScroll) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    centreWindow(*window, nullptr);
    window->show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(area.contains(window->frameGeometry()))
        << "screen " << area.width() << "x" << area.height() << ", window at "
        << window->frameGeometry().x() << "," << window->frameGeometry().y() << " "
        << window->frameGeometry().width() << "x" << window->frameGeometry().height();
    // Every page can be scrolled to its foot: the last control is reachable.
    for (int page = 0; page < MainWindow::kPageCount; ++page) {
        window->pageControl().setCurrentIndex(page);
        QCoreApplication::processEvents();
        auto* scroll = window->pageControl().widget(page)->findChild<QScrollArea*>();
        ASSERT_NE(scroll, nullptr);
        const int hidden =
            scroll->widget()->minimumSizeHint().height() - scroll->viewport()->height();
        EXPECT_GE(scroll->verticalScrollBar()->maximum(), std::max(0, hidden)) << page;
    }
}

// The monitor's source names the link the live reader is on.
TEST_F(WindowTest, TheTagMonitorNamesTheReadersLink) {
    window->showTagMonitor();
    auto* source = window->tagMonitor()->findChild<QComboBox*>("MonitorSource");
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->itemText(0), "轮询：读卡器（未连接）");
    window->setReader(std::make_unique<sim::SimReader>());
    EXPECT_EQ(source->itemText(0), "轮询：读卡器（虚拟）");
    auto sim = std::make_shared<sim::SimReader>();
    auto server = sim::TcpServer::start([sim](const link::Bytes& f) { return sim->respond(f); });
    ASSERT_TRUE(server) << server.error();
    auto tcp = link::openReader("tcp:" + (*server)->endpoint());
    ASSERT_TRUE(tcp) << tcp.error();
    window->setReader(std::move(*tcp));
    EXPECT_EQ(source->itemText(0), "轮询：读卡器（TCP）");
    window->setReader(nullptr);
    EXPECT_EQ(source->itemText(0), "轮询：读卡器（未连接）");
}

}  // namespace
}  // namespace orvanta::app::test
