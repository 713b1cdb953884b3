// `StatusBar1`: four panels ("  RFID", empty, "RFID", the clock), the live reader, and `Timer1`.
#pragma once

#include <QLabel>
#include <QStatusBar>
#include <QTimer>

#include "link/codec/clock_time.h"

namespace orvanta::app {

class StatusPanels : public QStatusBar {
    Q_OBJECT
public:
    // Panel widths in pixels, left to right.
    static constexpr int kPanelWidths[4] = {150, 30, 400, 200};

    // `clock` gives the time the clock panel shows; it is read once a second from now on.
    StatusPanels(link::Clock clock, QWidget* parent = nullptr);

    QLabel* panel(int index) const { return panels_[index]; }
    // The live reader's description, at the right of panel 2.
    QLabel* readerPanel() const { return reader_; }
    QTimer* timer() { return &timer1_; }

    // Shows which reader is live (its description).
    void showReader(const QString& description);

public slots:
    // `Timer1Timer`: the date and time "   yyyy.mm.dd   hh:mm:ss AM/PM   " into panel 3.
    void Timer1Timer();

private:
    link::Clock clock_;
    QLabel* panels_[4];
    QLabel* reader_;
    QTimer timer1_;
};

}  // namespace orvanta::app
