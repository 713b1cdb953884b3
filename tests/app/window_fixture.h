// A main window with a fixed clock, no reader and its error boxes collected, for the window tests.
#pragma once

#include <gtest/gtest.h>

#include <QDialog>
#include <QScrollArea>
#include <QStringList>

#include <functional>
#include <memory>

#include "app/main_window.h"
#include "tests/qt_wait.h"

namespace orvanta::app::test {

// A text a widget (or an item of its menus) shows: caption, title, tab, item, cell, tip.
struct ShownText {
    const QObject* owner;
    QString what;  // "caption", "tab", "item", ...
    QString text;
    // "Button8 (QPushButton) caption: 读卡"
    QString describe() const;
};
// Every text shown under `root`, `root` included.
QList<ShownText> shownTexts(const QWidget& root);

// Runs `inspect` on the modal dialog that `open` shows, then closes that dialog.
void withModal(const std::function<void()>& open, const std::function<void(QDialog&)>& inspect);

inline link::ClockTime fixedTime() {
    return link::ClockTime{2024, 1, 2, 13, 2, 3};
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { open(WindowOptions{}); }

    void open(WindowOptions options) {
        options.clock = fixedTime;
        window.reset();
        window = std::make_unique<MainWindow>(options, nullptr);
        window->setErrorSink([this](const QString& message) { errors.append(message); });
        window->setConfirmSink([this](const QString& question) {
            questions.append(question);
            return confirmAnswer;
        });
    }

    template <class T>
    T* find(const char* name) const {
        T* widget = window->findChild<T*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // The log pane's text with every line received so far shown.
    QString logText() const;
    // The same, line by line.
    QStringList logLines() const;
    // Clicks the button `button` and waits until the log holds `lines` more lines than before;
    // returns the new lines.
    QStringList click(const char* button, int lines);
    // Waits until every command queued so far has come back (the runner keeps click order).
    void drainCommands() const;
    // Shows every page in every look (the one the window opens with, then the menu's six) and
    // calls `visit` with the page and its scroll area, laid out; back to the first look after.
    void forEachPageInEveryLook(
        const std::function<void(QWidget& sheet, QScrollArea& scroll)>& visit) const;

    std::unique_ptr<MainWindow> window;
    QStringList errors;
    QStringList questions;      // the questions the window asked
    bool confirmAnswer = true;  // and the answer it got
};

}  // namespace orvanta::app::test
