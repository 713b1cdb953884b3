// The window tests' fixture: the log's lines, a click and its lines, every page in every look.
#include "window_fixture.h"

#include <QCoreApplication>
#include <QPushButton>
#include <QTest>

#include "app/log_pane.h"
#include "app/page_control.h"
#include "app/styles.h"

namespace orvanta::app::test {

QString WindowTest::logText() const {
    window->logPane().flush();
    return window->logPane().toPlainText();
}

QStringList WindowTest::logLines() const {
    const QString text = logText();
    return text.isEmpty() ? QStringList() : text.split('\n');
}

void WindowTest::forEachPageInEveryLook(
    const std::function<void(QWidget& sheet, QScrollArea& scroll)>& visit) const {
    window->show();
    for (int style = -1; style < 6; ++style) {
        if (style < 0)
            applyInitialStyle();
        else
            applyStoredStyle(style);
        for (int page = 0; page < MainWindow::kPageCount; ++page) {
            window->pageControl().setCurrentIndex(page);
            QWidget& sheet = *window->pageControl().widget(page);
            auto* scroll = sheet.findChild<QScrollArea*>();
            EXPECT_NE(scroll, nullptr) << sheet.objectName().toStdString();
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
            if (scroll != nullptr)
                visit(sheet, *scroll);
        }
    }
    applyInitialStyle();
}

QStringList WindowTest::click(const char* button, int lines) {
    const int before = logLines().size();
    find<QPushButton>(button)->click();
    (void)QTest::qWaitFor([&] { return logLines().size() >= before + lines; }, 3000);
    QTest::qWait(20);  // nothing more comes
    EXPECT_EQ(logLines().size(), before + lines) << button;
    return logLines().mid(before);
}

}  // namespace orvanta::app::test
