// The status bar's panels and its once-a-second clock.
#include "app/status_panels.h"

#include "app/no_reader.h"

#include <QHBoxLayout>

#include "app/ui_text.h"
#include "link/transport/open_reader.h"

namespace orvanta::app {

StatusPanels::StatusPanels(link::Clock clock, QWidget* parent)
    : QStatusBar(parent), clock_(std::move(clock)) {
    setObjectName("StatusBar1");
    setSizeGripEnabled(false);
    const char* texts[4] = {"  RFID", "", "RFID", ""};
    for (int i = 0; i < 4; ++i) {
        panels_[i] = new QLabel(texts[i], this);
        panels_[i]->setObjectName(QString("StatusBar1Panel%1").arg(i));
    }
    // The live reader stands at the right end of panel 2, whose text "RFID" leaves it room.
    reader_ = new QLabel(this);
    reader_->setObjectName("StatusBar1Reader");
    reader_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    reader_->setMinimumWidth(0);
    for (int i = 0; i < 4; ++i) {
        QWidget* panel = panels_[i];
        if (i == 2) {
            panel = new QWidget(this);
            auto* row = new QHBoxLayout(panel);
            row->setContentsMargins(0, 0, 0, 0);
            row->addWidget(panels_[2]);
            row->addWidget(reader_, 1);
        }
        panel->setFixedWidth(kPanelWidths[i]);
        addWidget(panel);
    }

    // The clock changes every second: it repaints itself and nothing else. A label of fixed size
    // asks no new layout of the bar (the bar would repaint whole), and a bar that fills its own
    // background keeps the window behind it out of the repaint.
    setAutoFillBackground(true);
    panels_[3]->setFixedSize(kPanelWidths[3], panels_[3]->sizeHint().height());

    timer1_.setObjectName("Timer1");
    timer1_.setInterval(1000);
    connect(&timer1_, &QTimer::timeout, this, &StatusPanels::Timer1Timer);
    timer1_.start();
    Timer1Timer();
}

void StatusPanels::showReader(const QString& description) {
    // With no reader, the way to one: commands would only report a missing device.
    const bool none = description == QString::fromStdString(link::NoReader().describe());
    // The virtual reader names itself in Chinese; a device name or address stays as it is.
    const QString text = none ? QString::fromStdString(noReaderText()) : translated(description);
    reader_->setText(text);
    reader_->setToolTip(text);
}

void StatusPanels::Timer1Timer() {
    panels_[3]->setText(QString::fromStdString(link::formatStatusClock(clock_())));
}

}  // namespace orvanta::app
