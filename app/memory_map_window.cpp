// The Gen2 memory map: four banks as a stack, lines fanning out to the TID, EPC and reserved
// banks' word tables (MSB left, LSB right, bit addresses on both sides), and the caption.
#include "app/memory_map_window.h"

#include <QPainter>
#include <QVBoxLayout>

#include "app/ui_text.h"
#include "app/window_frame.h"

namespace orvanta::app {

namespace {

// One row of a word table: the field, and the bit addresses of its first (MSB) and last (LSB)
// bit; an empty `last` leaves the row open (the EPC runs on).
struct Word {
    const char* field;
    const char* first;
    const char* last;
};

constexpr int kStackLeft = 36;
constexpr int kStackRight = 236;
constexpr int kBankHeight = 62;
constexpr int kStackTop = 120;
constexpr int kTableLeft = 372;  // the word cell; addresses stand outside it
constexpr int kTableRight = 580;
constexpr int kRowHeight = 30;

void drawBank(QPainter& p, int index, const char* number, const QString& name) {
    const QRect box(kStackLeft, kStackTop + index * kBankHeight, kStackRight - kStackLeft,
                    kBankHeight);
    p.drawRect(box);
    p.drawText(box, Qt::AlignCenter, QString(Ui::tr("存储体 %1\n%2")).arg(number, name));
}

// Draws a word table whose first row starts at `top` and fans two lines to it from the bank at
// stack position `bank`. Returns the table's bottom.
int drawTable(QPainter& p, int top, int bank, std::initializer_list<Word> words) {
    const QFontMetrics fm = p.fontMetrics();
    p.drawText(QRect(kTableLeft + 4, top - fm.height() - 2, 60, fm.height()), Qt::AlignLeft, "MSB");
    p.drawText(QRect(kTableRight - 64, top - fm.height() - 2, 60, fm.height()), Qt::AlignRight,
               "LSB");
    int y = top;
    for (const Word& w : words) {
        const QRect cell(kTableLeft, y, kTableRight - kTableLeft, kRowHeight);
        if (w.last[0] != '\0') {
            p.drawRect(cell);
        } else {
            p.drawLine(cell.topLeft(), cell.topRight());
            p.drawLine(cell.topLeft(), cell.bottomLeft());
            p.drawLine(cell.topRight(), cell.bottomRight());
            QPen dashed = p.pen();
            dashed.setStyle(Qt::DashLine);
            p.save();
            p.setPen(dashed);
            p.drawLine(cell.bottomLeft(), cell.bottomRight());
            p.restore();
        }
        p.drawText(cell, Qt::AlignCenter, Ui::tr(w.field));
        p.drawText(QRect(kTableLeft - 44, y, 40, kRowHeight), Qt::AlignRight | Qt::AlignVCenter,
                   w.first);
        p.drawText(QRect(kTableRight + 6, y, 44, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   w.last);
        y += kRowHeight;
    }
    const int bankTop = kStackTop + bank * kBankHeight;
    p.drawLine(kStackRight, bankTop, kTableLeft - 48, top);
    p.drawLine(kStackRight, bankTop + kBankHeight, kTableLeft - 48, y);
    return y;
}

}  // namespace

void paintMemoryMap(QPainter& p) {
    p.fillRect(QRect(0, 0, kMemoryMapWidth, kMemoryMapHeight), Qt::white);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    QPen pen(Qt::black);
    pen.setWidthF(1.2);
    p.setPen(pen);
    QFont font = p.font();
    font.setPointSize(9);
    p.setFont(font);

    drawBank(p, 0, "03", Ui::tr("用户存储器"));
    drawBank(p, 1, "02", Ui::tr("TID 存储器"));
    drawBank(p, 2, "01", Ui::tr("EPC 存储器"));
    drawBank(p, 3, "00", Ui::tr("保留内存"));

    drawTable(p, 40, 1, {{"TID [31:16]", "00h", "0Fh"}, {"TID [15:0]", "10h", "1Fh"}});
    drawTable(p, 160, 2,
              {{"CRC-16 [15:0]", "00h", "0Fh"}, {"PC [15:0]", "10h", "1Fh"}, {"EPC", "20h", ""}});
    drawTable(p, 320, 3,
              {{QT_TRANSLATE_NOOP("Orvanta", "杀死口令 [31:16]"), "00h", "0Fh"},
               {QT_TRANSLATE_NOOP("Orvanta", "杀死口令 [15:0]"), "10h", "1Fh"},
               {QT_TRANSLATE_NOOP("Orvanta", "访问口令 [31:16]"), "20h", "2Fh"},
               {QT_TRANSLATE_NOOP("Orvanta", "访问口令 [15:0]"), "30h", "3Fh"}});

    font.setPointSize(10);
    p.setFont(font);
    p.drawText(QRect(0, kMemoryMapHeight - 48, kMemoryMapWidth, 30), Qt::AlignCenter,
               Ui::tr("图 6.17 逻辑内存映象"));
}

QImage memoryMapImage() {
    QImage image(kMemoryMapWidth, kMemoryMapHeight, QImage::Format_RGB32);
    QPainter painter(&image);
    paintMemoryMap(painter);
    return image;
}

MemoryMapView::MemoryMapView(QWidget* parent) : QWidget(parent) {
    setObjectName("Image1");
    setFixedSize(kMemoryMapWidth, kMemoryMapHeight);
}

void MemoryMapView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintMemoryMap(painter);
}

MemoryMapWindow::MemoryMapWindow(QWidget* parent) : QDialog(parent) {
    setObjectName("TForm3");
    setWindowTitle(Ui::tr("卡片存储器结构"));
    setFixedWindowFrame(*this, QSize(668, 585));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(new MemoryMapView(this), 0, Qt::AlignLeft | Qt::AlignTop);
    layout->addStretch(1);
}

}  // namespace orvanta::app
